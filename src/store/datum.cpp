/*
 * Parses and formats the program's date and time texts digit by digit, with no locale: Teile_lesen
 * splits a text at its separator into trimmed digit runs, Ziffern turns each into a number, and
 * the parsers check the result against the calendar or the clock ranges.
 */
#include "store/datum.h"

#include <vector>

namespace orvek {

namespace {

// The parts of `text` between the separators, each without its blanks
// around; false when a part holds anything but digits, is empty or longer
// than `max_ziffern`.
bool Teile_lesen(std::string_view text, char trenner, size_t max_teile,
                 std::vector<std::string_view>& teile) {
  teile.clear();
  size_t ab = 0;
  for (;;) {
    const size_t bis = text.find(trenner, ab);
    std::string_view t = text.substr(ab, bis == std::string_view::npos ? text.npos : bis - ab);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // An empty part (as in "1..2" or a trailing separator) or a part beyond max_teile refuses the
    // whole text.
    if (t.empty() || teile.size() == max_teile) return false;
    for (char c : t)
      if (c < '0' || c > '9') return false;
    teile.push_back(t);
    if (bis == std::string_view::npos) return true;
    ab = bis + 1;
  }
}

// Digits to a number; more than 4 digits give -1.
int Ziffern(std::string_view t) {
  // So a year of five or more digits becomes -1, which Datum_gueltig refuses.
  if (t.size() > 4) return -1;
  int n = 0;
  for (char c : t) n = n * 10 + (c - '0');
  return n;
}

// The last two decimal digits: 7 gives "07", 123 gives "23".
std::string Zweistellig(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

bool Datum_gueltig(const Datum& d) {
  static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.jahr < 1 || d.jahr > 9999 || d.monat < 1 || d.monat > 12 || d.tag < 1) return false;
  // Gregorian rule: 1900 is no leap year, 2000 is.
  const bool schalt = (d.jahr % 4 == 0 && d.jahr % 100 != 0) || d.jahr % 400 == 0;
  return d.tag <= tage[d.monat - 1] + (d.monat == 2 && schalt ? 1 : 0);
}

std::optional<Datum> Datumstext_lesen(std::string_view text, int aktuelles_jahr) {
  std::vector<std::string_view> teile;
  if (!Teile_lesen(text, '.', 3, teile) || teile.size() < 2) return std::nullopt;
  if (teile[0].size() > 2 || teile[1].size() > 2) return std::nullopt;
  Datum d;
  d.tag = Ziffern(teile[0]);
  d.monat = Ziffern(teile[1]);
  if (teile.size() == 2) {
    d.jahr = aktuelles_jahr;
  } else if (teile[2].size() <= 2) {
    // The century that puts the year into the window around the current one.
    const int unten = aktuelles_jahr - 50;
    const int yy = Ziffern(teile[2]);
    // The start of unten's century plus yy; the double modulo keeps the remainder non-negative
    // when unten is below zero. For 2024: unten is 1974, yy 30 gives 1930, below 1974, so 2030; yy
    // 80 gives 1980.
    int jahr = unten - ((unten % 100) + 100) % 100 + yy;
    if (jahr < unten) jahr += 100;
    d.jahr = jahr;
  } else {
    d.jahr = Ziffern(teile[2]);
  }
  if (!Datum_gueltig(d)) return std::nullopt;
  return d;
}

std::optional<Uhrzeit> Zeittext_lesen(std::string_view text) {
  std::vector<std::string_view> teile;
  if (!Teile_lesen(text, ':', 3, teile)) return std::nullopt;
  for (auto t : teile)
    if (t.size() > 2) return std::nullopt;
  Uhrzeit z;
  z.stunde = Ziffern(teile[0]);
  // Missing minutes or seconds stay 0 from Uhrzeit's defaults, so "7" reads as 07:00:00.
  if (teile.size() > 1) z.minute = Ziffern(teile[1]);
  if (teile.size() > 2) z.sekunde = Ziffern(teile[2]);
  if (z.stunde > 23 || z.minute > 59 || z.sekunde > 59) return std::nullopt;
  return z;
}

std::string Datumstext(const Datum& d) {
  return Zweistellig(d.tag) + "." + Zweistellig(d.monat) + "." + Zweistellig(d.jahr / 100) +
         Zweistellig(d.jahr % 100);
}

std::string Zeittext(const Uhrzeit& z) {
  return Zweistellig(z.stunde) + ":" + Zweistellig(z.minute) + ":" + Zweistellig(z.sekunde);
}

}  // namespace orvek
