// The evaluator against a small reference of its own kind: generated
// expressions with + - * / and parentheses, evaluated by a shunting-yard
// over the characters, must agree to 15 significant digits.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/formel.h"
#include "store/globale.h"

using namespace orvek;

namespace {

// Scientific notation with precision 14 gives 15 significant digits, one before the point and 14
// after. Reading that back rounds the value: 2/3 prints as 6.66666666666667e-01. The classic
// locale keeps "." as the separator.
std::optional<double> Auf_15_Stellen(long double v) {
  if (!std::isfinite(v)) return std::nullopt;
  std::ostringstream aus;
  aus.imbue(std::locale::classic());
  aus << std::scientific;
  aus.precision(14);
  aus << v;
  std::istringstream ein(aus.str());
  ein.imbue(std::locale::classic());
  long double r = 0;
  ein >> r;
  // Rounding can carry a finite value past the largest double, for example 1.797693134862319e308
  // becoming 1.79769313486232e308. That counts as overflow, as infinity does.
  if (std::fabs(r) > 1.7976931348623157e308L) return std::nullopt;
  return static_cast<double>(r);
}

// Operator precedence parsing with two stacks; every operation is done in
// extended precision and rounded to 15 significant digits.
class Referenz {
 public:
  // operand_erwartet is true at the start and after "(" or an operator. Only then does "-" start a
  // negative literal, so in "2*-3" the minus belongs to 3. Literals are pushed unrounded; only
  // computed results pass through Auf_15_Stellen.
  std::optional<double> Rechnen(const std::string& s) {
    zahlen_.clear();
    ops_.clear();
    bool operand_erwartet = true;
    for (size_t i = 0; i < s.size();) {
      char c = s[i];
      if (c == ' ') {
        ++i;
      } else if (operand_erwartet && (Ziffer(c) || c == '.' || c == '-')) {
        size_t j = i + 1;
        while (j < s.size() && (Ziffer(s[j]) || s[j] == '.')) ++j;
        std::istringstream zahl(s.substr(i, j - i));
        zahl.imbue(std::locale::classic());
        double x = 0;
        zahl >> x;
        zahlen_.push_back(x);
        i = j;
        operand_erwartet = false;
      } else if (c == '(') {
        ops_.push_back(c);
        ++i;
      } else if (c == ')') {
        // Applies operators back to the matching "(". If none is left, the ")" is unmatched and
        // the result is empty.
        while (!ops_.empty() && ops_.back() != '(')
          if (!Anwenden()) return std::nullopt;
        if (ops_.empty()) return std::nullopt;
        ops_.pop_back();
        ++i;
      } else {
        // Using ">=" applies an earlier operator of equal rank first, so "8/2*2" computes 4*2 and
        // groups from the left.
        while (!ops_.empty() && ops_.back() != '(' && Rang(ops_.back()) >= Rang(c))
          if (!Anwenden()) return std::nullopt;
        ops_.push_back(c);
        ++i;
        operand_erwartet = true;
      }
    }
    while (!ops_.empty())
      if (!Anwenden()) return std::nullopt;
    // Anything other than exactly one number left means operands and operators did not pair up.
    if (zahlen_.size() != 1) return std::nullopt;
    return zahlen_.back();
  }

 private:
  static bool Ziffer(char c) { return c >= '0' && c <= '9'; }
  static int Rang(char op) { return op == '*' || op == '/' ? 2 : 1; }

  // b is popped before a, so "-" and "/" keep their order. Division by zero and an unknown
  // operator character both fail the whole expression.
  bool Anwenden() {
    if (zahlen_.size() < 2) return false;
    long double b = zahlen_.back();
    zahlen_.pop_back();
    long double a = zahlen_.back();
    zahlen_.pop_back();
    char op = ops_.back();
    ops_.pop_back();
    long double r;
    switch (op) {
      case '+': r = a + b; break;
      case '-': r = a - b; break;
      case '*': r = a * b; break;
      case '/':
        if (b == 0) return false;
        r = a / b;
        break;
      default: return false;
    }
    auto g = Auf_15_Stellen(r);
    if (!g) return false;
    zahlen_.push_back(*g);
    return true;
  }

  std::vector<double> zahlen_;
  std::vector<char> ops_;
};

class Erzeuger {
 public:
  explicit Erzeuger(unsigned saat) : z_(saat) {}

  // Builds 1 to 5 operands joined by random operators. While depth remains, an operand is a
  // parenthesised subexpression with chance 3 in 10; otherwise it is a number. Each blank appears
  // with chance 1 in 4.
  std::string Ausdruck(int tiefe) {
    std::string s;
    int n = Zufall(1, 5);
    for (int k = 0; k < n; ++k) {
      if (k > 0) s += Leer() + "+-*/"[Zufall(0, 3)] + Leer();
      if (tiefe > 0 && Zufall(0, 9) < 3)
        s += "(" + Leer() + Ausdruck(tiefe - 1) + Leer() + ")";
      else
        s += Zahl();
    }
    return s;
  }

 private:
  int Zufall(int a, int b) { return std::uniform_int_distribution<int>(a, b)(z_); }
  std::string Leer() { return Zufall(0, 3) == 0 ? " " : ""; }
  std::string Zahl() {
    static const char* const zahlen[] = {"0",   "1",     "2",         "3",       "7",   "10",
                                         "0.1", "0.2",   "2.5",       "1.23456789", "1000000",
                                         "3.14159265358979", "0.0003", "999.999", "12", ".5"};
    std::string z = zahlen[Zufall(0, static_cast<int>(std::size(zahlen)) - 1)];
    // One number in five gets a leading "-", which can give sequences such as "*-3" that the
    // evaluator must read as a negative literal.
    return Zufall(0, 4) == 0 ? "-" + z : z;
  }
  std::mt19937 z_;
};

// Values are compared as 15-digit text, so differences below the 15th digit do not count.
std::string Text_15(double x) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << std::scientific;
  s.precision(14);
  s << x;
  return s.str();
}

}  // namespace

// The fixed seed gives the same 3000 expressions on every run. Success and failure must agree case
// by case before any values are compared.
TEST(FormelVergleich, Stimmt_mit_Referenz_ueberein) {
  Globale_zuruecksetzen();
  Referenz ref;
  Erzeuger erz(20261212);
  int verglichen = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string a = erz.Ausdruck(3);
    auto r = ref.Rechnen(a);
    double x = 0;
    const bool ok = Formel_wert("=" + a, x);
    ASSERT_EQ(ok, r.has_value()) << a;
    if (ok) {
      EXPECT_EQ(Text_15(x), Text_15(*r)) << a;
      ++verglichen;
    }
  }
  // Division by a generated 0 fails in both; most expressions must compute.
  EXPECT_GT(verglichen, 2000);
}

// Checks the reference itself: left grouping, rank, a negative literal after an operator,
// parentheses and division by zero.
TEST(FormelVergleich, Referenz_kennt_die_Rangfolge) {
  Referenz ref;
  EXPECT_EQ(ref.Rechnen("8/2*2"), 8.0);
  EXPECT_EQ(ref.Rechnen("10-2+3"), 11.0);
  EXPECT_EQ(ref.Rechnen("2+3*-4"), -10.0);
  EXPECT_EQ(ref.Rechnen("(1+2)*(3-5)"), -6.0);
  EXPECT_FALSE(ref.Rechnen("1/(2-2)").has_value());
}
