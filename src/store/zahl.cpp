#include "store/zahl.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvek {

namespace {
bool ziffer(char c) { return c >= '0' && c <= '9'; }

// Decimal order of magnitude of a well-formed unsigned number text: the
// position of its first significant digit relative to the point, plus the
// exponent. Only its sign matters to the caller.
long Groessenordnung(std::string_view z) {
  long lage = 0;
  bool punkt = false, gefunden = false;
  size_t i = 0;
  for (; i < z.size() && z[i] != 'E' && z[i] != 'e'; ++i) {
    if (z[i] == '.') {
      punkt = true;
      continue;
    }
    if (!gefunden && z[i] != '0') {
      gefunden = true;
      if (!punkt) lage = 1;
    }
    if (gefunden && !punkt && lage > 0 && z[i] != '.') continue;
    if (!gefunden && punkt) --lage;
  }
  // lage counts integer digits (>= 1) or leading zeros after the point (<= 0).
  if (gefunden && lage > 0) {
    lage = 0;
    for (size_t k = 0; k < i && z[k] != '.'; ++k) ++lage;
  }
  long exponent = 0;
  if (i < z.size()) {
    std::string_view e = z.substr(i + 1);
    bool neg = !e.empty() && e[0] == '-';
    if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
    for (char c : e) {
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (neg) exponent = -exponent;
  }
  return lage + exponent;
}
}  // namespace

int Zahl_lesen(std::string_view s, double& x) {
  x = 0.0;
  const size_t n = s.size();
  size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  size_t beginn = i;
  bool negativ = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negativ = s[i] == '-';
    ++i;
  }
  size_t zahl_anfang = i;
  size_t ziffern = 0;
  while (i < n && ziffer(s[i])) ++i, ++ziffern;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && ziffer(s[i])) ++i, ++ziffern;
  }
  if (ziffern == 0) {
    // Nothing that makes a number: fail at the first character after the sign
    // that is neither digit nor point (or at the point itself when it stands
    // alone).
    size_t p = zahl_anfang;
    return static_cast<int>(p) + 1;
  }
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_ziffern = 0;
    while (i < n && ziffer(s[i])) ++i, ++exp_ziffern;
    if (exp_ziffern == 0) return static_cast<int>(i) + 1;
  }
  if (i < n) return static_cast<int>(i) + 1;
  double wert = 0.0;
  auto [ende, fehler] =
      std::from_chars(s.data() + zahl_anfang, s.data() + n, wert, std::chars_format::general);
  if (fehler == std::errc::result_out_of_range) {
    // Too small is zero; too large fails.
    if (Groessenordnung(s.substr(zahl_anfang)) < 0) {
      x = negativ ? -0.0 : 0.0;
      return 0;
    }
    return static_cast<int>(beginn) + 1;
  }
  if (fehler != std::errc() || ende != s.data() + n) return static_cast<int>(beginn) + 1;
  x = negativ ? -wert : wert;
  return 0;
}

std::string Zahl_schreiben(double x, int breite, int stellen) {
  if (stellen < 0) stellen = 0;
  if (stellen > 30) stellen = 30;
  std::string t;
  if (std::isnan(x)) {
    t = "NAN";
  } else if (std::isinf(x)) {
    t = x < 0 ? "-INF" : "INF";
  } else {
    double a = std::abs(x);
    const double skala = std::pow(10.0, stellen);
    double skaliert = a * skala;
    bool gleichstand = false;
    if (stellen <= 4 && skaliert < 9.0e15) {
      // An exact binary tie at the last decimal: a * 10^stellen is exactly
      // k + 0.5. Round it away from zero, as a person reading the figure
      // would expect, rather than to even.
      double ganz = std::floor(skaliert);
      if (skaliert - ganz == 0.5 && ganz + 0.5 == skaliert) {
        // The multiplication may round; check against the exact value.
        long double exakt = static_cast<long double>(a) * static_cast<long double>(skala);
        if (exakt - static_cast<long double>(ganz) == 0.5L) gleichstand = true;
      }
      if (gleichstand) {
        auto m = static_cast<unsigned long long>(ganz) + 1ULL;
        std::string ziffern = std::to_string(m);
        if (stellen > 0) {
          if (ziffern.size() <= static_cast<size_t>(stellen))
            ziffern.insert(0, static_cast<size_t>(stellen) + 1 - ziffern.size(), '0');
          ziffern.insert(ziffern.size() - static_cast<size_t>(stellen), ".");
        }
        t = ziffern;
      }
    }
    if (!gleichstand) {
      char puffer[400];
      auto [ende, fehler] =
          std::to_chars(puffer, puffer + sizeof puffer, a, std::chars_format::fixed, stellen);
      t = fehler == std::errc() ? std::string(puffer, ende) : std::string("0");
    }
    bool nur_null = t.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(x) && !nur_null) t.insert(0, "-");
  }
  if (breite > 0 && t.size() < static_cast<size_t>(breite))
    t.insert(0, static_cast<size_t>(breite) - t.size(), ' ');
  return t;
}

std::string Zahlenform(double x) { return "(" + Zahl_schreiben(x, 16, 3) + ")"; }

double Runden(double x) { return std::nearbyint(x); }

int64_t Runden_ganz(double x) {
  if (std::isnan(x)) return 0;
  double r = std::nearbyint(x);
  if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

double Ganzteil(double x) { return std::trunc(x); }
double Bruchteil(double x) { return x - std::trunc(x); }

std::string Ganzzahl_text(int64_t n) {
  char puffer[32];
  auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, n);
  (void)fehler;
  return std::string(puffer, ende);
}

}  // namespace orvek
