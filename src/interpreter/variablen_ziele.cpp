// Variable commands: the goal list "Q" and run control "E" "N".
#include <algorithm>
#include <vector>

#include "interpreter/variablenbefehl.h"
#include "store/globale.h"
#include "store/zahl.h"

namespace orvek {

namespace {

struct Zielwert {
  std::string wert;        // the entry's 30 value columns
  std::string sicherheit;  // its two certainty digits
  int zahl;                // the certainty as a number, -1 when it is none
};

std::string Element(int64_t k) { return "++ZIELE{" + Ganzzahl_text(k) + "}"; }

// The goal entries of the variable stack, oldest first. Taken before any
// element is stored: storing a long text moves the entries above it.
std::vector<Zielwert> Zielwerte() {
  std::vector<Zielwert> werte;
  for (int i = std::max(Variablen_Basis + 1, 0); i <= Letzter_Eintrag; ++i) {
    std::string_view e = Wissensbasis_Feld[i];
    if (Spalten(e, 1, 30) != Zielname) continue;
    Zielwert w{Spalten(e, 32, 61), Spalten(e, 62, 63), -1};
    double x = 0;
    if (Zahl_lesen(w.sicherheit, x) == 0) w.zahl = static_cast<int>(Runden_ganz(x));
    werte.push_back(std::move(w));
  }
  return werte;
}

// "Q" : ++ZIELE{1..k} := value, blank, certainty of each goal value in the
// order B names (1 stack order, 2 ascending, 3 descending certainty).
void Zielliste(J_Zeile& z) {
  std::vector<Zielwert> werte = Zielwerte();
  if (!z.Speichern(Element(1), "Keine Ziele gefunden !")) return;
  // A mode that cannot be read lists nothing.
  double m = 0;
  if (!z.B_als_Zahl(m) || (m != 1 && m != 2 && m != 3)) werte.clear();
  // The ordered lists hold the certainties 0..99 only.
  if (m == 2 || m == 3)
    std::erase_if(werte, [](const Zielwert& w) { return w.zahl < 0 || w.zahl > 99; });
  if (m == 2)
    std::stable_sort(werte.begin(), werte.end(),
                     [](const Zielwert& a, const Zielwert& b) { return a.zahl < b.zahl; });
  if (m == 3)
    std::stable_sort(werte.begin(), werte.end(),
                     [](const Zielwert& a, const Zielwert& b) { return a.zahl > b.zahl; });
  int64_t k = 0;
  for (const Zielwert& w : werte) {
    ++k;
    if (!z.Speichern(Element(k), w.wert + " " + w.sicherheit, w.sicherheit)) return;
  }
  z.Zahl_speichern(Anzahl_Ziele_Name, static_cast<double>(k));
}

}  // namespace

void Zieloperation_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case 'Q': Zielliste(z); break;
    case 'E': Taste = 27; break;
    case 'N':
      Taste = 27;
      Neustart = true;
      break;
    default: break;
  }
}

}  // namespace orvek
