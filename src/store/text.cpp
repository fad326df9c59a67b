/*
 * Fixed-width text helpers over single-byte strings. Case mapping goes through two 256-entry
 * tables that are built once on first use. The column helpers take 1-based column numbers that may
 * lie outside the text and return clipped copies or blank padding instead of failing. Spalten and
 * Spalten_gleich clip von..bis against the text the same way, so the comparison gives the same
 * answer as comparing against a Spalten copy.
 */
#include "store/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orvek {

namespace {
// Every byte first maps to itself; each paar call then links one lower and one upper byte in both
// tables, so a byte that is never paired stays unchanged in both directions.
struct Tabellen {
  std::array<unsigned char, 256> gross{};
  std::array<unsigned char, 256> klein{};
  Tabellen() {
    for (int i = 0; i < 256; ++i) gross[i] = klein[i] = static_cast<unsigned char>(i);
    auto paar = [this](int k, int g) {
      gross[k] = static_cast<unsigned char>(g);
      klein[g] = static_cast<unsigned char>(k);
    };
    for (int c = 'a'; c <= 'z'; ++c) paar(c, c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) paar(c, c - 32);  // ÷ and × have no case
    paar(0x9A, 0x8A);  // š Š
    paar(0x9C, 0x8C);  // œ Œ
    paar(0x9E, 0x8E);  // ž Ž
    paar(0xFF, 0x9F);  // ÿ Ÿ
  }
};
// A function-local static: the tables are built on the first call and shared after that.
const Tabellen& tabellen() {
  static const Tabellen t;
  return t;
}
}  // namespace

char Gross(char c) { return static_cast<char>(tabellen().gross[static_cast<unsigned char>(c)]); }
char Klein(char c) { return static_cast<char>(tabellen().klein[static_cast<unsigned char>(c)]); }

std::string Grossschreibung(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Gross(c);
  return r;
}

void Grossschreibung_in(char* ziel, std::string_view s) {
  const auto& gross = tabellen().gross;
  size_t k = 0;
  // Eight bytes at a time while they are ASCII: only a-z change, by 0x20.
  constexpr uint64_t eins = 0x0101010101010101ull, hoch = 0x8080808080808080ull;
  // For 'a' (0x61), adding 0x1F sets the high bit and adding 0x05 does not, so bit 0x20 is flipped
  // and the byte becomes 'A'. For '{' (0x7B), adding 0x05 reaches 0x80, so the byte stays. No byte
  // below 0x80 can carry into its neighbour, because the largest sum is 0x9E.
  for (; k + 8 <= s.size(); k += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + k, sizeof w);
    // If any byte in the word is 0x80 or above, this word and everything after it go through the
    // table loop below.
    if (w & hoch) break;
    const uint64_t ab_a = w + (0x80 - 'a') * eins;      // high bit: byte >= 'a'
    const uint64_t ueber_z = w + (0x7F - 'z') * eins;   // high bit: byte > 'z'
    w ^= ((ab_a & ~ueber_z) & hoch) >> 2;
    std::memcpy(ziel + k, &w, sizeof w);
  }
  for (; k < s.size(); ++k) ziel[k] = static_cast<char>(gross[static_cast<unsigned char>(s[k])]);
}

std::string Kleinschreibung(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Klein(c);
  return r;
}

std::string_view Ohne_Endblanks(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string Rechts_kuerzen(std::string_view s) { return std::string(Ohne_Endblanks(s)); }

std::string Links_kuerzen(std::string_view s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

std::string Auffuellen(std::string_view s, int n) {
  if (n <= 0) return std::string();
  std::string r(s.substr(0, static_cast<size_t>(n)));
  r.resize(static_cast<size_t>(n), ' ');
  return r;
}

std::string Rechtsbuendig(std::string_view s, int n) {
  if (n <= 0 || s.size() >= static_cast<size_t>(n)) return std::string(s);
  return std::string(static_cast<size_t>(n) - s.size(), ' ') + std::string(s);
}

std::string Zentrieren(std::string_view s, int n) {
  if (n <= 0 || s.size() >= static_cast<size_t>(n)) return std::string(s);
  int l = static_cast<int>(s.size());
  // nearbyint under the default rounding mode rounds a half to even. "abc" in 8 columns gets a
  // margin of 2 (from 2.5) and gives "  abc   "; in 10 columns it gets 4 (from 3.5) and gives "
  // abc   ".
  int rand = static_cast<int>(std::nearbyint((n - l) / 2.0));
  return Auffuellen(Rechtsbuendig(s, rand + l), n);
}

std::string Copy(std::string_view s, int ab, int anzahl) {
  if (ab < 1) ab = 1;
  // Copy("Hallo", 4, 10) gives "lo", because substr clips the count at the end of the text.
  if (anzahl <= 0 || static_cast<size_t>(ab) > s.size()) return std::string();
  return std::string(s.substr(static_cast<size_t>(ab - 1), static_cast<size_t>(anzahl)));
}

int Pos(std::string_view teil, std::string_view s) {
  if (teil.empty()) return 0;
  size_t p = s.find(teil);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

char Spalte(std::string_view s, int c) {
  if (c < 1 || static_cast<size_t>(c) > s.size()) return ' ';
  return s[static_cast<size_t>(c - 1)];
}

std::string Spalten(std::string_view s, int von, int bis) {
  std::string r;
  Spalten_in(r, s, von, bis);
  return r;
}

void Spalten_in(std::string& ziel, std::string_view s, int von, int bis) {
  ziel.clear();
  if (bis < von) return;
  // 64-bit arithmetic keeps bis - von + 1 from overflowing int. For s "abc", von -1 and bis 1,
  // this makes three blanks; then a = b = 1, so 'a' is copied to offset 2, giving "  a".
  ziel.assign(static_cast<size_t>(int64_t{bis} - von + 1), ' ');
  // The columns of the range that the text has.
  const int64_t a = std::max<int64_t>(von, 1);
  const int64_t b = std::min<int64_t>(bis, static_cast<int64_t>(s.size()));
  if (a <= b)
    std::memcpy(ziel.data() + (a - von), s.data() + (a - 1), static_cast<size_t>(b - a + 1));
}

bool Spalten_gleich(std::string_view z, int von, int bis, std::string_view s) {
  if (bis < von) return s.empty();
  // Spalten always yields exactly bis - von + 1 characters, so a different width can never be
  // equal.
  if (static_cast<int64_t>(s.size()) != int64_t{bis} - von + 1) return false;
  // The columns of the range that the text has; the others read as blanks.
  const int64_t a = std::max<int64_t>(von, 1);
  const int64_t b = std::min<int64_t>(bis, static_cast<int64_t>(z.size()));
  auto blank = [&](int64_t von_c, int64_t bis_c) {
    for (int64_t c = von_c; c <= bis_c; ++c)
      if (s[static_cast<size_t>(c - von)] != ' ') return false;
    return true;
  };
  // No column of the text lies in the range, so s must be all blanks.
  if (a > b) return blank(von, bis);
  return blank(von, a - 1) && blank(b + 1, bis) &&
         std::memcmp(z.data() + (a - 1), s.data() + (a - von), static_cast<size_t>(b - a + 1)) == 0;
}

std::string Kuerzen_auf(std::string_view s, size_t n) {
  return std::string(s.substr(0, std::min(n, s.size())));
}

}  // namespace orvek
