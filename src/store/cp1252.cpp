/*
 * Converts text between CP1252 bytes and UTF-8 through single code points: a 32-entry table covers
 * bytes 0x80..0x9F, and every other byte equals its code point. utf8_zu_cp1252 parses lead bytes
 * of one to four bytes and writes '?' for anything malformed or without a CP1252 byte.
 */
#include "store/cp1252.h"

namespace orvek {

namespace {
// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kOberbereich[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

char32_t cp1252_zu_unicode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kOberbereich[b - 0x80];
  return b;
}

int unicode_zu_cp1252(char32_t c) {
  // Code points in 0x80..0x9F are found only by searching the table.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kOberbereich[i] == c) return 0x80 + i;
  return -1;
}

std::string cp1252_zu_utf8(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 4);
  for (unsigned char b : s) {
    char32_t c = cp1252_zu_unicode(b);
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else if (c < 0x800) {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      r += static_cast<char>(0xE0 | (c >> 12));
      r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

std::string utf8_zu_cp1252(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t c;
    size_t n;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      n = 4;
    } else {
      r += '?';
      ++i;
      continue;
    }
    bool gut = i + n <= s.size();
    for (size_t k = 1; gut && k < n; ++k) {
      unsigned char f = static_cast<unsigned char>(s[i + k]);
      if ((f & 0xC0) != 0x80) gut = false;
      else c = (c << 6) | (f & 0x3F);
    }
    // Only the lead byte is consumed, so later bytes are parsed again: "\xE2\x82A" gives '?', '?',
    // 'A'.
    if (!gut) {
      r += '?';
      ++i;
      continue;
    }
    int z = unicode_zu_cp1252(c);
    r += z < 0 ? '?' : static_cast<char>(z);
    i += n;
  }
  return r;
}

}  // namespace orvek
