// The J-line loop and the assignments.
#include "interpreter/aufgaben.h"
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

using Variablenbefehl_Lauf = Variablen_Test;

TEST_F(Variablenbefehl_Lauf, VTaskRunsItsJLinesAndTheRunGoesOn) {
  // A "$" in a literal stands for a blank, so "Hallo$Welt" is stored as "Hallo Welt" and "$(1)" as
  // " (1)".
  V_Laden({"J +A . Hallo$Welt", "J [+X] . (12.5)", "J +B . $(1)"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("+A"), "Hallo Welt");
  // A number in a bracket variable is kept in parentheses with three decimals, right-aligned in 16
  // characters: 12.5 becomes "(          12.500)".
  EXPECT_EQ(Wert(Klammer("+X")), "(          12.500)");
  // A literal that looks like a number stays a text of a text variable.
  EXPECT_EQ(Wert("+B"), " (1)");
  // A plain "." assignment gives certainty 99 and variable kind 2.
  EXPECT_EQ(Sicherheit("+A"), 99);
  ASSERT_TRUE(Variable_suchen("+A"));
  EXPECT_EQ(Variablenart, 2);
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Variablenbefehl_Lauf, BlockOfABTaskRunsItsJLines) {
  // The two J lines stand in the B task's block, each after its own "= (V)" line, and both run
  // before the goal "fertig" is reached.
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . fertig",
          "U A (99) . ja", "B A . ja", "= (V)", "J +A . eins", "= (V)", "J +B . zwei", "K"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("+A"), "eins");
  EXPECT_EQ(Wert("+B"), "zwei");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Variablenbefehl_Lauf, MissingRequiredOperandStopsAtItsLine) {
  // Line 9 fills in a variable that does not exist: error 17 there; line 10
  // never runs and the run ends without the goal.
  V_Laden({"J +A . eins", "J +B \xDC +FEHLT", "J +C . drei"});
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 9");
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  // The title counts from 1 and Editorposition from 0, so the second J line gives 9 there and 8
  // here.
  EXPECT_EQ(Editorposition, 8);
  EXPECT_EQ(Wert("+A"), "eins");
  EXPECT_FALSE(Wert("+B"));
  EXPECT_FALSE(Wert("+C"));
  // Taste 27 marks the run as stopped, which is why no goal result appears.
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(Ergebnisse().empty());
}

TEST_F(Variablenbefehl_Lauf, UnknownOperationDoesNothingAndTheNextLineRuns) {
  // Column 39 "#": no operation uses it.
  V_Laden({"J +A . eins", J_roh("+B", '#', "zwei"), "J +C . drei"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("+A"), "eins");
  // The line with the unknown operation creates no variable at all.
  EXPECT_FALSE(Wert("+B"));
  EXPECT_EQ(Wert("+C"), "drei");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Variablenbefehl_Lauf, ErrorThreeDoesNotStopTheLoop) {
  // "C" with a missing bracket variable: error 3 at line 9, line 10 runs,
  // the run ends after the task.
  V_Laden({"J +A . eins", "J +A C [+FEHLT]", "J +C . drei"});
  Starten();
  ASSERT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung in Zeile: 9"});
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  EXPECT_EQ(Wert("+C"), "drei");
  // The line still reports error 3 while leaving +A with certainty 0.
  EXPECT_EQ(Sicherheit("+A"), 0);
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(Ergebnisse().empty());
}

TEST_F(Variablenbefehl_Lauf, FullStackIsErrorTwentyFourAndEndsTheTask) {
  // Three program lines in an array of seven records: four entries fill it.
  Quelle({"V A . ja", "J +NEU . x", "J +F1 . ersetzt", "K"}, 4);
  // Program end and variable base both sit at the last program record, so every stored variable
  // goes above the program.
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = Letzter_Eintrag;
  // Each store advances Letzter_Eintrag, and the loop ends once it reaches Feldgroesse - 1, so no
  // free record is left for +NEU.
  for (int k = 1; Letzter_Eintrag + 1 < Feldgroesse; ++k)
    ASSERT_GE(Variable_speichern("+F" + std::to_string(k), "alt", "99", "02"), 0);
  Taste = 32;
  // Slot 0 is the "V A . ja" task, whose J lines follow it.
  lauf->Aufgabenfeld[TForm5::Slot_V] = 0;
  Variablenbefehl(*lauf);
  ASSERT_EQ(Titel(), std::vector<std::string>{"Wissensbasis zu gro\xDF"});
  EXPECT_EQ(Taste, 27);
  EXPECT_FALSE(Wert("+NEU"));
  // The task ended at line 2: line 3 would have fitted, but never ran.
  EXPECT_EQ(Wert("+F1"), "alt");
}

// ---- assignments ----

TEST_F(Variablenbefehl_Lauf, IndirectStoreAndLoad) {
  // The J lines count from 8 in the error titles. ">" stores the first variable's value under the
  // name held in the second, with the name upper-cased, and a numeric target keeps only a number
  // (0 for "abc"; 1E40 is an error). "<" loads the value of the variable named by the first into
  // the second, or the name itself when no such variable exists.
  Faelle_pruefen({
      {"StoreIntoBracketNameLowerCase",
       {"J +W . 12.5", J_roh("+N", '.', "[+zahl]"), "J +W > +N"},
       Klammer("+ZAHL"), "(          12.500)", {}},
      {"StoreKeepsParenthesisedNumber",
       {J_roh("+W", '.', "(-3)"), J_roh("+N", '.', "[+zahl]"), "J +W > +N"},
       Klammer("+ZAHL"), "(          -3.000)", {}},
      {"StoreNoNumberGivesZero",
       {"J +W . abc", J_roh("+N", '.', "[+zahl]"), "J +W > +N"},
       Klammer("+ZAHL"), "(           0.000)", {}},
      {"StoreOutOfRangeIsErrorTwo",
       {"J +W . 1E40", J_roh("+N", '.', "[+zahl]"), "J +W > +N"},
       Klammer("+ZAHL"), std::nullopt, {"Fehlermeldung in Zeile: 10"}},
      {"StoreUnderPlainNameUpperCased",
       {"J +W . Wert", "J +N . ergebnis", "J +W > +N"},
       "ERGEBNIS", "Wert", {}},
      {"StoreIntoTextVariable",
       {"J +W . Wert", "J +N . +ziel", "J +W > +N"},
       "+ZIEL", "Wert", {}},
      {"StoreMissingNameVariableIsErrorSeventeen",
       {"J +W . Wert", "J +W > +FEHLT"},
       Auffuellen("", 30), std::nullopt, {"Fehlermeldung in Zeile: 9"}},
      {"StoreUnderBlankNameIsErrorSeventeen",
       {"J +W . Wert", "J +N . $", "J +W > +N"},
       Auffuellen("", 30), std::nullopt, {"Fehlermeldung in Zeile: 10"}},
      {"LoadValueOfNamedVariable",
       {"J +Q . Inhalt", "J +N . +q", "J +N < +R"},
       "+R", "Inhalt", {}},
      {"LoadBracketNameFindsItsEntry",
       {"J [+ZAHL] . (7)", J_roh("+N", '.', "[+zahl]"), "J +N < +R"},
       "+R", "(           7.000)", {}},
      {"LoadMissingVariableGivesItsName",
       {"J +N . gibtsnicht", "J +N < +R"},
       "+R", "GIBTSNICHT", {}},
      {"LoadMissingAIsErrorSeventeen",
       {"J +FEHLT < +R"},
       "+R", std::nullopt, {"Fehlermeldung in Zeile: 8"}},
  });
}

TEST_F(Variablenbefehl_Lauf, IndirectStoreNeverWritesABlankName) {
  for (const char* name_zeile : {"J +N . $", "J +N . x"}) {
    SCOPED_TRACE(name_zeile);
    SetUp();
    // "x": +N exists, but the line names +FEHLT.
    const bool leer = name_zeile[7] == '$';
    V_Laden({"J +W . Wert", name_zeile, leer ? "J +W > +N" : "J +W > +FEHLT"});
    Starten();
    EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung in Zeile: 10"});
    const auto namen = Stapelnamen();
    // Neither failing case leaves a stack entry with an empty name.
    EXPECT_EQ(std::count(namen.begin(), namen.end(), ""), 0);
    EXPECT_EQ(pf->piepse, 1);  // the error's beep only
  }
}

TEST_F(Variablenbefehl_Lauf, PlaceholdersAndFormulaTexts) {
  // "\xDC" replaces a "[name[" placeholder with that variable's value, so "Hallo$[+N[!" becomes
  // "Hallo Welt!". "P" evaluates a text that begins with "=", gives "FEHLER" when evaluation
  // fails, and copies any other text unchanged.
  Faelle_pruefen({
      {"Placeholder", {"J +N . Welt", "J +B . Hallo$[+N[!", "J +A \xDC +B"}, "+A", "Hallo Welt!"},
      {"PlaceholderMissingB", {"J +A \xDC +FEHLT"}, "+A", std::nullopt, {"Fehlermeldung in Zeile: 8"}},
      {"Formula", {"J +B . =2*(3+4)", "J +A P +B"}, "+A", "          14.000"},
      {"FormulaError", {"J +B . =1/0", "J +A P +B"}, "+A", "FEHLER"},
      {"NoFormula", {"J +B . Hallo", "J +A P +B"}, "+A", "Hallo"},
      {"FormulaMissingB", {"J +A P +FEHLT"}, "+A", std::nullopt, {"Fehlermeldung in Zeile: 8"}},
  });
}

TEST_F(Variablenbefehl_Lauf, SetCertainty) {
  struct Fall {
    const char* name;
    std::vector<std::string> j;
    int sicherheit;  // of +A afterwards, -1 missing
  };
  // The certainty is cut to an integer (85.7 gives 85, 99.999 gives 99), and anything from 100 up
  // or below 0 gives 0. 4294967350 also gives 0, rather than the 54 it would leave after wrapping
  // past 2^32.
  const Fall faelle[] = {
      {"Number", {"J +A . x", "J +A C (85.7)"}, 85},
      {"JustBelowHundred", {"J +A . x", "J +A C (99.999)"}, 99},
      {"Hundred", {"J +A . x", "J +A C (100)"}, 0},
      {"Large", {"J +A . x", "J +A C (150)"}, 0},
      {"Negative", {"J +A . x", "J +A C (-5)"}, 0},
      {"HugeDoesNotWrap", {"J +A . x", "J +A C (4294967350)"}, 0},
      {"BracketName", {"J [+S] . (42)", "J +A . x", "J +A C [+S]"}, 42},
      {"TextName", {"J +S . $42.9", "J +A . x", "J +A C +S"}, 42},
      {"TextNameNoNumber", {"J +S . abc", "J +A . x", "J +A C +S"}, 0},
      {"TextNameMissing", {"J +A . x", "J +A C +FEHLT"}, 0},
      {"MissingA", {"J +FEHLT C (50)"}, -1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    V_neu_starten(f.j);
    EXPECT_TRUE(pf->meldungen.empty());
    // Only the MissingA case has a single J line, and it checks that +FEHLT was not created.
    EXPECT_EQ(Sicherheit(f.j.size() > 1 ? "+A" : "+FEHLT"), f.sicherheit);
    if (f.sicherheit >= 0) {
      EXPECT_EQ(Wert("+A"), "x");  // the value stays
    }
  }
  // A long text keeps all its parts.
  V_neu_starten({"J ++L - abcdefghijklmnopqrstuvwxyzABCD", "J ++L - efg", "J ++L C (33)"});
  EXPECT_EQ(Wert("++L"), "abcdefghijklmnopqrstuvwxyzABCDefg");
  EXPECT_EQ(Sicherheit("++L"), 33);
}

TEST_F(Variablenbefehl_Lauf, IndirectStoreBeepsAfterEachLine) {
  V_Laden({"J +W . x", "J +N . +ziel", "J +W > +N", "J +W > +N"});
  Starten();
  // Each ">" line beeps once, so two store lines give two beeps.
  EXPECT_EQ(pf->piepse, 2);
  // "<" with a name that does not exist stores the name blank-filled to 30.
  V_neu_starten({"J +N . nix", "J +N < ++R"});
  ASSERT_TRUE(Variable_suchen("++R"));
  EXPECT_EQ(Variablenwert, Auffuellen("NIX", 30));
}

}  // namespace
}  // namespace orvek::test
