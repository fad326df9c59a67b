#pragma once
// What every result of Formel_auswerten must satisfy, whatever the input.
// Shared by the fuzz target and the replay of its corpus in the tests.
#include <string>
#include <string_view>

#include "store/formel.h"
#include "store/globale.h"
#include "store/text.h"
#include "store/zahl.h"

namespace orvek::formel_invariante {

// A few variables of every kind that a formula can name, so that generated
// inputs reach the lookups: [+A] [+B] (numbers), [+T] (a text), <+T> <+L>
// <+V> (texts), <++LANG> (a long text of two parts).
inline void Formel_variablen_anlegen() {
  Globale_zuruecksetzen();
  Wissensbasis_Feld.anlegen(32);
  Variablen_Basis = 0;
  Letzter_Eintrag = 0;
  auto setzen = [](std::string_view name, std::string_view wert) {
    ++Letzter_Eintrag;
    Wissensbasis_Feld.setzen(static_cast<size_t>(Letzter_Eintrag),
                             Auffuellen(Auffuellen(name, 30) + " " + Auffuellen(wert, 30) + "9902", 82));
  };
  setzen("[+A              ]", "(          12.500)");
  setzen("[+B              ]", "(           0.000)");
  setzen("[+T              ]", "Text");
  setzen("+T", "7");
  setzen("+L", "");
  setzen("+V", "[+A]");
  setzen("++LANG1", "123456789012345678901234567890");
  setzen("++LANG2", "1");
}

// A result in the number form: Str(x:16:3), at most 30 columns.
inline bool Zahlenergebnis(std::string_view r) {
  if (r.size() < 16 || r.size() > 30) return false;
  size_t i = 0;
  while (i < r.size() && r[i] == ' ') ++i;
  if (r.size() > 16 && i > 0) return false;
  const bool minus = i < r.size() && r[i] == '-';
  if (minus) ++i;
  bool nur_null = true;
  int ganz = 0, bruch = 0;
  for (; i < r.size() && r[i] >= '0' && r[i] <= '9'; ++i, ++ganz) nur_null &= r[i] == '0';
  if (ganz == 0 || i >= r.size() || r[i] != '.') return false;
  for (++i; i < r.size() && r[i] >= '0' && r[i] <= '9'; ++i, ++bruch) nur_null &= r[i] == '0';
  // Exactly three decimals; zero carries no sign.
  return i == r.size() && bruch == 3 && !(minus && nur_null);
}

// Evaluates `eingabe` and checks the result. Returns an empty text when all
// holds, else what went wrong.
inline std::string Formel_pruefen(std::string_view eingabe) {
  const std::string r = Formel_auswerten(eingabe);
  if (eingabe.empty() || eingabe[0] != '=')
    return r == eingabe ? std::string() : "no formula, but the text changed";
  if (r == "FEHLER") {
    double x;
    return Formel_wert(eingabe, x) && Zahl_schreiben(x, 16, 3).size() <= 30
               ? "FEHLER although the value is " + Zahl_schreiben(x, 0, 6)
               : std::string();
  }
  if (!Zahlenergebnis(r)) return "not a number in the number form: \"" + r + "\"";
  double x;
  if (!Formel_wert(eingabe, x)) return "a number, but no value";
  if (Zahl_schreiben(x, 16, 3) != r) return "the number differs from the value";
  return {};
}

}  // namespace orvek::formel_invariante
