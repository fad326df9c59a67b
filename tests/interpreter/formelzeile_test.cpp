/*
 * Runs single M formula lines through TForm5::Formel and checks either the stored target value,
 * certainty and Variablenart, or the error code, caption, Taste 27 and an unchanged target.
 * Further tests cover the clock, module and random functions, and date operands taken from
 * variables. They also cover Formelaufruf running the block of M lines after an H task, and FHR
 * fetching one operand into Operandenwert. Values are compared through Zahlenform, so expected
 * numbers are formatted as stored.
 */
#include <cmath>
#include <set>

#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

using Formelzeile = Lauf_Test;

// One table row: a formula, and either its result or the error it must report.
struct Formelfall {
  const char* formel;  // operation after "M [+X] = "
  double erwartet;     // stored value (when fehler is 0)
  int fehler;          // error code reported, 0 none
};

// The target [+X] in its bracketed, padded form as stored.
const std::string Ziel = Klammer("+X");
// Stored before every case, so a failing case can show that the target kept its value.
const double Vorher = -7777;

TEST_F(Formelzeile, FunctionsAndTheirErrors) {
  // Trig functions work in degrees (SIN 30 gives 0.5). RND sends ties toward zero (3.5 gives 3,
  // -2.5 gives -2) and other values to the nearest. DABE adds days to a yyyymm.dd date (202612.31
  // + 1 gives 202701.01, and 202403.01 - 1 gives the leap day), while DABE with * multiplies
  // plainly. DADI gives the day difference, and its sign flips with +. Results from
  // 999999999999.999 down to -99999999999.999 are stored; one step beyond is error 2.
  const Formelfall faelle[] = {
      {"( (2) + (3) )", 5, 0},
      {"( (2) - (3) )", -1, 0},
      {"( (2) * (3) )", 6, 0},
      {"( (3) / (2) )", 1.5, 0},
      {"( (3) / (0) )", 0, 5},
      {"INT ( (2.7) + (0) )", 2, 0},
      {"INT ( (-2.7) + (0) )", -2, 0},
      {"ABS ( (-3) + (0) )", 3, 0},
      {"SQR ( (4) + (0) )", 2, 0},
      {"SQR ( (0) + (0) )", 0, 0},
      {"SQR ( (-0.001) + (0) )", 0, 5},
      {"RND ( (2.5) + (0) )", 2, 0},
      {"RND ( (3.5) + (0) )", 3, 0},
      {"RND ( (-2.5) + (0) )", -2, 0},
      {"RND ( (25001) / (10000) )", 3, 0},  // literals carry 3 decimals
      {"RND ( (2.7) + (0) )", 3, 0},
      {"RND ( (-2.7) + (0) )", -3, 0},
      {"LOG ( (1) + (0) )", 0, 0},
      {"LOG ( (0) + (0) )", 0, 5},
      {"LOG ( (-1) + (0) )", 0, 5},
      {"FRAC ( (-2.75) + (0) )", -0.75, 0},
      {"SIN ( (30) + (0) )", 0.5, 0},
      {"COS ( (60) + (0) )", 0.5, 0},
      {"TAN ( (45) + (0) )", 1, 0},
      {"TAN ( (90) + (0) )", 0, 2},
      {"ASIN ( (1) + (0) )", 90, 0},
      {"ASIN ( (-1) + (0) )", -90, 0},
      {"ASIN ( (0.5) + (0) )", 30, 0},
      {"ASIN ( (10001) / (10000) )", 0, 5},
      {"ACOS ( (-1) + (0) )", 180, 0},
      {"ACOS ( (1) + (0) )", 0, 0},
      {"ACOS ( (0.5) + (0) )", 60, 0},
      {"ACOS ( (-10001) / (10000) )", 0, 5},
      {"ATAN ( (1) + (0) )", 45, 0},
      {"DATU ( (0) + (0) )", 202601.15, 0},
      {"DATU ( (1) / (0) )", 0, 5},
      {"ZEIT ( (0) + (0) )", 1030.00, 0},
      {"UWLE ( (0) + (0) )", 42, 0},
      {"UWLE ( (1.5) + (0) )", 43.5, 0},
      {"DABE ( (202612.31) + (1) )", 202701.01, 0},
      {"DABE ( (202612.31) - (1) )", 202612.3, 0},
      {"DABE ( (202603.01) - (1) )", 202602.28, 0},
      {"DABE ( (202403.01) - (1) )", 202402.29, 0},
      {"DABE ( (202612.31) * (2) )", 405224.62, 0},
      {"DABE ( (202613.01) + (1) )", 0, 15},
      {"DABE ( (2021.5) + (1) )", 0, 15},
      {"DADI ( (202701.01) - (202612.31) )", 1, 0},
      {"DADI ( (202612.31) + (202701.01) )", -1, 0},
      {"DADI ( (202613.01) - (202612.31) )", 0, 15},
      {"DADI ( (202612.31) - (202613.01) )", 0, 15},
      {"DADI ( (202612.31) / (0) )", 0, 5},
      {"VERS ( (0) + (0) )", 16, 0},
      {"MODU ( (0) + (0) )", 1.1, 0},
      {"( (999999999999.999) + (0) )", 999999999999.999, 0},
      {"( (999999999999) + (1) )", 0, 2},
      {"( (-99999999999.999) + (0) )", -99999999999.999, 0},
      {"( (-99999999999) - (1) )", 0, 2},
  };
  Leerer_Stapel();
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.formel);
    // The target is reset to Vorher with certainty 99 before each case.
    ASSERT_GE(Variable_speichern(Ziel, Zahlenform(Vorher), "99", "02"), 0);
    pf->meldungen.clear();
    Taste = 32;
    // Line index 0 is why errors are captioned "Zeile: 1".
    lauf->Formel(0, 42, P(std::string("M [+X] = ") + f.formel));
    if (f.fehler == 0) {
      // The streamed text is read only when the expectation fails, that is, when a box exists.
      EXPECT_TRUE(pf->meldungen.empty()) << pf->meldungen[0].text;
      EXPECT_EQ(Wert(Ziel), Zahlenform(f.erwartet));
      EXPECT_EQ(Sicherheit(Ziel), 99);
      EXPECT_EQ(Variablenart, 2);
    } else {
      ASSERT_FALSE(pf->meldungen.empty());
      EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 1");
      EXPECT_EQ(Fehler_Code, f.fehler);
      EXPECT_EQ(Taste, 27);
      EXPECT_EQ(Wert(Ziel), Zahlenform(Vorher));
    }
  }
}

TEST_F(Formelzeile, ClockAndModuleAndRandom) {
  Leerer_Stapel();
  pf->jetzt.stunde = 8;
  pf->jetzt.minute = 5;
  pf->jetzt.sekunde = 9;
  pf->jetzt.jahr = 2026;
  pf->jetzt.monat = 12;
  pf->jetzt.tag = 10;
  // ZEIT packs the clock as hhmm.ss: 8:05:09 gives 805.09.
  lauf->Formel(0, 0, P("M [+X] = ZEIT ( (0) + (0) )"));
  EXPECT_EQ(Wert(Ziel), Zahlenform(805.09));
  // DATU packs the date as yyyymm.dd: 2026-12-10 gives 202612.10, shown as 202612.1.
  lauf->Formel(0, 0, P("M [+X] = DATU ( (0) + (0) )"));
  EXPECT_EQ(Wert(Ziel), Zahlenform(202612.1));
  Modulart = 0;
  lauf->Formel(0, 0, P("M [+X] = MODU ( (0) + (0) )"));
  // The table expects 1.1 under Modulart 1; here Modulart 0 gives 0.1.
  EXPECT_EQ(Wert(Ziel), Zahlenform(0.1));
  // ZUFA: in [0, 1), not the same number each time.
  std::set<std::string> gesehen;
  for (int i = 0; i < 20; ++i) {
    lauf->Formel(0, 0, P("M [+X] = ZUFA ( (0) + (0) )"));
    ASSERT_TRUE(Variable_suchen(Ziel));
    EXPECT_GE(Zahlenwert, 0.0);
    EXPECT_LT(Zahlenwert, 1.0);
    gesehen.insert(Variablenwert);
  }
  // More than 10 distinct values among 20 draws shows ZUFA is not constant.
  EXPECT_GT(gesehen.size(), 10u);
  EXPECT_TRUE(pf->meldungen.empty());
}

TEST_F(Formelzeile, DateOperandsFromVariables) {
  Leerer_Stapel();
  Variable_speichern(Klammer("+D1"), Zahlenform(202701.01), "99", "02");
  Variable_speichern(Klammer("+D2"), Zahlenform(202612.01), "99", "02");
  lauf->Formel(0, 0, P("M [+X] = DADI ( [+D1] - [+D2] )"));
  EXPECT_EQ(Wert(Ziel), Zahlenform(31));
  lauf->Formel(0, 0, P("M [+X] = DABE ( [+D2] + (31) )"));
  EXPECT_EQ(Wert(Ziel), Zahlenform(202701.01));
  EXPECT_TRUE(pf->meldungen.empty());
}

TEST_F(Formelzeile, NonFiniteResultIsError2) {
  Leerer_Stapel();
  // A value beyond the checker's range, as a stored text can hold it.
  Variable_speichern(Klammer("+H"), "(1E300)", "99", "02");
  for (const char* formel : {"M [+X] = ( [+H] * [+H] )", "M [+X] = FRAC ( [+H] * [+H] )",
                             "M [+X] = SIN ( [+H] * [+H] )"}) {
    SCOPED_TRACE(formel);
    pf->meldungen.clear();
    lauf->Formel(0, 0, P(formel));
    EXPECT_FALSE(Wert(Ziel));
    ASSERT_FALSE(pf->meldungen.empty());
    EXPECT_EQ(Fehler_Code, 2);
  }
}

TEST_F(Formelzeile, NumericObjectTargetTakesOneValue) {
  Leerer_Stapel();
  lauf->Formel(0, 0, P("M [X] = ( (1) + (0) )"));
  lauf->Formel(1, 0, P("M [X] = ( (2) + (0) )"));
  EXPECT_EQ(Wert(Klammer("X")), Zahlenform(1));
  // Two boxes: the error and the trace question.
  ASSERT_EQ(pf->meldungen.size(), 2u);
  // The target without + takes one value only: the second assignment, at index 1, is error 6 and
  // leaves 1 in place.
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 2");
  EXPECT_EQ(pf->meldungen[0].text, "Variable bzw. Objekt schon belegt");
}

TEST_F(Formelzeile, BraceIndexThatIsNoNumberDoesNotReportTheLine) {
  // [+I] holds a text: the target's index stays unresolved, which is no
  // error of the formula line.
  Leerer_Stapel();
  Variable_speichern(Klammer("+I"), "abc", "99", "02");
  Taste = 32;
  lauf->Formel(0, 0, P("M [+X{+I}] = ( (1) + (2) )"));
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(pf->piepse, 0);
  EXPECT_EQ(Fehler_Code, 0);
  EXPECT_EQ(Taste, 32);
  // The value is stored under the target's literal name with the unresolved index.
  EXPECT_EQ(Wert(Klammer("+X{+I}")), Zahlenform(3));
}

TEST_F(Formelzeile, MissingOperandIsError3AndNothingIsStored) {
  Leerer_Stapel();
  lauf->Formel(0, 0, P("M [+X] = ( [FEHLT] + (1) )"));
  EXPECT_FALSE(Wert(Ziel));
  // The error box plus the trace question; the target is not created.
  ASSERT_EQ(pf->meldungen.size(), 2u);
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  EXPECT_EQ(Taste, 27);
}

TEST_F(Formelzeile, UnknownOperatorIsError5) {
  Leerer_Stapel();
  std::string z = P("M [+X] = ( (1) + (1) )");
  // The test relies on index 48 of this run-form line holding the operator, and overwrites it with
  // an unknown one.
  z[48] = '%';
  lauf->Formel(0, 0, z);
  EXPECT_FALSE(Wert(Ziel));
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].text, "Rechenoperation fehlerhaft");
}

TEST_F(Formelzeile, BlockEndsAtFirstOtherLineAndSkipsTextOperandsSilently) {
  // H task on line 3: its M lines follow; [+T] holds a text.
  Quelle({"K", "K", "H A . x", "M [+A] = ( (1) + (0) )", "M [+B] = ( [+T] + (1) )",
          "M [+C] = ( [+A] + (1) )", "T ende", "M [+D] = ( (1) + (0) )", "K"});
  // As in Leerer_Stapel, the stack starts empty above the loaded program.
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = Letzter_Eintrag;
  Taste = 32;
  Variable_speichern(Klammer("+T"), "ABC", "99", "02");
  // Index 2 is the H line (third source line); Formelaufruf runs the M lines that follow it.
  lauf->Aufgabenfeld[TForm5::Slot_H] = 2;
  lauf->Formelaufruf(0);
  EXPECT_EQ(Wert(Klammer("+A")), Zahlenform(1));
  // [+B] uses the text in [+T], so it is skipped with no box, and the block goes on to [+C].
  EXPECT_FALSE(Wert(Klammer("+B")));
  EXPECT_EQ(Wert(Klammer("+C")), Zahlenform(2));
  // The T line ends the block, so the M line after it never runs.
  EXPECT_FALSE(Wert(Klammer("+D")));
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Fehler_Code, 0);
}

TEST_F(Formelzeile, BlockStopsAtTheFirstError) {
  Quelle({"H A . x", "M [+A] = ( (1) / (0) )", "M [+B] = ( (1) + (0) )", "K"});
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = Letzter_Eintrag;
  Taste = 32;
  lauf->Aufgabenfeld[TForm5::Slot_H] = 0;
  lauf->Formelaufruf(0);
  EXPECT_FALSE(Wert(Klammer("+B")));
  // The division by zero at index 1 stops the block, so [+B] is never stored.
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 2");
}

// FHR(0) reads the operand in Operandentext into Operandenwert and returns whether a number was
// read. A literal is padded to 30 columns like a name.
TEST_F(Formelzeile, OperandFetch) {
  Leerer_Stapel();
  Variable_speichern(Klammer("+N"), Zahlenform(12.5), "99", "02");
  Variable_speichern(Klammer("+LEER"), "", "99", "02");
  struct Fall {
    std::string operand;
    bool gelesen;
    double wert;
    bool fehler3;
  } faelle[] = {
      {Auffuellen(Zahlenform(-3.25), 30), true, -3.25, false},
      {Klammer("+N"), true, 12.5, false},
      {Klammer("+FEHLT"), false, -1, true},   // Operandenwert stays as preset
      {Klammer("+LEER"), false, -1, false},   // a blank value is no number
      {Auffuellen("(abc)", 30), false, -1, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.operand);
    pf->meldungen.clear();
    // The preset -1 shows which cases leave Operandenwert untouched.
    Operandenwert = -1;
    Operandentext = f.operand;
    EXPECT_EQ(lauf->FHR(0), f.gelesen);
    EXPECT_EQ(Operandenwert, f.wert);
    // Only a missing variable shows boxes: error 3 and the trace question.
    EXPECT_EQ(pf->meldungen.size(), f.fehler3 ? 2u : 0u);
    if (f.gelesen) {
      EXPECT_EQ(Fehler_Code, 0);
    }
    if (!f.gelesen && !f.fehler3) {
      // A blank or text value shows nothing, yet still sets Fehler_Code.
      EXPECT_NE(Fehler_Code, 0);
    }
  }
}

}  // namespace
}  // namespace orvek::test
