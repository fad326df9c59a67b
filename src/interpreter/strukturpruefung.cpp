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

}  // namespace

void TForm5::Propruef() {
  const int N = Letzte_Programmzeile;
  Zielname = " ";
  for (int i = 0; i <= N; ++i)
    if (Spalte(Wissensbasis_Feld[i], 1) == 'Z') Zielname = Spalten(Wissensbasis_Feld[i], 3, 32);

  for (int i = 0; i <= N; ++i) {
    std::string_view z = Wissensbasis_Feld[i];
    if (!Spalten_gleich(z, 3, 32, Zielname)) continue;
    switch (Spalte(z, 1)) {
      case 'Z': case 'R': case 'C': case 'N': case 'T': case 'K':
        continue;
      default:
        FHR_Fehler(8, i, false);
        Editorposition = i;
        Pruef_Fehler = "1";
        return;
    }
  }

  char erwartet = 0;
  Erwarteter_Buchstabe = " ";
  for (int p = 0; p <= N; ++p) {
    char b = Spalte(Wissensbasis_Feld[p], 1);
    Befehlsbuchstabe.assign(1, b);
    bool fehler = (p == N && b != 'K') || N == 0 || (erwartet != 0 && erwartet != b);
    if (fehler) {
      FHR_Fehler(9, p, false);
      Editorposition = p;
      Pruef_Fehler = "1";
      return;
    }
    erwartet = Koerperbuchstabe(b);
    Erwarteter_Buchstabe.assign(1, erwartet ? erwartet : ' ');
  }
}

}  // namespace orvek
