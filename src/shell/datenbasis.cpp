/*
 * Builds the trace window's text state from the global store: a 17-row slice of either the
 * recent-stores list (mode 1) or the variable stack (mode 2), centred on Datenbasisposition, plus
 * three watched variables. Every navigation entry point (keys, wheel, row click, scroll bar)
 * funnels into Editorposition_aktualisieren, which clamps the position into Anzeige_Anfang ..
 * Anzeige_Ende - 1, syncs the scroll bar and rebuilds Zeilen. Bereich_setzen must run before any
 * position is set, because the clamps and Rollbalken_max read the range it writes.
 * Watched-variable lookups go through Variable_suchen, which writes the global lookup results;
 * Suchergebnis_sichern puts them back when its scope ends.
 */
#include "shell/datenbasis.h"

#include <algorithm>
#include <cstdint>

#include "platform/plattform.h"
#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

namespace {

// An empty row: 83 blanks, as wide as the widest filled row (82 characters plus one blank).
const std::string Leerzeile(83, ' ');

// The lookup results of a paused run, kept across the window's own lookups.
class Suchergebnis_sichern {
 public:
  // Copies the seven global lookup results when constructed.
  Suchergebnis_sichern()
      : fundstelle_(Fundstelle),
        wert_(Variablenwert),
        zahl_(Zahlenwert),
        sicherheit_(Variablensicherheit),
        art_(Variablenart),
        index_(Feldindex),
        fehler_(Fehler_Code) {}
  // Writing back in the destructor restores the globals on every way out of the owning scope,
  // including early returns.
  ~Suchergebnis_sichern() {
    Fundstelle = fundstelle_;
    Variablenwert = std::move(wert_);
    Zahlenwert = zahl_;
    Variablensicherheit = sicherheit_;
    Variablenart = art_;
    Feldindex = index_;
    Fehler_Code = fehler_;
  }

 private:
  int fundstelle_;
  std::string wert_;
  double zahl_;
  int sicherheit_, art_, index_, fehler_;
};

// Line breaks and tabs would break the line: they show as "#".
std::string Sichtbar(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = '#';
  return s;
}

}  // namespace

// The slices below read only columns 1..63, so cleaning the first 82 characters covers every
// character used: name 1..30, certainty 62..63, value 32..61, giving 2+30+2+2+4+30 = 70
// characters.
std::string Umwandeln(std::string_view Text) {
  std::string t(Text);
  for (size_t i = 0; i < t.size() && i < 82; ++i)
    if (t[i] == '\r' || t[i] == '\n' || t[i] == '\t') t[i] = '#';
  return Kuerzen_auf("  " + Copy(t, 1, 30) + " (" + Copy(t, 62, 2) + ") . " + Copy(t, 32, 30));
}

// Scans k from 100 upward; the first k where A*k/1000 reaches C or B*k/1000 reaches D means k-1
// was the last fitting step. Example: 600 x 480 in 1200 x 1000 with X 0.8: width hits at k 2000
// (height only at 2084), giving 1999*10*0.8 = 15992. If k 100 already hits, the result is 99*10*X.
// The int64_t products keep A*k from overflowing int.
int Skalierungsfaktor(int A, int B, int C, int D, double X) {
  for (int64_t k = 100; k <= 10000; ++k) {
    if (static_cast<double>(int64_t{A} * k) / 1000.0 >= C ||
        static_cast<double>(int64_t{B} * k) / 1000.0 >= D)
      return static_cast<int>(Runden_ganz(static_cast<double>(k - 1) * 10.0 * X));
  }
  // The box fits even at ten times its size: the largest scale tried.
  return static_cast<int>(Runden_ganz(10000.0 * 10.0 * X));
}

int Datenbasis_Massstab(int client_breite, int client_hoehe) {
  return Skalierungsfaktor(600, 480, client_breite, client_hoehe, 0.8);
}

// ---- creation and showing ----

Datenbasis::Datenbasis() {
  // Lookups come first, while the saved lookup results of the paused run can still be restored by
  // the guard inside.
  Beobachtete_Variablen_einfuegen();
  Haltepunkt_aktiv = Haltezeile != 0;
  Ansichtsmodus = 2;
  // The range must exist before the position is set, since Rollbalken_max and Anzeige_Ende come
  // from it; the view then opens at the last entry of the stack.
  Bereich_setzen();
  Rollbalken_position = Rollbalken_max;
  Datenbasisposition = Anzeige_Ende - 1;
  Programmzeilen_aktualisieren();
}

// Toggles the view; from the constructor's mode 2 this gives mode 1 at its first entry.
void Datenbasis::Anzeigen() { Umschalten(); }

void Datenbasis::Bereich_setzen() {
  if (Ansichtsmodus == 1) {
    Anzeige_Anfang = 1;
    Anzeige_Ende = Anzahl_Speicherungen + 1;
    Titel = "Datenbasis...Letzten " + Ganzzahl_text(Anzahl_Speicherungen) + " Speicherungen";
  } else {
    Anzeige_Anfang = Variablen_Basis + 1;
    Anzeige_Ende = Letzter_Eintrag + 1;
    Titel = "Datenbasis...Komplett anzeigen";
  }
  Rollbalken_min = 1;
  // The scroll range is the entry count, at least 1 so an empty range still gives min 1, max 1.
  // Example: Anzeige_Anfang 11, Anzeige_Ende 31 gives 20.
  Rollbalken_max = Anzeige_Ende - Anzeige_Anfang > 0 ? Anzeige_Ende - Anzeige_Anfang : 1;
}

void Datenbasis::Umschalten() {
  // Any mode other than 1 becomes 1; mode 1 becomes 2.
  Ansichtsmodus = Ansichtsmodus != 1 ? 1 : 2;
  Bereich_setzen();
  // Mode 1 opens at its first entry, mode 2 at its last.
  Rollbalken_position = Ansichtsmodus == 1 ? 1 : Rollbalken_max;
  Datenbasisposition = Ansichtsmodus == 1 ? 1 : Anzeige_Ende - 1;
  Programmzeilen_aktualisieren();
}

// ---- the 17 lines ----

std::string Datenbasis::Eintrag(int i) const {
  // Mode 1 indexes Letzte_Speicherungen only within 1..Anzahl_Speicherungen; any other index gives
  // an empty string.
  if (Ansichtsmodus == 1)
    return i >= 1 && i <= Anzahl_Speicherungen ? Letzte_Speicherungen[static_cast<size_t>(i)]
                                               : std::string();
  return Wissensbasis_Feld.zeile(i);
}

void Datenbasis::Programmzeilen_aktualisieren() {
  Mitte_belegt = false;
  for (int i = 1; i <= Datenbasis_Zeilen; ++i) {
    // Row i shows entry Datenbasisposition + i - 9, so row 9 holds the current entry; position 12
    // fills rows 1..17 with entries 4..20. Rows outside the range get Leerzeile, and Mitte_belegt
    // is true only when row 9 shows an entry.
    const int p = Datenbasisposition + i - Datenbasis_Mitte;
    if (Anzeige_Anfang <= p && p <= Anzeige_Ende - 1) {
      Zeilen[static_cast<size_t>(i)] = Copy(Umwandeln(Eintrag(p)), 1, 82) + " ";
      if (i == Datenbasis_Mitte) Mitte_belegt = true;
    } else {
      Zeilen[static_cast<size_t>(i)] = Leerzeile;
    }
  }
}

// ---- navigation ----

void Datenbasis::Editorposition_aktualisieren(int Sprungbefehl) {
  // If the range is empty (Anzeige_Ende - 1 < Anzeige_Anfang) the second clamp wins: mode 1 with
  // no stores gives position 0, and the scroll bar clamps to 1.
  Datenbasisposition += Sprungbefehl;
  if (Datenbasisposition < Anzeige_Anfang) Datenbasisposition = Anzeige_Anfang;
  if (Datenbasisposition > Anzeige_Ende - 1) Datenbasisposition = Anzeige_Ende - 1;
  // The scroll position is the 1-based offset inside the range: Anzeige_Anfang 11 and position 15
  // give 5.
  Rollbalken_position =
      std::clamp(Datenbasisposition - Anzeige_Anfang + 1, Rollbalken_min, Rollbalken_max);
  Programmzeilen_aktualisieren();
}

void Datenbasis::Taste(int code) {
  switch (code) {
    case Taste_Bild_hoch:
      // A page moves 6 entries.
      Editorposition_aktualisieren(-6);
      break;
    case Taste_Bild_runter:
      Editorposition_aktualisieren(6);
      break;
    case Taste_Pfeil_hoch:
      Editorposition_aktualisieren(-1);
      break;
    case Taste_Pfeil_runter:
      Editorposition_aktualisieren(1);
      break;
    default:
      break;
  }
}

void Datenbasis::Rad(int delta) {
  // Only exactly one notch acts: a negative delta (wheel down) moves one entry forward.
  if (delta == -120) Editorposition_aktualisieren(1);
  if (delta == 120) Editorposition_aktualisieren(-1);
}

void Datenbasis::Zeile_geklickt(int zeile) {
  // The clicked row moves into the middle: row 3 jumps by 3 - 9 = -6.
  if (zeile >= 1 && zeile <= Datenbasis_Zeilen)
    Editorposition_aktualisieren(zeile - Datenbasis_Mitte);
}

void Datenbasis::Rollbalken(int position) {
  // Starting one before the range makes the jump land on entry Anzeige_Anfang + p - 1, whose
  // scroll position is p; with Anzeige_Anfang 11 and p 5, entry 15.
  Datenbasisposition = Anzeige_Anfang - 1;
  Editorposition_aktualisieren(std::clamp(position, Rollbalken_min, Rollbalken_max));
}

void Datenbasis::Haltepunkt_loeschen() {
  Haltezeile = 0;
  Haltepunkt_aktiv = false;
}

// ---- watched variables ----

void Datenbasis::Beobachtete_Variablen_einfuegen() {
  // Restores the paused run's lookup results when this function returns.
  Suchergebnis_sichern sicherung;
  // Slot k takes source k-1: the system clipboard text, then Ablage_2, then Ablage_3; slot 0 stays
  // unused.
  const std::string quellen[] = {plattform::zwischenablage().Text(), Ablage_2, Ablage_3};
  for (size_t k = 1; k <= 3; ++k) {
    // Trimmed on the right, then on the left if anything is left, and cut to 30 characters; an
    // empty result shows "?" and "Fehler".
    std::string name = Rechts_kuerzen(quellen[k - 1]);
    if (!name.empty()) name = Links_kuerzen(name);
    name = Copy(name, 1, 30);
    if (name.empty()) {
      Name[k] = Auffuellen("?", 30);
      Wert[k] = Auffuellen("Fehler", 30);
      continue;
    }
    // The lookup key is padded to 30 characters; on success the value comes from the global
    // Variablenwert that Variable_suchen sets, with line breaks and tabs shown as "#".
    const std::string gesucht = Auffuellen(name, 30);
    Name[k] = Sichtbar(gesucht);
    Wert[k] = Variable_suchen(gesucht) ? Sichtbar(Variablenwert) : Auffuellen("Fehler", 30);
  }
}

}  // namespace orvek
