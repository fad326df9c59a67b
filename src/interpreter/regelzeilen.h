#pragma once
// Fields of knowledge-base lines as the rule engine reads them: a whole
// number in a field, and the one-digit result of a condition search.
#include <cstdint>
#include <string_view>

#include "store/globale.h"

namespace orvek {

// Val into an Integer: leading blanks, optional sign, digits. 0 on success,
// else the 1-based position where it failed (n is then 0).
inline int Ganzzahl_lesen(std::string_view s, int& n) {
  n = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negativ = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativ = s[i++] == '-';
  const size_t ziffern = i;
  int64_t w = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return static_cast<int>(i) + 1;
    w = w * 10 + (s[i] - '0');
    if (w > 2147483647) return static_cast<int>(i) + 1;
  }
  if (i == ziffern) return static_cast<int>(i) + 1;
  n = static_cast<int>(negativ ? -w : w);
  return 0;
}

// The search result of Suchen is the one digit c.
inline bool Ergebnis_ist(char c) { return Such_Ergebnis.size() == 1 && Such_Ergebnis[0] == c; }

}  // namespace orvek
