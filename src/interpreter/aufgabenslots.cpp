// The tasks a concluded value triggers: the trigger entries matched into
// the task slots, the headed blocks of a B task with their repeat loop, and
// the X task's return.
#include <algorithm>

#include "interpreter/aufgaben.h"
#include "interpreter/bildschirmaufgabe.h"
#include "interpreter/regelzeilen.h"
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

namespace orvek {

namespace {

const std::string LS_Name = Auffuellen("[+LS             ]", 30);
// Highest block repeat count: its number must fit "(" + 12 digits + ".000)".
constexpr int64_t Max_Wiederholungen = 999'999'999'999;

// A header that can open a block inside a B task's body, the letter that each of its body lines
// starts with, and the task slot that points at the header line while the block runs.
struct Blockkopf {
  const char* kopf;
  char koerper;
  int slot;
};
// Matched against columns 1 to 5 of a line; the headers differ, so a line matches at most one of
// them.
constexpr Blockkopf Blockkoepfe[] = {
    {"= (\xAB)", 'W', TForm5::Slot_Lesen},   {"= (<)", 'D', TForm5::Slot_Alt_Lesen},
    {"= (V)", 'J', TForm5::Slot_V},          {"= (H)", 'M', TForm5::Slot_H},
    {"= (C)", 'T', TForm5::Slot_C},          {"= (N)", 'T', TForm5::Slot_N},
    {"= (>)", 'D', TForm5::Slot_Alt_Schreiben}, {"= (\xBB)", 'W', TForm5::Slot_Schreiben},
};

}  // namespace

// -1 marks a slot as empty; callers test for a negative slot before running its task.
void TForm5::Slots_leeren() { Aufgabenfeld.fill(-1); }

// Maps each task letter to its slot, when the run halts and the runner to call; only the N runner
// uses the line number it is passed.
const TForm5::Aufgabenart TForm5::Aufgabenarten[10] = {
    {'B', Slot_B, Halt::keiner, [](TForm5& f, int) { f.Blockschleife(); }},
    {'\xAB', Slot_Lesen, Halt::danach, [](TForm5& f, int) { Wissensbasis_Lesen(f); }},
    {'<', Slot_Alt_Lesen, Halt::keiner, [](TForm5& f, int) { f.Fehlermeldung_alte_Datenbank(); }},
    {'V', Slot_V, Halt::danach, [](TForm5& f, int) { Variablenbefehl(f); }},
    {'H', Slot_H, Halt::danach, [](TForm5& f, int) { f.Formelaufruf(Regel_Sicherheit); }},
    {'C', Slot_C, Halt::danach, [](TForm5& f, int) { Druckausgabe(f); }},
    {'N', Slot_N, Halt::danach, [](TForm5& f, int zeile) { Anzeige_Texte_v_n(f, zeile); }},
    {'>', Slot_Alt_Schreiben, Halt::keiner,
     [](TForm5& f, int) { f.Fehlermeldung_alte_Datenbank(); }},
    {'\xBB', Slot_Schreiben, Halt::danach, [](TForm5& f, int) { Wissensbasis_Schreiben(f); }},
    {'X', Slot_X, Halt::davor, [](TForm5& f, int) { f.Prog_Rueck(); }},
};

// Returns -1 for a letter with no task, which makes Aufgaben_fuer drop that trigger entry.
int TForm5::Slot_von(char buchstabe) {
  for (const Aufgabenart& a : Aufgabenarten)
    if (a.buchstabe == buchstabe) return a.slot;
  return -1;
}

void TForm5::Aufgaben(int Speicherpos) { Aufgaben_fuer(Wissensbasis_Feld[Speicherpos]); }

// Indexes the trigger entries between the last program line and Variablen_Basis; the bounds are
// kept so that Aufgaben_fuer rebuilds only when that range has moved.
void TForm5::Ausloeser_aufbauen() {
  ausloeser_.leeren();
  ausloeser_von_ = Letzte_Programmzeile + 1;
  ausloeser_bis_ = Variablen_Basis;
  for (int i = ausloeser_von_; i <= ausloeser_bis_; ++i) ausloeser_.hinzufuegen(Wissensbasis_Feld[i], i);
  ausloeser_.sortieren();
}

// Fills the slots from every trigger entry whose name matches eintrag; when two matches share a
// slot, the later one's line number stays.
void TForm5::Aufgaben_fuer(std::string_view eintrag) {
  Slots_leeren();
  if (Letzte_Programmzeile + 1 > Variablen_Basis) return;  // no task lines
  // Taken first: eintrag may be a record of the array.
  char spalten[60];
  // Name from columns 1-30 and value from columns 32-61; column 31 is skipped.
  for (int c = 0; c < 30; ++c) {
    spalten[c] = Spalte(eintrag, c + 1);
    spalten[30 + c] = Spalte(eintrag, c + 32);
  }
  const std::string_view name(spalten, 30), wert(spalten + 30, 30);
  auto pruefen = [&](int i) {
    // Lookups do not write: the trigger entry stays as it is.
    const std::string_view t = Wissensbasis_Feld[i];
    if (!Spalten_gleich(t, 3, 32, name)) return;
    bool treffer = false;
    // Column 39 holds the test: '.' the value equals columns 41-70, '|' it differs, '=' or '#' it
    // equals or differs from the value of the variable named in columns 41-70; an unknown variable
    // or any other sign matches nothing.
    switch (Spalte(t, 39)) {
      case '.': treffer = Spalten_gleich(t, 41, 70, wert); break;
      case '|': treffer = !Spalten_gleich(t, 41, 70, wert); break;
      case '=':
      case '#':
        if (Variable_suchen(Spalten(t, 41, 70))) {
          const bool gleich = Variablenwert == wert;
          treffer = Spalte(t, 39) == '=' ? gleich : !gleich;
        }
        break;
      default: break;
    }
    if (!treffer) return;
    const int slot = Slot_von(Spalte(t, 1));
    int zeile = 0;
    // The task line number comes from columns 33-38 and is stored only when Ganzzahl_lesen returns
    // 0.
    if (slot >= 0 && Ganzzahl_lesen(Spalten(t, 33, 38), zeile) == 0) Aufgabenfeld[slot] = zeile;
  };
  if (Ohne_Indizes) {
    for (int i = Letzte_Programmzeile + 1; i <= Variablen_Basis; ++i) pruefen(i);
    return;
  }
  // Only the trigger entries of this name, in their order.
  if (ausloeser_von_ != Letzte_Programmzeile + 1 || ausloeser_bis_ != Variablen_Basis)
    Ausloeser_aufbauen();
  // Without the index, every task line is checked in order; with it, only those whose name
  // matches, in the index's order.
  for (const int i : ausloeser_.zu(name)) pruefen(i);
}

// Runs the headed blocks that follow the B task line: each header points its slot at itself, so
// the runner finds its body at the next line, and the slot's old value comes back afterwards.
void TForm5::Alle_Funktionen() {
  if (Aufgabenfeld[Slot_B] < 0) return;
  int n = Aufgabenfeld[Slot_B] + 1;
  char koerper = 0;
  while (n <= Letzte_Programmzeile) {
    std::string L = Wissensbasis_Feld.zeile(n);
    for (const Blockkopf& k : Blockkoepfe) {
      if (Copy(L, 1, 5) != k.kopf) continue;
      koerper = k.koerper;
      const int alt = Aufgabenfeld[k.slot];
      Aufgabenfeld[k.slot] = n;
      // A header on the last program line has no body, so its runner is skipped.
      L = n + 1 <= Letzte_Programmzeile ? Wissensbasis_Feld.zeile(n + 1) : std::string();
      if (Spalte(L, 1) == koerper) {
        switch (k.slot) {
          case Slot_Lesen: Wissensbasis_Lesen(*this); break;
          case Slot_Alt_Lesen:
          case Slot_Alt_Schreiben: Fehlermeldung_alte_Datenbank(); break;
          case Slot_V: Variablenbefehl(*this); break;
          case Slot_H: Formelaufruf(Regel_Sicherheit); break;
          case Slot_C: Druckausgabe(*this); break;
          case Slot_N: Anzeige_Texte_v_n(*this, n); break;
          case Slot_Schreiben: Wissensbasis_Schreiben(*this); break;
          default: break;
        }
      }
      Haltepunkt(n);
      Aufgabenfeld[k.slot] = alt;
      if (Taste == 27) return;
    }
    // Skips the body lines, which start with the block's letter or 'G'; the block list ends at the
    // first line that does not start with '='.
    do {
      ++n;
    } while (n <= Letzte_Programmzeile &&
             (Spalte(Wissensbasis_Feld[n], 1) == koerper || Spalte(Wissensbasis_Feld[n], 1) == 'G'));
    if (n > Letzte_Programmzeile || Spalte(Wissensbasis_Feld[n], 1) != '=') return;
  }
}

void TForm5::Prog_Rueck() {
  const int y = Aufgabenfeld[Slot_X] + 1;
  std::string name = y <= Letzte_Programmzeile ? Spalten(Wissensbasis_Feld[y], 3, 32) : std::string();
  // A name starting with '+' is indirect: the value of that variable names the one to shorten.
  if (Spalte(name, 1) == '+' && Variable_suchen(name)) name = Variablenwert;
  if (!Variable_suchen(name)) {
    FHR_Fehler(11, y, true);
  } else if (Variablenart == 1) {
    Eintraege_kuerzen(Fundstelle);
  } else {
    FHR_Fehler(10, y, true);
  }
}

// Repeats the B task's blocks as often as the LS variable says, 1 when it is missing and at least
// 1 for zero or negative values; for 3 passes, LS reads "(           1.000)", then "(
// 2.000)", then "(           3.000)", then "(           1.000)" again.
bool TForm5::Blockschleife() {
  int64_t n = 1;
  if (Variable_suchen(LS_Name)) n = std::clamp<int64_t>(Runden_ganz(Zahlenwert), 1, Max_Wiederholungen);
  const int zeile = Aufgabenfeld[Slot_B];
  for (int64_t j = 1; j <= n; ++j) {
    if (n > 1 && !Speichern(LS_Name,
                            Auffuellen("(" + Rechtsbuendig(Ganzzahl_text(j), 12) + ".000)", 30),
                            "99", "02", zeile))
      return false;
    Alle_Funktionen();
    Ausst();
    // Escape ends the loop at once and leaves LS at the pass it reached.
    if (Taste == 27) return false;
  }
  if (n > 1 && !Speichern(LS_Name, Auffuellen("(           1.000)", 30), "99", "02", zeile))
    return false;
  return true;
}

}  // namespace orvek
