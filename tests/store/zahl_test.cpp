/*
 * Tests of the number helpers. Zahl_lesen returns 0 on success or the 1-based position where
 * reading failed, and leaves 0 in its output on failure. Zahl_schreiben formats with a minimum
 * width and a fixed number of decimals, rounding exact ties away from zero. Zahlenform wraps that
 * format in an 18-column field that Zahl_lesen can read back. The rounding helpers round halves to
 * even, clamp at the int64 limits, and split a value into its whole and fraction parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/zahl.h"

using namespace orvek;

TEST(Zahl, Lesen_gelingt) {
  struct Fall {
    const char* text;
    double wert;
  };
  // Leading blanks, a sign, a bare "1." or ".5", and an exponent are all accepted. An underflow
  // such as 1e-400 reads as 0 and still counts as success.
  const Fall faelle[] = {
      {"12", 12},       {"  12.5", 12.5}, {"-3", -3},       {"+4.25", 4.25},
      {"1.", 1},        {".5", 0.5},      {"1E3", 1000},    {"2.5e-2", 0.025},
      {"-1.5E+2", -150}, {"0", 0},        {"000123", 123},  {"1e-400", 0},
  };
  for (const auto& f : faelle) {
    // The start value -99 shows that a successful read overwrites the output.
    double x = -99;
    EXPECT_EQ(Zahl_lesen(f.text, x), 0) << f.text;
    EXPECT_DOUBLE_EQ(x, f.wert) << f.text;
  }
}

TEST(Zahl, Lesen_scheitert_mit_Position) {
  struct Fall {
    const char* text;
    int position;
  };
  // The position is 1-based. An empty or all-blank text reports one past its end ("   " gives 4),
  // and a trailing blank fails at its own column ("12 " gives 3). Overflow reports the column
  // where the number starts: "  -1e999" gives 3.
  const Fall faelle[] = {
      {"", 1},        {"   ", 4},     {"abc", 1},     {"12a", 3},    {"12 ", 3},
      {" 1 2", 3},    {"1,5", 2},     {"1E", 3},      {"1E+", 4},    {"-", 2},
      {".", 1},       {"inf", 1},     {"nan", 1},     {"0x10", 2},   {"1.2.3", 4},
      {"(12)", 1},    {"1e400", 1},   {"  -1e999", 3}, {"+-1", 2},
  };
  for (const auto& f : faelle) {
    // The start value 7 shows that a failed read resets the output to 0.
    double x = 7;
    EXPECT_EQ(Zahl_lesen(f.text, x), f.position) << f.text;
    EXPECT_EQ(x, 0.0) << f.text;
  }
}

TEST(Zahl, Schreiben_mit_Breite_und_Stellen) {
  struct Fall {
    double x;
    int breite, stellen;
    const char* text;
  };
  // The width is a minimum that pads on the left and never cuts. Exact binary ties round away from
  // zero (0.0625 gives 0.063). A negative value that rounds to zero prints without a sign. 1.0005
  // is stored just below the tie, so it gives 1.000.
  const Fall faelle[] = {
      {1.5, 16, 3, "           1.500"},
      {-2, 8, 3, "  -2.000"},
      {0.0625, 0, 3, "0.063"},     // exact tie: away from zero
      {-0.0625, 0, 3, "-0.063"},
      {0.1875, 0, 3, "0.188"},
      {2.5, 0, 0, "3"},
      {0.0004, 0, 3, "0.000"},
      {-0.0004, 0, 3, "0.000"},    // no "-0.000"
      {-0.0, 0, 3, "0.000"},
      {1.0005, 0, 3, "1.000"},     // 1.0005 is below the tie in binary
      {123456789012.5, 0, 1, "123456789012.5"},
      {12, 3, 0, " 12"},
      {1234, 2, 0, "1234"},        // never cut
  };
  for (const auto& f : faelle)
    EXPECT_EQ(Zahl_schreiben(f.x, f.breite, f.stellen), f.text) << f.x;
  // Infinity prints as the text INF.
  EXPECT_EQ(Zahl_schreiben(std::numeric_limits<double>::infinity(), 0, 3), "INF");
}

TEST(Zahl, Zahlenform_hat_18_Spalten) {
  // The field is a parenthesis, 16 columns with 3 decimals, and a parenthesis. -0.0 shows no sign.
  EXPECT_EQ(Zahlenform(1.5), "(           1.500)");
  EXPECT_EQ(Zahlenform(-0.0), "(           0.000)");
  EXPECT_EQ(Zahlenform(-123456789.125), "(  -123456789.125)");
  EXPECT_EQ(Zahlenform(1.5).size(), 18u);
  double x = 0;
  // The number inside the field reads back.
  EXPECT_EQ(Zahl_lesen(Zahlenform(42.25).substr(1, 16), x), 0);
  EXPECT_DOUBLE_EQ(x, 42.25);
}

TEST(Zahl, Runden_halbe_zur_geraden) {
  // Unlike Zahl_schreiben, Runden sends halves to the even neighbour: 2.5 gives 2, 3.5 gives 4,
  // -2.5 gives -2.
  EXPECT_EQ(Runden(2.5), 2);
  EXPECT_EQ(Runden(3.5), 4);
  EXPECT_EQ(Runden(-2.5), -2);
  EXPECT_EQ(Runden(2.4999), 2);
  // Runden_ganz clamps values beyond int64 to its limits and maps NaN to 0. Ganzteil cuts toward
  // zero (-2.7 gives -2), and Bruchteil keeps the sign (-2.75 gives -0.75).
  EXPECT_EQ(Runden_ganz(1e30), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Runden_ganz(-1e30), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Runden_ganz(std::nan("")), 0);
  EXPECT_EQ(Ganzteil(-2.7), -2);
  EXPECT_DOUBLE_EQ(Bruchteil(-2.75), -0.75);
  EXPECT_EQ(Ganzzahl_text(-42), "-42");
}
