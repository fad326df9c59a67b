/*
 * Checks Formel_auswerten and Formel_wert against fixed cases: text that does not start with "="
 * comes back unchanged, a result comes back right-aligned in 16 characters with three decimals,
 * and every failure gives "FEHLER". The fixture builds a small variable store in Wissensbasis_Feld
 * before each test, and Setzen appends records to it that the bracket and angle forms of variable
 * references then read. TearDown resets the globals, so no test sees another test's entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "store/formel.h"
#include "store/globale.h"
#include "store/text.h"

using namespace orvek;

namespace {

// A small variable store: entries written straight into the array in their
// record form (name, blank, value, certainty, kind).
class FormelTest : public ::testing::Test {
 protected:
  // Starts from reset globals with a 64-entry array; Letzter_Eintrag at 0 makes the first Setzen
  // write entry 1.
  void SetUp() override {
    Globale_zuruecksetzen();
    Wissensbasis_Feld.anlegen(64);
    Variablen_Basis = 0;
    Letzter_Eintrag = 0;
  }
  void TearDown() override { Globale_zuruecksetzen(); }

  // The record is the name padded to 30, a blank, the value padded to 30, then the four characters
  // "9902" in the certainty and kind positions, all padded to 82. Letzter_Eintrag is raised first,
  // so entries are 1, 2, 3 and so on.
  void Setzen(std::string_view name, std::string_view wert) {
    ++Letzter_Eintrag;
    Wissensbasis_Feld.setzen(static_cast<size_t>(Letzter_Eintrag),
                             Auffuellen(Auffuellen(name, 30) + " " + Auffuellen(wert, 30) + "9902", 82));
  }
};

struct Fall {
  std::string formel;
  std::string erwartet;  // "FEHLER" or the number as written with 3 decimals
};

// Numbers are compared in the evaluator's output form: "14.000" becomes ten blanks followed by
// "14.000", 16 characters in all. "FEHLER" is compared unpadded.
std::string Erwartet(const std::string& e) { return e == "FEHLER" ? e : Rechtsbuendig(e, 16); }

// EXPECT rather than ASSERT, so every case runs and each failing formula is named.
void Pruefen(const Fall* anfang, const Fall* ende) {
  for (const Fall* f = anfang; f != ende; ++f)
    EXPECT_EQ(Formel_auswerten(f->formel), Erwartet(f->erwartet)) << "Formel: " << f->formel;
}

}  // namespace

// A leading blank (" =2+3") or a formatted value already in parentheses also counts as no formula.
TEST_F(FormelTest, Kein_Formeltext_kommt_unveraendert_zurueck) {
  for (std::string s : {"", "17", "abc = 3", " =2+3", "FEHLER", "(          12.500)"})
    EXPECT_EQ(Formel_auswerten(s), s);
}

TEST_F(FormelTest, Rechnen) {
  // "=1 2" giving 12 shows that blanks between digits are dropped. "=0.0625" shows that the third
  // decimal rounds up. "=1E25" prints the nearest double, whose digits are
  // 10000000000000000905969664.
  const Fall faelle[] = {
      {"=2+3*4", "14.000"},
      {"=8*2/2", "8.000"},
      {"=10-2+3", "11.000"},
      {"=10-2-3", "5.000"},
      {"=2+3*(1+1)", "8.000"},
      {"=(2+3*(1+1))", "8.000"},
      {"=2*(3+4)", "14.000"},
      {"=((7))", "7.000"},
      {"= 2 + 3", "5.000"},
      {"=1 2", "12.000"},
      // "*" and "/" bind equally and group from the left, as do "+" and "-".
      {"=8/2*2", "8.000"},
      {"=100/2/5/2", "5.000"},
      {"=2*3/4*5", "7.500"},
      {"=(1+1)/2*3", "3.000"},
      {"=2-3*4+5", "-5.000"},
      {"=1-(2-3)-4", "-2.000"},
      {"=12/(2+1)/2", "2.000"},
      // Signs.
      {"=-5+3", "-2.000"},
      {"=2*-3", "-6.000"},
      {"=5--3", "8.000"},
      {"=2-(-3)", "5.000"},
      {"=-.5", "-0.500"},
      {"=0*-1", "0.000"},
      // Number forms.
      {"=1E3", "1000.000"},
      {"=1e3", "1000.000"},
      {"=5.", "5.000"},
      {"=0.0625", "0.063"},
      {"=1E25", "10000000000000000905969664.000"},
      // Quotes are comments; line breaks and tabs are blanks.
      {"=2\"mal\"*3", "6.000"},
      {"=2*3\"offen bis zum Ende+1", "6.000"},
      {"=2\r\n*\t3", "6.000"},
      {"=\"a\"4\"b\"", "4.000"},
  };
  Pruefen(std::begin(faelle), std::end(faelle));
}

TEST_F(FormelTest, Funktionen) {
  // Angles are in degrees (SIN(30) is 0.5, ASIN(1) is 90). LOG is the natural logarithm. Function
  // names ignore case. RND sends halves upward (2.5 to 3, -2.5 to -2). TAN fails at 90 and -270.
  const Fall faelle[] = {
      {"=INT(-2.7)", "-2.000"},
      {"=INT(2.7)", "2.000"},
      {"=ABS(-3)", "3.000"},
      {"=SQR(16)", "4.000"},
      {"=SQR(-4)", "FEHLER"},
      {"=RND(2.5)", "3.000"},
      {"=RND(-2.5)", "-2.000"},
      {"=RND(2.4999)", "2.000"},
      {"=RND(3.5)", "4.000"},
      {"=RND(-2.6)", "-3.000"},
      {"=LOG(1)", "0.000"},
      {"=LOG(2.718281828459045)", "1.000"},
      {"=LOG(0)", "FEHLER"},
      {"=LOG(-1)", "FEHLER"},
      {"=FRAC(-2.75)", "-0.750"},
      {"=SIN(30)", "0.500"},
      {"=SIN(-90)", "-1.000"},
      {"=COS(60)", "0.500"},
      {"=TAN(45)", "1.000"},
      {"=TAN(180)", "0.000"},
      {"=TAN(90)", "FEHLER"},
      {"=TAN(-270)", "FEHLER"},
      {"=ASIN(1)", "90.000"},
      {"=ASIN(-1)", "-90.000"},
      {"=ASIN(-0.5)", "-30.000"},
      {"=ASIN(2)", "FEHLER"},
      {"=ACOS(-1)", "180.000"},
      {"=ACOS(1)", "0.000"},
      {"=ACOS(0.5)", "60.000"},
      {"=ACOS(-1.5)", "FEHLER"},
      {"=ATAN(1)", "45.000"},
      {"=SIN(ASIN(0.5))", "0.500"},
      {"=sqr(16)+abs(-1)", "5.000"},
      {"=SQR(2+2)*ABS(-3)", "6.000"},
      {"=SQR((9))", "3.000"},
      {"=2*SQR(9)-1", "5.000"},
  };
  Pruefen(std::begin(faelle), std::end(faelle));
}

TEST_F(FormelTest, Fehler) {
  // A leading minus is accepted only before a number literal; before "(", a function or a variable
  // it fails, and three minus signs in a row fail too. An exponent takes no sign. The width limit
  // is 30 characters: 1E25 prints in 30, while -1E25 needs 31 and fails.
  const Fall faelle[] = {
      {"=", "FEHLER"},
      {"=    ", "FEHLER"},
      {"=\t", "FEHLER"},
      {"=\"nur Kommentar\"", "FEHLER"},
      {"=-(2)", "FEHLER"},
      {"=+5", "FEHLER"},
      {"=5/0", "FEHLER"},
      {"=5/(1-1)", "FEHLER"},
      {"=1,5", "FEHLER"},
      {"=1E-3", "FEHLER"},
      {"=1E+3", "FEHLER"},
      {"=2(+)3", "FEHLER"},
      {"=2(3)", "FEHLER"},
      {"=(2)(3)", "FEHLER"},
      {"=2+", "FEHLER"},
      {"=*2", "FEHLER"},
      {"=2**3", "FEHLER"},
      {"=5---3", "FEHLER"},
      {"=()", "FEHLER"},
      {"=(2", "FEHLER"},
      {"=2)", "FEHLER"},
      {"=A", "FEHLER"},
      {"=FOO(2)", "FEHLER"},
      {"=S(2)", "FEHLER"},
      {"=SIN30", "FEHLER"},
      {"=SIN 30", "FEHLER"},
      {"=SIN(30", "FEHLER"},
      {"=SIN()", "FEHLER"},
      {"=-SQR(4)", "FEHLER"},
      {"=DATU(1)", "FEHLER"},
      // Results that no value field can hold.
      {"=1E26", "FEHLER"},
      {"=-1E25", "FEHLER"},
      {"=1E300*1E300", "FEHLER"},
      {"=1E308*10", "FEHLER"},
      {"=1E400", "FEHLER"},
  };
  Pruefen(std::begin(faelle), std::end(faelle));
}

// "1." plus 30 zeros is exactly 32 characters; the 33-character version fails.
TEST_F(FormelTest, Grenzen_der_Tokens) {
  // 32 characters are one token; 33 are too long.
  std::string lang = "1." + std::string(30, '0');
  EXPECT_EQ(Formel_auswerten("=" + lang), Erwartet("1.000"));
  EXPECT_EQ(Formel_auswerten("=" + lang + "0"), "FEHLER");

  // ABS ( 1 ) and 248 times "+ 1": 500 tokens.
  std::string f = "=ABS(1)";
  for (int i = 0; i < 248; ++i) f += "+1";
  // 4 tokens for ABS(1) plus 2 for each of the 248 "+1" make 500 tokens. The extra "+1" brings the
  // count to 502 and fails.
  EXPECT_EQ(Formel_auswerten(f), Erwartet("249.000"));
  EXPECT_EQ(Formel_auswerten(f + "+1"), "FEHLER");

  // Deep nesting within the limit.
  std::string tief = "=" + std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(Formel_auswerten(tief), Erwartet("1.000"));
}

// Formel_wert gives the unformatted double. Each operation's result is cut to 15 significant
// digits: 1/3 becomes 0.333333333333333, and times 3 that gives 0.999999999999999, not 1.
TEST_F(FormelTest, Zwischenergebnisse_haben_15_Stellen) {
  struct Wert {
    const char* formel;
    double x;
  };
  const Wert werte[] = {
      {"=0.1+0.2", 0.3},
      {"=1/3", 0.333333333333333},
      {"=1/3*3", 0.999999999999999},
      {"=2/3", 0.666666666666667},
      {"=SIN(30)", 0.5},
      {"=1.23456789012345678", 1.23456789012345678},  // a literal stays as written
      {"=(1.23456789012345678)", 1.23456789012345678},
      {"=1.23456789012345678*1", 1.23456789012346},
      {"=1/1E200/1E200", 0.0},
  };
  for (const auto& w : werte) {
    double x = -1;
    ASSERT_TRUE(Formel_wert(w.formel, x)) << w.formel;
    EXPECT_EQ(x, w.x) << w.formel;
  }
  // Both calls return false: one for text without "=", one for division by zero. The value left in
  // x is not checked.
  double x = 7;
  EXPECT_FALSE(Formel_wert("17", x));
  EXPECT_FALSE(Formel_wert("=5/0", x));
}

TEST_F(FormelTest, Variablen) {
  // [+A] reads a value stored as a formatted number in parentheses, while <+T> reads plain number
  // text. Case is ignored in both forms.
  Setzen("[+A              ]", "(          12.500)");
  Setzen("[+NULL           ]", "(           0.000)");
  Setzen("[+TEXT           ]", "abc");
  Setzen("+T", "7");
  Setzen("+LEER", "");
  Setzen("+SUMME", "2+3");
  Setzen("+EXP", "1.5E+0002");
  Setzen("+KLEIN", "2.5e-1");
  Setzen("+VERWEIS", "[+A]");
  Setzen("+VORNE", "   4");
  Setzen("++LANG1", "42");
  Setzen("++KURZ1", "123456789012345678901234567890");
  Setzen("++KURZ2", "123");
  // The cases show a stored "[+A]" being followed once (giving 13.5), "2+3" not being computed,
  // and <++LANG> reading the entry named ++LANG1.
  const Fall faelle[] = {
      {"=[+A]*2", "25.000"},
      {"=[+a]*2", "25.000"},
      {"=([+A])", "12.500"},
      {"=SQR([+A]*2-9)", "4.000"},
      {"=-[+A]", "FEHLER"},
      {"=[+FEHLT]*2", "FEHLER"},
      {"=1/[+NULL]", "FEHLER"},
      {"=[+TEXT]", "FEHLER"},
      {"=<+T>*2", "14.000"},
      {"=<+t>*2", "14.000"},
      {"=<+LEER>*2", "FEHLER"},
      {"=<+FEHLT>*2", "FEHLER"},
      {"=<+SUMME>*2", "FEHLER"},
      {"=<+EXP>", "150.000"},
      {"=<+KLEIN>*4", "1.000"},
      {"=<+VERWEIS>+1", "13.500"},
      {"=<+VORNE>", "4.000"},
      {"=<++LANG>+1", "43.000"},
      // 33 characters cannot be one token.
      {"=<++KURZ>", "FEHLER"},
  };
  Pruefen(std::begin(faelle), std::end(faelle));
}
