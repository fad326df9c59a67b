#include <gtest/gtest.h>

#include "store/globale.h"
#include "store/platzhalter.h"
#include "store/variablen.h"
#include "store/zahl.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

namespace {
class Platzhalter_Test : public Wb_Test {
 protected:
  void SetUp() override {
    Wb_Test::SetUp();
    Lauf_vorbereiten();
    auto speichern = [](const std::string& name, const std::string& wert) {
      ASSERT_GE(Variable_speichern(Auffuellen(name, 30), wert, "99", "02"), 0);
    };
    speichern("P", "12");
    speichern("LANG", "ABCDEFGHIJ");
    speichern("[X", "Q");
    speichern("+A{3}", "DREI");
    speichern("[+I              ]", Zahlenform(3));
    speichern("++TEXT", std::string(30, 'a') + "bc");
    speichern("MITTE", "M");
  }
};
}  // namespace

TEST_F(Platzhalter_Test, Einsetzen) {
  struct Fall {
    const char* text;
    std::string ergebnis;
  };
  const Fall faelle[] = {
      {"Preis: [P[ Euro", "Preis: 12  Euro"},
      {"Preis: [p[ Euro", "Preis: 12  Euro"},          // lookup is case-free
      {"Preis: [Q[ Euro", "Preis: [Q[ Euro"},          // missing: unchanged
      {"[A]", "[A]"},                                   // not a placeholder
      {"[[X[", "Q   "},                                 // "[[" does not close
      {"[LANG[", "ABCDEF"},                             // value cut to the field
      {"[P    [!", "12     !"},                          // blanks widen the field
      {"[ P[", "[ P["},                                 // a leading blank is part of the name
      {"[X [P[", "[X 12 "},                             // failed attempt, then a later one
      {"[P]x[P[", "[P]x12 "},                           // "]" ends the attempt
      {"[P", "[P"},                                     // end of the text
      {"[+A{+I}[", "DREI    "},                         // brace index resolved
      {"[++TEXT[", "aaaaaaaa"},
      {"<[++TEXT                                  [>",
       "<" + std::string(30, 'a') + "bc" + std::string(10, ' ') + ">"},  // long text joined
      {"[P[[MITTE[", "12 M      "},
      {"", ""},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(Variablen_einsetzen(f.text), f.ergebnis);
  }
}

TEST_F(Platzhalter_Test, Text_aus_dem_Variablenwert_selbst) {
  // The text to fill in may be the value of the last lookup, which the
  // lookups of the placeholders overwrite.
  ASSERT_GE(Variable_speichern(Auffuellen("+VORLAGE", 30), "Preis: [P[ Euro", "99", "02"), 0);
  ASSERT_TRUE(Variable_suchen("+VORLAGE"));
  EXPECT_EQ(Variablen_einsetzen(Variablenwert), Auffuellen("Preis: 12  Euro", 30));
}
