// Variable commands: text operations.
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

using Textoperationen = Variablen_Test;

// Numeric variables the cases read back. Leer holds the blank count, and S1 and S2 take the
// position and count or receive a result.
const std::string Leer = Klammer("+LEERZEICHEN");
const std::string S1 = Klammer("+SYSTEM_VAR_0001");
const std::string S2 = Klammer("+SYSTEM_VAR_0002");

TEST_F(Textoperationen, AppendWithBlankCount) {
  // In the first case, one blank before the first append gives "Guten Tag". The count is then 0,
  // so the second append adds "Tag" without a blank. Further cases: 2.5 rounds to 2, and -3 adds
  // none. Trailing literal blanks go when the next append comes. A text target stops at 30
  // columns, so 20 plus 16 characters keep 30.
  Faelle_pruefen({
      {"OneBlankThenNone",
       {"J [+LEERZEICHEN] . (1)", "J ++A . Guten", "J +B . Tag", "J ++A + +B", "J ++A + +B"},
       "++A", "Guten TagTag"},
      {"CountIsSetBackToZero",
       {"J [+LEERZEICHEN] . (1)", "J ++A . Guten", "J +B . Tag", "J ++A + +B"},
       Leer, "(           0.000)"},
      {"CountRoundsHalvesToEven",
       {"J [+LEERZEICHEN] . (2.5)", "J ++A . a", "J ++A - b"},
       "++A", "a  b"},
      {"NegativeCountIsNone",
       {"J [+LEERZEICHEN] . (-3)", "J ++A . a", "J ++A - b"},
       "++A", "ab"},
      {"NewTargetGetsTheBlanksFirst",
       {"J [+LEERZEICHEN] . (2)", "J +B . Tag", "J ++N + +B"},
       "++N", "  Tag"},
      {"ReturnInAnyCaseAppendsALineBreak",
       {"J +R . <return>", "J ++A . x", "J ++A + +R", "J ++A - y"},
       "++A", "x\r\ny"},
      {"LiteralReturn",
       {"J ++A . x", "J ++A - <RETURN>"},
       "++A", "x\r\n"},
      {"LiteralKeepsItsTrailingBlanksUntilTheNextAppend",
       {"J ++A . x", "J ++A - y$$", "J +B . z", "J ++A + +B"},
       "++A", "xyz"},
      {"LiteralNumberAsTheCheckerWroteIt",
       {"J ++A . x", "J ++A - (2)"},
       "++A", "x(           2.000)"},
      {"TextTargetKeepsThirtyColumns",
       {"J +A . 12345678901234567890", "J +A - abcdefghijklmnop"},
       "+A", "12345678901234567890abcdefghij"},
      {"MissingBIsErrorSeventeenAfterTheCountIsReset",
       {"J [+LEERZEICHEN] . (4)", "J ++A + +FEHLT"},
       Leer, "(           0.000)", {"Fehlermeldung in Zeile: 9"}},
  });
}

TEST_F(Textoperationen, HugeBlankCountsStayBounded) {
  // Counts far beyond any text length must neither grow the value nor stop the run, except by the
  // stack error in the last case.
  Faelle_pruefen({
      // A text target cannot hold more than 30 columns.
      {"TextTarget",
       {"J [+LEERZEICHEN] . (99999999999)", "J +A . ab", "J +B . cd", "J +A + +B"},
       "+A", "ab"},
      // Blanks with nothing after them vanish from a long text.
      {"LongTextTargetTrailingBlanks",
       {"J [+LEERZEICHEN] . (99999999999)", "J ++A . ab", "J ++A - $"},
       "++A", "ab"},
      // A long text larger than the stack can hold: error 24, A unchanged.
      {"LongTextTargetTooLarge",
       {"J [+LEERZEICHEN] . (99999999999)", "J ++A . ab", "J +B . cd", "J ++A + +B"},
       "++A", "ab", {"Wissensbasis zu gro\xDF"}},
  });
}

TEST_F(Textoperationen, LongTextGrowsUntilTheStackIsFull) {
  // Each line doubles the text; an array of 2 * 15 + 1 records holds 13
  // parts above the program and the run's own entries, so the fourth
  // doubling (16 parts) fails at line 12.
  std::vector<std::string> j = {"J ++A . abcdefghijklmnopqrstuvwxyzABCD"};
  for (int k = 0; k < 6; ++k) j.push_back("J ++A + ++A");
  V_Laden(j, 15);
  Starten();
  ASSERT_EQ(Titel(), std::vector<std::string>{"Wissensbasis zu gro\xDF"});
  EXPECT_EQ(Editorposition, 11);
  const auto a = Wert("++A");
  ASSERT_TRUE(a);
  // 30 characters doubled three times: 240. ++A keeps the value it had before the failing line.
  EXPECT_EQ(a->size(), 240u);
  // The run stopped, so the goal was never reached.
  EXPECT_TRUE(Ergebnisse().empty());
}

TEST_F(Textoperationen, CaseLengthAndContainment) {
  Faelle_pruefen({
      {"UpperCaseWithUmlauts", {"J +B . \xE4rger$\xDF", "J +A G +B"}, "+A", "\xC4RGER \xDF"},
      {"LowerCase", {"J +B . \xC4RGER$Hund", "J +A K +B"}, "+A", "\xE4rger hund"},
      {"CaseMissingB", {"J +A K +FEHLT"}, "+A", std::nullopt, {"Fehlermeldung in Zeile: 8"}},
      {"LengthOfLongText",
       {"J ++T - abcdefghijklmnopqrstuvwxyzABCD", "J ++T - abcdefghijklmnopqrstuvwxyzABCD",
        "J ++T - abcdefghijklmno", "J [+N] L ++T"},
       Klammer("+N"), "(          75.000)"},
      {"LengthOfBlankText", {"J +E . $", "J [+N] L +E"}, Klammer("+N"), "(           0.000)"},
      {"LengthMissingB", {"J [+N] L +FEHLT"}, Klammer("+N"), std::nullopt,
       {"Fehlermeldung in Zeile: 8"}},
      {"Contained", {"J +A . hund", "J +B . Der$Hund$bellt", "J +A B +B"}, S1,
       "(           1.000)"},
      {"NotContained", {"J +A . katze", "J +B . Der$Hund$bellt", "J +A B +B"}, S1,
       "(           0.000)"},
      {"ContainmentMissingA", {"J +B . x", "J +FEHLT B +B"}, S1, std::nullopt,
       {"Fehlermeldung in Zeile: 9"}},
      {"Similarity",
       {"J [+SYSTEM_VAR_0001] . (50)", "J [+SYSTEM_VAR_0002] . (50)", "J +A . Hund",
        "J +B . hund", "J +A A +B"},
       Klammer("+AEHNLICH"), "(         100.000)"},
      {"SimilarityMissingB", {"J +A . x", "J +A A +FEHLT"}, Klammer("+AEHNLICH"), std::nullopt,
       {"Fehlermeldung in Zeile: 9"}},
  });
}

TEST_F(Textoperationen, PartOfATextOrANumber) {
  // Builds the B line, then the position in S1 and the count in S2.
  auto teil = [](const char* b, const char* p, const char* n) {
    return std::vector<std::string>{b, std::string("J [+SYSTEM_VAR_0001] . (") + p + ")",
                                    std::string("J [+SYSTEM_VAR_0002] . (") + n + ")"};
  };
  // Appends the operation line to the lines from teil.
  auto mit = [](std::vector<std::string> v, const char* letzte) {
    v.push_back(letzte);
    return v;
  };
  const char* text = "J +B . Expertensystem";
  const char* zahl = "J [+Z] . (1234.567)";
  // For a text, S1 is the 1-based start and S2 the count: 3 and 4 on "Expertensystem" give "pert",
  // and 12 and 9 leave only "tem". For a number, S1 is the total width and S2 the number of
  // decimals, at most 3. Digits are cut, not rounded, and dropped from the left: 1234.567 with
  // width 2 and no decimals gives "34". A width of 99 yields 16 characters.
  Faelle_pruefen({
      {"TextFromThree", mit(teil(text, "3", "4"), "J +A S +B"), "+A", "pert"},
      {"PositionZeroCountsAsOne", mit(teil(text, "0", "4"), "J +A S +B"), "+A", "Expe"},
      {"PositionBehindTheText", mit(teil(text, "20", "4"), "J +A S +B"), "+A", ""},
      {"FewerAtTheEnd", mit(teil(text, "12", "9"), "J +A S +B"), "+A", "tem"},
      {"HugeCountsClamp", mit(teil(text, "1", "99999999999"), "J +A S +B"), "+A",
       "Expertensystem"},
      {"HugePosition", mit(teil(text, "99999999999", "99999999999"), "J +A S +B"), "+A", ""},
      {"NumberOneDecimal", mit(teil(zahl, "6", "1"), "J +A S [+Z]"), "+A", "1234.5"},
      {"NumberNoDecimalsCutsLeadingDigits", mit(teil(zahl, "2", "0"), "J +A S [+Z]"), "+A",
       "34"},
      {"NumberDecimalsAtMostThree", mit(teil(zahl, "99", "5"), "J +A S [+Z]"), "+A",
       "        1234.567"},
      {"NumberDecimalsCutNotRounded", mit(teil(zahl, "7", "2"), "J +A S [+Z]"), "+A",
       "1234.56"},
      {"MissingB", {"J +A S +FEHLT"}, "+A", std::nullopt, {"Fehlermeldung in Zeile: 8"}},
  });
}

}  // namespace
}  // namespace orvek::test
