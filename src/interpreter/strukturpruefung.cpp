// The structure check before a run: the goal's name only on the lines that
// may carry it, every head line followed by its body letter, and a comment
// line at the end.
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/text.h"

namespace orvek {

namespace {

// The body letter that must follow a head line, 0 for any.
char Koerperbuchstabe(char kopf) {
  switch (kopf) {
    case 'V': return 'J';
    case 'N': return 'T';
    case 'C': return 'T';
    case 'R': return 'U';
    case 'H': return 'M';
    case 'X': return 'Y';
    case '\xAB': return 'W';
    case '\xBB': return 'W';
    case '<': return 'D';
    case '>': return 'D';
    case 'B': return '=';
    default: return 0;
  }
}

// The lines that may carry the goal's name.
bool Darf_Ziel_tragen(char b) {
  switch (b) {
    case 'Z': case 'R': case 'C': case 'N': case 'T': case 'K':
      return true;
    default:
      return false;
  }
}

}  // namespace

void TForm5::Propruef() {
  const int N = Letzte_Programmzeile;
  // One pass over the lines finds the goal's name (the last Z line), the
  // first line that breaks the order of head and body lines, and the first
  // line behind the last Z line that carries the goal's name with another
  // letter. Only the lines up to the last Z line are looked at again, for
  // the name they did not yet know. A broken order is reported only when
  // the goal's name stands on no wrong line.
  Zielname = " ";
  aufgabenzeilen_.clear();
  faktenzeilen_.clear();
  int letzte_z = -1, missbrauch = -1, falsch = -1;
  char erwartet = 0, erwartet_davor = 0;
  for (int p = 0; p <= N; ++p) {
    const std::string_view z = Wissensbasis_Feld[p];
    const char b = Spalte(z, 1);
    if (Slot_von(b) >= 0)
      aufgabenzeilen_.push_back(p);
    else if (b == 'F')
      faktenzeilen_.push_back(p);
    if (b == 'Z') {
      Zielname = Spalten(z, 3, 32);
      letzte_z = p;
      missbrauch = -1;
    } else if (missbrauch < 0 && !Darf_Ziel_tragen(b) && Spalten_gleich(z, 3, 32, Zielname)) {
      missbrauch = p;
    }
    if (falsch >= 0) continue;
    if ((p == N && b != 'K') || N == 0 || (erwartet != 0 && erwartet != b)) {
      falsch = p;
      erwartet_davor = erwartet;
    } else {
      erwartet = Koerperbuchstabe(b);
    }
  }
  for (int i = 0; i < letzte_z; ++i) {
    const std::string_view z = Wissensbasis_Feld[i];
    if (!Darf_Ziel_tragen(Spalte(z, 1)) && Spalten_gleich(z, 3, 32, Zielname)) {
      missbrauch = i;
      break;
    }
  }

  if (missbrauch >= 0) {
    FHR_Fehler(8, missbrauch, false);
    Editorposition = missbrauch;
    Pruef_Fehler = "1";
    return;
  }

  // The letters as the line-by-line check leaves them: the line it stopped
  // at and the body letter the line before it asked for.
  auto buchstaben = [&](int p, char e) {
    Befehlsbuchstabe.assign(1, Spalte(Wissensbasis_Feld[p], 1));
    Erwarteter_Buchstabe.assign(1, e ? e : ' ');
  };
  if (falsch >= 0) {
    buchstaben(falsch, erwartet_davor);
    FHR_Fehler(9, falsch, false);
    Editorposition = falsch;
    Pruef_Fehler = "1";
    return;
  }
  if (N >= 0)
    buchstaben(N, erwartet);
  else
    Erwarteter_Buchstabe = " ";
}

}  // namespace orvek
