#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "store/cp1252.h"
#include "store/text.h"

using namespace orvek;

TEST(Text, Fuellen_Ausrichten_Zentrieren) {
  struct Fall {
    std::string wert, erwartet;
  };
  const Fall faelle[] = {
      {Auffuellen("AB", 5), "AB   "},
      {Auffuellen("ABCDEF", 3), "ABC"},
      {Auffuellen("ABC", 0), ""},
      {Auffuellen("ABC", -4), ""},
      {Rechtsbuendig("AB", 5), "   AB"},
      {Rechtsbuendig("ABCDEF", 3), "ABCDEF"},
      {Zentrieren("ABCD", 4), "ABCD"},
      {Zentrieren("ABCDEF", 4), "ABCDEF"},
      {Zentrieren("", 4), "    "},
      {Zentrieren("A", 4), "  A "},   // margin 1.5 -> 2
      {Zentrieren("ABC", 4), "ABC "},  // margin 0.5 -> 0
      {Zentrieren("ABCD", 9), "  ABCD   "},  // 2.5 -> 2
      {Rechts_kuerzen("AB  "), "AB"},
      {Rechts_kuerzen("AB\t"), "AB\t"},
      {Rechts_kuerzen("   "), ""},
      {Links_kuerzen("  AB "), "AB "},
      {Links_kuerzen("    "), ""},
      {Links_kuerzen("\tA"), "\tA"},
  };
  for (const auto& f : faelle) EXPECT_EQ(f.wert, f.erwartet);
  // Margins of 41 and 43 characters in 80 columns: 19.5 -> 20, 18.5 -> 18.
  std::string z41 = Zentrieren(std::string(41, 'x'), 80);
  EXPECT_EQ(z41.find('x'), 20u);
  EXPECT_EQ(z41.size(), 80u);
  std::string z43 = Zentrieren(std::string(43, 'x'), 80);
  EXPECT_EQ(z43.find('x'), 18u);
}

TEST(Text, Gross_und_Kleinschreibung_nach_Codepage_1252) {
  // ä ö ü ß µ ÷ × š œ ž ÿ à þ
  const std::string klein = "abz\xE4\xF6\xFC\xDF\xB5\xF7\xD7\x9A\x9C\x9E\xFF\xE0\xFE 1-[";
  const std::string gross = "ABZ\xC4\xD6\xDC\xDF\xB5\xF7\xD7\x8A\x8C\x8E\x9F\xC0\xDE 1-[";
  EXPECT_EQ(Grossschreibung(klein), gross);
  EXPECT_EQ(Kleinschreibung(gross), "abz\xE4\xF6\xFC\xDF\xB5\xF7\xD7\x9A\x9C\x9E\xFF\xE0\xFE 1-[");
  // Every byte keeps the length and maps back where it has a pair.
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (Gross(c) != c) {
      EXPECT_EQ(Klein(Gross(c)), c) << b;
    }
    if (Klein(c) != c) {
      EXPECT_EQ(Gross(Klein(c)), c) << b;
    }
  }
}

TEST(Text, Grossschreibung_in_jedes_Byte_an_jeder_Stelle) {
  // Names are upper-cased several bytes at a time where they are ASCII:
  // every byte, at every place of a 30-column name, with ASCII and other
  // bytes around it, maps as the single character does.
  for (const char umfeld : {'a', 'Z', ' ', '\xE4'}) {
    for (int b = 0; b < 256; ++b) {
      for (size_t stelle = 0; stelle < 30; ++stelle) {
        std::string name(30, umfeld);
        name[stelle] = static_cast<char>(b);
        char ziel[30];
        Grossschreibung_in(ziel, name);
        for (size_t k = 0; k < 30; ++k)
          ASSERT_EQ(ziel[k], Gross(name[k])) << "byte " << b << " at " << stelle << " column " << k;
      }
    }
  }
}

TEST(Text, Grossschreibung_in_jeder_Laenge_bleibt_in_ihren_Grenzen) {
  // Names shorter than 30 columns are upper-cased too: every length reads
  // only its own bytes (the source has exactly that size on the heap) and
  // writes no byte past its end.
  const std::string muster = "abcdefgh\xE4ijklmnop\xFFqrstuvwxyz{|}~";
  for (size_t laenge = 0; laenge <= 31; ++laenge) {
    SCOPED_TRACE(laenge);
    const auto quelle = std::make_unique<char[]>(laenge + 1);
    for (size_t k = 0; k < laenge; ++k) quelle[k] = muster[k % muster.size()];
    const std::string_view s(quelle.get(), laenge);
    char ziel[40];
    std::memset(ziel, '#', sizeof ziel);
    Grossschreibung_in(ziel, s);
    EXPECT_EQ(std::string_view(ziel, laenge), Grossschreibung(s));
    EXPECT_EQ(std::string(ziel + laenge, sizeof ziel - laenge), std::string(sizeof ziel - laenge, '#'));
  }
}

TEST(Text, Spalten_lesen_nie_ausserhalb) {
  EXPECT_EQ(Copy("ABCDE", 2, 3), "BCD");
  EXPECT_EQ(Copy("ABCDE", 4, 10), "DE");
  EXPECT_EQ(Copy("ABCDE", 6, 1), "");
  EXPECT_EQ(Copy("ABCDE", 0, 2), "AB");
  EXPECT_EQ(Copy("ABCDE", 2, -1), "");
  EXPECT_EQ(Spalte("AB", 2), 'B');
  EXPECT_EQ(Spalte("AB", 3), ' ');
  EXPECT_EQ(Spalte("AB", 0), ' ');
  EXPECT_EQ(Spalten("ABC", 2, 5), "BC  ");
  EXPECT_EQ(Spalten("ABC", 5, 4), "");
  // Columns before the first and past the end are blanks.
  EXPECT_EQ(Spalten("ABC", -1, 2), "  AB");
  EXPECT_EQ(Spalten("ABC", 4, 6), "   ");
  EXPECT_EQ(Spalten("", 1, 2), "  ");
  std::string ziel = "alter Inhalt, lang genug fuer den Speicher";
  Spalten_in(ziel, "ABCDEF", 3, 4);
  EXPECT_EQ(ziel, "CD");
  EXPECT_EQ(Pos("CD", "ABCDCD"), 3);
  EXPECT_EQ(Pos("X", "ABC"), 0);
  EXPECT_EQ(Pos("", "ABC"), 0);
}

TEST(Cp1252, Tabelle_und_Umwandlung) {
  EXPECT_EQ(cp1252_zu_unicode(0x80), 0x20ACu);
  EXPECT_EQ(cp1252_zu_unicode(0xAB), 0xABu);
  EXPECT_EQ(cp1252_zu_unicode(0x9F), 0x178u);
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(cp1252_zu_unicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(unicode_zu_cp1252(static_cast<char32_t>(b)), b);
  }
  // Every byte round-trips through UTF-8.
  std::string alle;
  for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
  EXPECT_EQ(utf8_zu_cp1252(cp1252_zu_utf8(alle)), alle);
  EXPECT_EQ(cp1252_zu_utf8("\xAB\x80"), "\xC2\xAB\xE2\x82\xAC");
  // Characters outside the code page and broken sequences become '?'.
  EXPECT_EQ(utf8_zu_cp1252("a\xE2\x88\x9E" "b"), "a?b");   // infinity sign
  EXPECT_EQ(utf8_zu_cp1252("\xF0\x9F\x98\x80"), "?");       // emoji
  EXPECT_EQ(utf8_zu_cp1252("x\xC3"), "x?");                 // cut sequence
  EXPECT_EQ(unicode_zu_cp1252(0x80), -1);  // U+0080 has no CP1252 byte
}
