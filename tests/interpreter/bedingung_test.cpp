/*
 * Tests how a single condition is evaluated and how a condition line is split into its fields.
 * Both tests work through shared global fields. The first test stores variables on an empty stack.
 * For each case it sets Suchname, Operatorzeichen and Suchwert, calls Suchen, and reads
 * Such_Ergebnis and Treffersicherheit. The second test fills lauf->Text, calls FH and checks the
 * split fields.
 */
#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

using Bedingung = Lauf_Test;

TEST_F(Bedingung, ConditionTestResults) {
  Leerer_Stapel();
  Zielname = Auffuellen("ZIEL", 30);
  auto speichern = [](const std::string& n, const std::string& w, const char* s) {
    ASSERT_GE(Variable_speichern(n, w, s, "01"), 0);
  };
  speichern(Klammer("N"), Zahlenform(5), "40");
  speichern(Klammer("SIEBEN"), Zahlenform(7), "99");
  speichern(Auffuellen("FARBE", 30), "rot", "70");
  speichern(Auffuellen("ANTWORT", 30), "YES", "99");
  speichern(Auffuellen("ANTWORT", 30), "NO", "60");
  speichern(Auffuellen("ZIEL", 30), "A", "50");

  struct Fall {
    const char* name;
    const char* op;
    std::string wert;
    const char* ergebnis;
    int sicherheit;
  } faelle[] = {
      {"FEHLT", ".", "x", "0", 0},
      {"[N]", "\xAB", Zahlenform(5), "2", 40},
      {"[N]", "<", Zahlenform(5), "1", 0},
      {"[N]", "=", Zahlenform(5), "2", 40},
      {"[N]", ">", Klammer("SIEBEN"), "1", 0},
      {"[N]", "<", Klammer("SIEBEN"), "2", 40},  // the certainty of N, not of SIEBEN
      {"[N]", "\xBB", Zahlenform(4.999), "2", 40},
      {"[N]", "?", Zahlenform(5), "1", 0},  // an unknown operator never holds
      {"FARBE", ".", "ROT", "1", 0},
      {"FARBE", ".", "rot", "2", 70},
      {"FARBE", "|", "rot", "1", 0},
      {"FARBE", "=", "nichtda", "1", 0},
      {"FARBE", "#", "nichtda", "1", 0},
      {"ANTWORT", ".", "YES", "1", 0},  // only the newest value counts
      {"ANTWORT", ".", "NO", "2", 60},
      {"ZIEL", ".", "B", "0", 0},  // a goal value that fails counts as none
      {"ZIEL", ".", "A", "2", 50},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.name) + " " + f.op + " " + f.wert);
    // Bracketed names lose their brackets and go through Klammer, as "[N]" becomes Klammer("N").
    // Other names are padded to 30 like the stored ones.
    Suchname = f.name[0] == '[' ? Klammer(std::string(f.name).substr(1, std::string(f.name).size() - 2))
                                : Auffuellen(f.name, 30);
    Operatorzeichen = f.op;
    Suchwert = Auffuellen(f.wert, 30);
    // Reset before each case so that a certainty left from the previous case cannot satisfy the
    // check below.
    Treffersicherheit = 0;
    lauf->Suchen(false, 9);
    EXPECT_EQ(Such_Ergebnis, f.ergebnis);
    // Certainty is compared only for "2", the holding result. A "0" or "1" leaves it unchecked.
    if (Such_Ergebnis == "2") {
      EXPECT_EQ(Treffersicherheit, f.sicherheit);
    }
  }
  // No case may raise a message, not even the missing variable or the unknown operator.
  EXPECT_TRUE(pf->meldungen.empty());
}

TEST_F(Bedingung, LineSplitter) {
  Leerer_Stapel();
  // Expected split: name [PREIS], weight 42 in Zahlenfeld and Gewicht, operator "<", and the
  // number form of 100 padded to 30.
  lauf->Text = P("U [PREIS] (42) < (100)");
  lauf->FH();
  EXPECT_EQ(lauf->Text, Klammer("PREIS"));
  EXPECT_EQ(Zahlenfeld, "42");
  EXPECT_EQ(Gewicht, 42);
  EXPECT_EQ(Operatorzeichen, "<");
  EXPECT_EQ(Wertfeld, Auffuellen(Zahlenform(100), 30));
  EXPECT_EQ(Fehler_Code, 0);
  // A weight that is no number reads as 0.
  lauf->Text = Roh("U A                              (x1) . b");
  lauf->FH();
  EXPECT_EQ(Gewicht, 0);
  EXPECT_NE(Fehler_Code, 0);
}

}  // namespace
}  // namespace orvek::test
