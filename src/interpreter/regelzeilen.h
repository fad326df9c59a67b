#pragma once
// Fields of knowledge-base lines as the rule engine reads them: a whole
// number in a field, and a blank-padded column range compared in place.
#include <cstdint>
#include <string_view>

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

// Columns von..bis of z, blank-padded, compared with s without a copy.
inline bool Spalten_gleich(std::string_view z, int von, int bis, std::string_view s) {
  if (static_cast<int>(s.size()) != bis - von + 1) return false;
  const size_t ab = static_cast<size_t>(von - 1);
  const std::string_view teil = ab < z.size() ? z.substr(ab, s.size()) : std::string_view();
  if (s.compare(0, teil.size(), teil) != 0) return false;
  for (size_t i = teil.size(); i < s.size(); ++i)
    if (s[i] != ' ') return false;
  return true;
}

}  // namespace orvek
