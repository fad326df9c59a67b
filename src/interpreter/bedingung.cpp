// The condition test of the rule engine: a line split into its fields and
// one condition tested against the variable stack.
#include <algorithm>

#include "interpreter/regelzeilen.h"
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/variablen.h"

namespace orvek {

void TForm5::FH() {
  Spalten_in(Wertfeld, Text, 41, 70);
  Spalten_in(Zahlenfeld, Text, 35, 36);
  Operatorzeichen.assign(1, Spalte(Text, 39));
  int g = 0;
  Fehler_Code = Ganzzahl_lesen(Zahlenfeld, g);
  Gewicht = g;  // a weight that is no number reads as 0
  Text.erase(0, std::min<size_t>(2, Text.size()));
  Text.resize(30, ' ');
}

void TForm5::Suchen(bool Pruefe_Regel, int Position) {
  Such_Ergebnis = "0";
  if (Variablen_Basis >= Letzter_Eintrag || !Variable_suchen(Suchname)) return;
  Such_Ergebnis = "1";
  const int c = Variablensicherheit;
  const char op = Spalte(Operatorzeichen, 1);
  bool haelt = false;
  if (Spalte(Suchname, 1) == '[') {
    Zweiter_Operand = Zahlenwert;
    Operandentext = Grossschreibung(Copy(Suchwert, 1, 30));
    // A missing operand (error 3, run stops) or one that is no number: the
    // condition fails.
    if (FHR(Position)) {
      Erster_Operand = Operandenwert;
      const double links = Zweiter_Operand, rechts = Erster_Operand;
      switch (op) {
        case '=': haelt = links == rechts; break;
        case '\xAB': haelt = links <= rechts; break;
        case '<': haelt = links < rechts; break;
        case '\xBB': haelt = links >= rechts; break;
        case '>': haelt = links > rechts; break;
        default: break;
      }
    }
  } else if (op == '.' || op == '|') {
    const bool gleich = Suchwert == Variablenwert;
    haelt = op == '.' ? gleich : !gleich;
  } else if (op == '=' || op == '#') {
    const std::string wert = Variablenwert;
    if (Variable_suchen(Grossschreibung(Suchwert))) {
      const bool gleich = wert == Variablenwert;
      haelt = op == '=' ? gleich : !gleich;
    }
  }
  if (haelt) {
    Such_Ergebnis = "2";
    Treffersicherheit = c;
  }
  if (Ergebnis_ist('1') && Suchname == Zielname) Such_Ergebnis = "0";
}

}  // namespace orvek
