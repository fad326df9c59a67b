#include "store/formel.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/vergleich.h"
#include "store/zahl.h"

namespace orvek {

namespace {

// A token holds at most 32 characters; the formula accepts at most
// Max_Formelteile of them.
constexpr size_t Tokenlaenge = 32;
// The widest result a value field takes.
constexpr size_t Ergebnisbreite = 30;

constexpr long double Pi = 3.14159265358979323846264338327950288L;

bool Operator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

// Rounds to 15 significant digits, the precision in which the evaluator
// keeps every intermediate result. False for a value outside the range of
// a double.
bool Runden_15(long double v, double& x) {
  if (!std::isfinite(v)) return false;
  char puffer[64];
  auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, v,
                                      std::chars_format::scientific, 14);
  if (fehler != std::errc()) return false;
  auto [rest, lesefehler] = std::from_chars(puffer, ende, x, std::chars_format::scientific);
  if (lesefehler == std::errc::result_out_of_range) {
    // Below the smallest double: as close to zero as a double gets.
    if (std::fabs(v) >= 1.0L) return false;
    x = static_cast<double>(v);
    return true;
  }
  return lesefehler == std::errc() && rest == ende && std::isfinite(x);
}

// Steps before the tokens: comments, line breaks and blanks out, operators
// spaced apart, a minus sign joined to its number, upper case. Returns false
// when nothing but blanks follows the "=".
bool Vorbereiten(std::string_view S, std::string& R) {
  std::string s(S);
  s[0] = ' ';
  if (s.find_first_not_of(' ') == std::string::npos) return false;
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // Quoted text is a comment; an open quote blanks the rest.
  bool zitat = false;
  for (char& c : s) {
    if (c == '"') {
      zitat = !zitat;
      c = ' ';
    } else if (zitat) {
      c = ' ';
    }
  }
  std::string k;
  k.reserve(s.size());
  for (char c : s)
    if (c != ' ') k += c;

  std::string g;
  g.reserve(k.size() * 3);
  bool im_namen = false;
  for (size_t i = 0; i < k.size(); ++i) {
    const char c = k[i];
    if (im_namen) {
      g += c;
      if (c == ']' || c == '>') im_namen = false;
    } else if (c == '[' || c == '<') {
      g += c;
      im_namen = true;
    } else if (c == '-' && (i == 0 || Operator(k[i - 1]) || k[i - 1] == '(')) {
      g += " -";  // a sign: joins the number that follows
    } else if (Operator(c) || c == '(' || c == ')') {
      g += ' ';
      g += c;
      g += ' ';
    } else {
      g += c;
    }
  }
  R = Grossschreibung(g);
  return true;
}

// Cuts the prepared text into tokens. False for too many or too long ones.
bool Zerlegen(const std::string& g, std::vector<std::string>& t) {
  size_t i = 0;
  while (i < g.size()) {
    if (g[i] == ' ') {
      ++i;
      continue;
    }
    size_t e = g.find(' ', i);
    if (e == std::string::npos) e = g.size();
    if (e - i > Tokenlaenge || t.size() >= static_cast<size_t>(Max_Formelteile)) return false;
    t.emplace_back(g, i, e - i);
    i = e;
  }
  return true;
}

bool Umklammert(const std::string& t, char auf, char zu) {
  return t.size() >= 2 && t.front() == auf && t.back() == zu;
}

// Replaces <name> by the text variable's value and [name] by the numeric
// variable's number; a name that is not found stays and fails later.
bool Variablen_einsetzen(std::vector<std::string>& t) {
  for (std::string& tok : t) {
    if (Umklammert(tok, '<', '>')) {
      if (Variable_suchen(Copy(tok, 2, static_cast<int>(tok.size()) - 2))) {
        std::string w = Rechts_kuerzen(Variablenwert);
        tok = w.empty() ? std::string("FEHLER") : w;
      }
    }
    if (Umklammert(tok, '[', ']')) {
      tok = "[" + Auffuellen(Copy(tok, 2, static_cast<int>(tok.size()) - 2), 16) + "]";
      if (Variable_suchen(tok)) {
        std::string w = Links_kuerzen(Rechts_kuerzen(Variablenwert));
        // Only a value in the number form holds a number.
        if (!Umklammert(w, '(', ')')) return false;
        tok = Links_kuerzen(Rechts_kuerzen(Copy(w, 2, static_cast<int>(w.size()) - 2)));
      }
    }
    if (tok.size() > Tokenlaenge) return false;
  }
  return true;
}

bool Zahl(const std::string& t, double& x) { return Zahl_lesen(t, x) == 0; }

bool Funktion(const std::string& name, double x, double& y) {
  long double v = x;
  long double r;
  if (name == "INT") {
    r = std::trunc(v);
  } else if (name == "ABS") {
    r = std::fabs(v);
  } else if (name == "SQR") {
    if (v < 0) return false;
    r = std::sqrt(v);
  } else if (name == "RND") {
    double z = x;
    if (Bruchteil(z) == 0.5) z += 0.0001;
    r = static_cast<long double>(Ganzteil(z)) + Runden(Bruchteil(z));
  } else if (name == "LOG") {
    if (v <= 0) return false;
    r = std::log(v);
  } else if (name == "FRAC") {
    r = v - std::trunc(v);
  } else if (name == "SIN") {
    r = std::sin(Pi * v / 180);
  } else if (name == "COS") {
    r = std::cos(Pi * v / 180);
  } else if (name == "TAN") {
    // No tangent at odd multiples of 90 degrees.
    if (std::fabs(std::fmod(x, 180.0)) == 90.0) return false;
    r = std::sin(Pi * v / 180) / std::cos(Pi * v / 180);
  } else if (name == "ASIN" || name == "ACOS") {
    if (v < -1 || v > 1) return false;
    const bool acos = name == "ACOS";
    if (v == -1) {
      r = acos ? 180 : -90;
    } else if (v == 1) {
      r = acos ? 0 : 90;
    } else {
      long double a = std::atan(v / std::sqrt(1 - v * v));
      r = (acos ? Pi / 2 - a : a) * 180 / Pi;
    }
  } else if (name == "ATAN") {
    r = std::atan(v) * 180 / Pi;
  } else {
    return false;
  }
  return Runden_15(r, y);
}

// Sum := product { ("+" | "-") product }; product := factor { ("*" | "/")
// factor }; factor := number | "(" sum ")" | function "(" sum ")". Both
// levels group from the left.
class Rechner {
 public:
  explicit Rechner(const std::vector<std::string>& t) : t_(t) {}

  // The recursion is bounded by the token limit: every level of nesting
  // takes a "(" token.
  bool Ganz(double& x) { return Summe(x) && p_ == t_.size(); }

 private:
  bool Ist(const char* s) const { return p_ < t_.size() && t_[p_] == s; }

  bool Summe(double& x) {
    if (!Produkt(x)) return false;
    while (Ist("+") || Ist("-")) {
      const bool plus = t_[p_] == "+";
      ++p_;
      double y;
      if (!Produkt(y)) return false;
      long double r = plus ? static_cast<long double>(x) + y : static_cast<long double>(x) - y;
      if (!Runden_15(r, x)) return false;
    }
    return true;
  }

  bool Produkt(double& x) {
    if (!Faktor(x)) return false;
    while (Ist("*") || Ist("/")) {
      const bool mal = t_[p_] == "*";
      ++p_;
      double y;
      if (!Faktor(y)) return false;
      if (!mal && y == 0) return false;
      long double r = mal ? static_cast<long double>(x) * y : static_cast<long double>(x) / y;
      if (!Runden_15(r, x)) return false;
    }
    return true;
  }

  bool Faktor(double& x) {
    if (p_ >= t_.size()) return false;
    const std::string& tok = t_[p_];
    if (Zahl(tok, x)) {
      ++p_;
      return true;
    }
    if (tok == "(") {
      ++p_;
      return Summe(x) && Schliessen();
    }
    if (Enthalten(tok, Funktionsliste) && p_ + 1 < t_.size() && t_[p_ + 1] == "(") {
      p_ += 2;
      double a;
      return Summe(a) && Schliessen() && Funktion(tok, a, x);
    }
    return false;
  }

  bool Schliessen() {
    if (!Ist(")")) return false;
    ++p_;
    return true;
  }

  const std::vector<std::string>& t_;
  size_t p_ = 0;
};

}  // namespace

bool Formel_wert(std::string_view S, double& x) {
  x = 0;
  if (S.empty() || S[0] != '=') return false;
  std::string g;
  std::vector<std::string> t;
  if (!Vorbereiten(S, g) || !Zerlegen(g, t) || !Variablen_einsetzen(t)) return false;
  Rechner r(t);
  double wert;
  if (!r.Ganz(wert)) return false;
  x = wert;
  return true;
}

std::string Formel_auswerten(std::string_view S) {
  if (S.empty() || S[0] != '=') return std::string(S);
  double x;
  if (!Formel_wert(S, x)) return "FEHLER";
  std::string r = Zahl_schreiben(x, 16, 3);
  if (r.size() > Ergebnisbreite) return "FEHLER";
  return r;
}

}  // namespace orvek
