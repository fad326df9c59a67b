/*
 * Converts CP1252 bytes to QString one byte per UTF-16 unit, and back, with unicode_zu_cp1252
 * mapping each unit and "?" standing for any unmappable one.
 */
#include "platform/qt/qtext.h"

#include "store/cp1252.h"

namespace orvek::qt {

QString zu_qstring(std::string_view cp1252) {
  QString r;
  r.reserve(static_cast<qsizetype>(cp1252.size()));
  for (unsigned char b : cp1252) r.append(QChar(static_cast<char16_t>(cp1252_zu_unicode(b))));
  return r;
}

std::string aus_qstring(const QString& s) {
  std::string r;
  r.reserve(static_cast<size_t>(s.size()));
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t c = s.at(i).unicode();
    // A surrogate pair becomes a single "?" rather than two; a lone surrogate goes to the table
    // lookup below.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      ++i;  // outside the BMP: no CP1252 character
      r += '?';
      continue;
    }
    int z = unicode_zu_cp1252(c);
    r += z < 0 ? '?' : static_cast<char>(z);
  }
  return r;
}

bool cp1252_darstellbar(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char32_t c = s.at(i).unicode();
    // Any surrogate, paired or not, counts as not representable.
    if (QChar::isSurrogate(c) || unicode_zu_cp1252(c) < 0) return false;
  }
  return true;
}

}  // namespace orvek::qt
