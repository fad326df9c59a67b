/*
 * Tests two text comparisons. Enthalten is a substring test that ignores case by the CP1252 table
 * and ignores the searched text's trailing blanks. Aehnlichkeit is a percentage that weights a
 * pair comparison and a length comparison by two bracket number variables in a prepared knowledge
 * base.
 */
#include "store/vergleich.h"

#include <gtest/gtest.h>

#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

TEST(Enthalten, Faelle) {
  const std::string liste = "ABS,SIN,COS,TAN,ARCTAN,LN,EXP,SQRT,SQR,INT,FRAC,RND";
  struct Fall {
    std::string a, b;
    bool ergebnis;
  };
  // An empty or all-blank searched text is found in any list, but never in an empty or blank one.
  const Fall faelle[] = {
      {"sin", liste, true},
      {"IN", liste, true},
      {",", liste, true},
      {"", liste, true},
      {"   ", liste, true},
      {"abc", "", false},
      {"", "", false},
      {"", "   ", false},
      {"abc  ", "xxABCxx", true},   // trailing blanks do not count
      {" abc", "xxABCxx", false},   // leading ones do
      {"ABCD", "ABC", false},
      {"xx", "axbxx", true},
      {"\xE4", "X\xC4Y", true},     // CP1252 case mapping
      {"LOG", liste, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE("'" + f.a + "' in '" + f.b + "'");
    EXPECT_EQ(Enthalten(f.a, f.b), f.ergebnis);
  }
}

namespace {
class Aehnlichkeit_Test : public Wb_Test {
 protected:
  void SetUp() override {
    Wb_Test::SetUp();
    Lauf_vorbereiten();
  }
  // A negative weight stores nothing, so that variable is missing.
  static void Gewichte(double w1, double w2) {
    if (w1 >= 0) Variable_speichern(Auffuellen("[+SYSTEM_VAR_0001]", 30), Zahlenform(w1), "99", "02");
    if (w2 >= 0) Variable_speichern(Auffuellen("[+SYSTEM_VAR_0002]", 30), Zahlenform(w2), "99", "02");
  }
};
}  // namespace

TEST_F(Aehnlichkeit_Test, Faelle) {
  struct Fall {
    const char* titel;
    std::string a, b;
    double w1, w2;  // negative: variable missing
    double ergebnis;
  };
  const std::string lang(300, 'q');
  // The cases expect 0 for a missing weight, for weights summing past 100 (70+40) or for an empty
  // or blank text. For equal lengths the order matters (100 against 50), but MEIER and MAIERHOF
  // give 60 either way.
  const Fall faelle[] = {
      {"Meier/Maier", "Meier", "Maier", 50, 50, 80},
      {"gleiche Texte", "Haus", "haus  ", 70, 30, 100},
      {"Gewichte ueber 100", "Haus", "Haus", 70, 40, 0},
      {"Gewichte 57 und 43", "Haus", "Haus", 57, 43, 100},
      {"erstes Gewicht fehlt", "Haus", "Haus", -1, 30, 0},
      {"zweites Gewicht fehlt", "Haus", "Haus", 70, -1, 0},
      {"ein Zeichen: nur die Laenge", "A", "ABCD", 0, 100, 25},
      {"ein Zeichen mit Paargewicht", "A", "ABCD", 100, 0, 0},
      {"leerer Text", "", "Haus", 50, 50, 0},
      {"Text aus Blanks", "Haus", "    ", 50, 50, 0},
      {"kuerzerer Text zuerst", "MEIER", "MAIERHOF", 100, 0, 60},
      {"kuerzerer Text zuletzt", "MAIERHOF", "MEIER", 100, 0, 60},
      {"gleich lang: Paare des ersten", "ABAB", "ABXY", 100, 0, 100},
      {"gleich lang: umgekehrt", "ABXY", "ABAB", 100, 0, 50},
      {"lange Texte, gleich", lang, lang, 100, 0, 100},
      {"lange Texte, am Ende verschieden", lang + "XY", lang + "ZW", 100, 0, 100.0 * 300 / 302},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    // Resets the stack so weights stored by the previous case cannot remain.
    Eintraege_kuerzen(Variablen_Basis + 1);
    Gewichte(f.w1, f.w2);
    EXPECT_NEAR(Aehnlichkeit(f.a, f.b), f.ergebnis, 1e-9);
  }
}
