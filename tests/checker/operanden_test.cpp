// Tokens and the operand checks of the line checker.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"

using namespace orvek;

namespace {

// Splits through the checker's globals: it sets Pruefzeile, runs Zeile_zerlegen and then reads
// Operand[1..]. It stops at Max_Operanden as well, because Operandenzahl may count more tokens
// than the array holds.
std::vector<std::string> Tokens(const std::string& zeile) {
  Pruefzeile = zeile;
  Zeile_zerlegen();
  std::vector<std::string> t;
  for (int i = 1; i <= Operandenzahl && i <= Max_Operanden; ++i) t.push_back(Operand[static_cast<size_t>(i)]);
  return t;
}

// Blanks inside brackets or parentheses are dropped, so "( 1.5 )" gives "(1.5)". An opening mark
// within a word does not group anything, and a closing mark ends the token ("[a]b(c)d"). An
// unclosed parenthesis runs to the line end with its blanks removed. The first two columns are
// never read as tokens ("ZXa" gives "a"). A token keeps at most 33 characters, so 40 x give 33,
// and "[" plus 40 x keeps its bracket and 32 x.
TEST(Zeile_zerlegen, Tokenregeln) {
  struct Fall {
    std::string zeile;
    std::vector<std::string> tokens;
  };
  const std::vector<Fall> faelle = {
      {"Z ( 1.5 ) [ +A ] wort", {"(1.5)", "[+A]", "wort"}},
      {"Z a[b c(d e)", {"a[b", "c(d", "e)"}},
      {"Z [a(b] (c[d)", {"[a(b]", "(c[d)"}},
      {"Z [[a]]", {"[[a]", "]"}},
      {"Z [a]b(c)d", {"[a]", "b(c)d"}},
      {"Z (a b", {"(ab"}},
      {"ZXa  b  ", {"a", "b"}},
      {"Z ", {}},
      {"Z", {}},
      {"", {}},
      {"Z " + std::string(40, 'x') + " y", {std::string(33, 'x'), "y"}},
      {"Z [" + std::string(40, 'x') + "] y", {"[" + std::string(32, 'x'), "y"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeile);
    EXPECT_EQ(Tokens(f.zeile), f.tokens);
    // For lines this short the count and the stored tokens must agree.
    EXPECT_EQ(Operandenzahl, static_cast<int>(f.tokens.size()));
  }
}

// With 40 tokens, Operandenzahl reports all 40, yet only 35 are kept, the last being "t35".
TEST(Zeile_zerlegen, Ueberzaehlige_Tokens_werden_gezaehlt_nicht_gespeichert) {
  std::string z = "Z";
  for (int i = 1; i <= 40; ++i) z += " t" + std::to_string(i);
  auto t = Tokens(z);
  EXPECT_EQ(Operandenzahl, 40);
  ASSERT_EQ(t.size(), 35u);
  EXPECT_EQ(t.back(), "t35");
  // A second split starts from empty tokens.
  EXPECT_EQ(Tokens("Z a"), std::vector<std::string>{"a"});
  // Operand[2] held "t2" from the split before; it being empty shows that each split clears the
  // old tokens.
  EXPECT_EQ(Operand[2], "");
}

// An index is one pair of braces right after the name, holding a positive number (leading zeros
// allowed) or a +variable. Blanks may follow only the closing brace, or fill a bracket up to "]".
// Zero, a negative number, empty or nested braces, a blank inside the braces, text after "}", an
// oversized number or no index at all fail. Inside brackets a 12-letter name passes and a
// 13-letter one fails.
TEST(Index_pruefen, Klammerindex) {
  const std::vector<std::string> gueltig = {
      "+A{3}",  "+A{+I}", "[+A{3}           ]", "++T{+I}", "+A{007}",
      "+A{12}      ", "[+ABCDEFGHIJKL{1}]"};
  const std::vector<std::string> ungueltig = {
      "+A{0}",   "+A{}",    "+A{+}",  "+A{3}B", "+A{{3}",      "+A}3{",   "[+A{3}X]",
      "+A{3}}",  "+A{-1}",  "+A",     "+A{1 }", "+A{99999999999}", "[+ABCDEFGHIJKLM{1}]"};
  for (const auto& s : gueltig) EXPECT_TRUE(Index_pruefen(s)) << s;
  for (const auto& s : ungueltig) EXPECT_FALSE(Index_pruefen(s)) << s;
}

// Outcome of one operand check: Fehler_Code afterwards (7 = left as it was)
// and the result.
struct Pruefung {
  int code;
  std::string r;
};

// Fehler_Code is preset to 7, a value the checks are not expected to set. A 7 afterwards therefore
// means that the check left the code alone, because the operand was not of its kind.
Pruefung Pruefe(const std::function<std::string()>& f) {
  Fehler_Code = 7;
  std::string r = f();
  return {Fehler_Code, r};
}

// 30 columns: the width of a name or text field in the run form.
std::string P30(const std::string& s) { return Auffuellen(s, 30); }

// The flags allow, in this order, a plain name, a "+" variable and a "++" long text. A form that
// is refused (code 1) is still returned padded and in upper case. A length of 24 passes and 25
// fails. A "++" name ending in a digit needs braces, but a "+" name does not. Anything over 30
// characters, or anything in brackets or parentheses, is not a name: the code stays 7 and the text
// is unchanged.
TEST(Name_pruefen, Flags_und_Formen) {
  struct Fall {
    const char* flags;  // Objekt, Variable, Langtext
    std::string s;
    int code;
    std::string r;
  };
  const std::string lang24 = "++" + std::string(22, 'X');
  const std::string lang25 = "++" + std::string(23, 'X');
  const std::vector<Fall> faelle = {
      {"100", "farbe", 0, P30("FARBE")},
      {"100", "+A", 1, P30("+A")},
      {"010", "A", 1, P30("A")},
      {"010", "+a", 0, P30("+A")},
      {"110", "++A", 1, P30("++A")},
      {"111", "++a", 0, P30("++A")},
      {"011", "++T{+I}", 0, P30("++T{+I}")},
      {"111", lang24, 0, P30(lang24)},
      {"111", lang25, 1, P30(lang25)},
      {"111", "++ABC7", 1, P30("++ABC7")},
      {"111", "++ABC{7}", 0, P30("++ABC{7}")},
      {"111", "+ABC7", 0, P30("+ABC7")},
      {"111", "A{3}", 1, P30("A{3}")},
      {"110", "+A{3}", 0, P30("+A{3}")},
      {"110", "+A{0}", 1, P30("+A{0}")},
      {"111", "++T{X}", 1, P30("++T{X}")},
      {"111", "\xE4\xF6\xFC\xDF\xFF", 0, P30("\xC4\xD6\xDC\xDF\x9F")},
      {"111", std::string(30, 'a'), 0, std::string(30, 'A')},
      // Not a plain name: unchanged, Fehler_Code untouched.
      {"111", std::string(31, 'a'), 7, std::string(31, 'a')},
      {"111", "[A]", 7, "[A]"},
      {"111", "(1)", 7, "(1)"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.flags) + " " + f.s);
    auto p = Pruefe([&] {
      // The last argument true asks for upper case. The call after the loop passes false and gets
      // the letters as typed, still padded to 30.
      return Name_pruefen(f.flags[0] == '1', f.flags[1] == '1', f.flags[2] == '1', f.s, true);
    });
    EXPECT_EQ(p.code, f.code);
    EXPECT_EQ(p.r, f.r);
  }
  auto klein = Pruefe([] { return Name_pruefen(true, true, true, "farbe", false); });
  EXPECT_EQ(klein.r, P30("farbe"));
}

// Bracketed names, with the same flag order as Name_pruefen. The inner name is padded to 16 and
// put in upper case, even when the flags refuse it (code 1). An index is allowed only on a
// variable, and nothing may follow it. Seventeen letters, a missing bracket or no brackets at all
// leave the code at 7 and the text unchanged.
TEST(Variablenname_pruefen, Flags_und_Formen) {
  struct Fall {
    const char* flags;
    std::string s;
    int code;
    std::string r;
  };
  // The expected bracket field: 16 columns of name between the brackets, 18 in all.
  auto K = [](const std::string& n) { return "[" + Auffuellen(n, 16) + "]"; };
  const std::vector<Fall> faelle = {
      {"100", "[preis]", 0, K("PREIS")},
      {"100", "[+A]", 1, K("+A")},
      {"110", "[+a]", 0, K("+A")},
      {"010", "[A]", 1, K("A")},
      {"010", "[+A]", 0, K("+A")},
      {"111", "[++A]", 1, K("++A")},
      {"110", "[+A{3}]", 0, K("+A{3}")},
      {"110", "[+A{+I}]", 0, K("+A{+I}")},
      {"110", "[+A{3}X]", 1, K("+A{3}X")},
      {"110", "[A{3}]", 1, K("A{3}")},
      {"110", "[" + std::string(16, 'a') + "]", 0, "[" + std::string(16, 'A') + "]"},
      {"110", "[" + std::string(17, 'a') + "]", 7, "[" + std::string(17, 'a') + "]"},
      {"110", "[A", 7, "[A"},
      {"110", "A]", 7, "A]"},
      {"110", "+A", 7, "+A"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.flags) + " " + f.s);
    auto p = Pruefe([&] {
      return Variablenname_pruefen(f.flags[0] == '1', f.flags[1] == '1', f.flags[2] == '1', f.s,
                                   true);
    });
    EXPECT_EQ(p.code, f.code);
    EXPECT_EQ(p.r, f.r);
  }
}

// In a text literal, "$" becomes a blank, and the letters keep their case. A token that starts
// with a bracket or a parenthesis is no text (7), but a parenthesis later in the token is allowed.
// Over 30 characters also gives 7.
TEST(Text_pruefen, Literale) {
  struct Fall {
    std::string s;
    int code;
    std::string r;
  };
  const std::vector<Fall> faelle = {
      {"A$B", 0, P30("A B")},
      {"$gr\xFCn$", 0, P30(" gr\xFCn ")},
      {std::string(30, 'x'), 0, std::string(30, 'x')},
      {std::string(31, 'x'), 7, std::string(31, 'x')},
      {"[x]", 7, "[x]"},
      {"(x)", 7, "(x)"},
      {"x(y)", 0, P30("x(y)")},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s);
    auto p = Pruefe([&] { return Text_pruefen(f.s); });
    EXPECT_EQ(p.code, f.code);
    EXPECT_EQ(p.r, f.r);
  }
}

// A parenthesized number is rewritten as Zahlenform, with three decimals right-aligned in 16
// columns, and a fourth decimal is rounded off. The accepted extremes, "999999999999.999" and
// "-99999999999.999", are both 16 characters long. A minus zero loses its sign. An underflow such
// as 1e-400 is read as zero, while 1E999, a comma, an empty field, inf, hex or a bare "1E" are
// refused. Without both parentheses the code stays 7.
TEST(Zahl_pruefen, Zahlen_und_Grenzen) {
  struct Fall {
    std::string s;
    int code;
    std::string r;  // checked only when accepted or foreign
  };
  const std::vector<Fall> faelle = {
      {"(999999999999.999)", 0, "(999999999999.999)"},
      {"(999999999999.9991)", 0, "(999999999999.999)"},
      {"(-99999999999.999)", 0, "(-99999999999.999)"},
      {"(1E3)", 0, "(        1000.000)"},
      {"(+.5)", 0, "(           0.500)"},
      {"(-0)", 0, "(           0.000)"},
      {"(-0.0004)", 0, "(           0.000)"},
      {"(1e-400)", 0, "(           0.000)"},
      {"(1E12)", 1, ""},
      {"(-100000000000)", 1, ""},
      {"(12,5)", 1, ""},
      {"()", 1, ""},
      {"(abc)", 1, ""},
      {"(1E)", 1, ""},
      {"(inf)", 1, ""},
      {"(0x10)", 1, ""},
      {"(1E999)", 1, ""},
      {"1", 7, "1"},
      {"(1", 7, "(1"},
      {"[1]", 7, "[1]"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s);
    auto p = Pruefe([&] { return Zahl_pruefen(f.s); });
    EXPECT_EQ(p.code, f.code);
    // For a refused number the result is not compared.
    if (f.code != 1) {
      EXPECT_EQ(p.r, f.r);
    }
  }
}

// A weight is rounded to the nearest integer with exact halves going to the even one (98.5 gives
// 98, 1.5 gives 02, -0.5 gives 00). It is then range-checked as 0 to 99 and written as two digits.
// So 99.5, which rounds to 100, and -0.6, which rounds to -1, are refused, while -0.4 passes as
// 00. Without parentheses the code stays 7.
TEST(Sicherheit_pruefen, Gewichte) {
  struct Fall {
    std::string s;
    int code;
    std::string r;
  };
  const std::vector<Fall> faelle = {
      {"(5)", 0, "(05)"},     {"(50.4)", 0, "(50)"},  {"(98.5)", 0, "(98)"},
      {"(1.5)", 0, "(02)"},   {"(0.5)", 0, "(00)"},   {"(-0.4)", 0, "(00)"},
      {"(-0.5)", 0, "(00)"},  {"(99)", 0, "(99)"},    {"(099)", 0, "(99)"},
      {"(100)", 1, ""},       {"(99.5)", 1, ""},      {"(-0.6)", 1, ""},
      {"(-1)", 1, ""},        {"(1E300)", 1, ""},     {"(-1E300)", 1, ""},
      {"(x)", 1, ""},         {"()", 1, ""},          {"5", 7, "5"},
      {"(5", 7, "(5"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s);
    auto p = Pruefe([&] { return Sicherheit_pruefen(f.s); });
    EXPECT_EQ(p.code, f.code);
    if (f.code != 1) {
      EXPECT_EQ(p.r, f.r);
    }
  }
}

}  // namespace
