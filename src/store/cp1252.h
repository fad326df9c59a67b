#pragma once
// Code page 1252 <-> Unicode. Used only where text leaves or enters the
// system (Qt strings, file names, clipboard); inside, text is CP1252 bytes.
#include <string>
#include <string_view>

namespace orvek {

// Unicode code point of a CP1252 byte. The five bytes that CP1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081 etc. so that they
// round-trip.
char32_t cp1252_zu_unicode(unsigned char b);

// CP1252 byte of a code point, or -1 when CP1252 has no such character.
int unicode_zu_cp1252(char32_t c);

// UTF-8 <-> CP1252. A character that CP1252 lacks becomes '?'; a malformed
// UTF-8 sequence becomes '?' per byte.
std::string cp1252_zu_utf8(std::string_view s);
std::string utf8_zu_cp1252(std::string_view s);

}  // namespace orvek
