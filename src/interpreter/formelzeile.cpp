// Formula lines (M): the operand fetch, one operator step and at most one of
// twenty functions, the result stored as a numeric variable.
#include <cmath>
#include <optional>

#include "interpreter/tform5.h"
#include "platform/plattform.h"
#include "store/globale.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr long double Pi = 3.141592653589793238462643383279502884L;
// A result outside these bounds, and also a NaN, ends the line with error 2 at the store step.
constexpr double Untergrenze = -99999999999.9991;
constexpr double Obergrenze = 999999999999.9991;

// Entry k is function number k+1 in Formel. Each name is four characters wide and blank-padded, so
// that it matches columns 24-27 of the line.
constexpr const char* Funktionen[] = {"INT ", "ABS ", "SQR ", "RND ", "LOG ", "FRAC", "SIN ",
                                      "COS ", "TAN ", "ASIN", "ACOS", "ATAN", "DATU", "ZEIT",
                                      "UWLE", "DABE", "DADI", "ZUFA", "VERS", "MODU"};

// Pads to at least two digits with one leading zero: 7 gives "07", and 12 stays "12".
std::string Zweistellig(int n) {
  std::string s = Ganzzahl_text(n);
  return s.size() < 2 ? "0" + s : s;
}
// Left-pads with zeros to four digits: 987 gives "0987".
std::string Vierstellig(int n) {
  std::string s = Ganzzahl_text(n);
  while (s.size() < 4) s = "0" + s;
  return s;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t Tage_aus_Datum(int64_t j, int m, int t) {
  // Years are counted from March so that the leap day falls last, and 400-year eras of 146097 days
  // keep the division right for negative years. Example: 1970-01-01 gives era 4 and day-of-era
  // 135080, and 4*146097 + 135080 - 719468 = 0.
  j -= m <= 2;
  const int64_t ara = (j >= 0 ? j : j - 399) / 400;
  const int64_t jde = j - ara * 400;
  const int64_t tdj = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t - 1;
  const int64_t tde = jde * 365 + jde / 4 - jde / 100 + tdj;
  return ara * 146097 + tde - 719468;
}
void Datum_aus_Tagen(int64_t z, int64_t& j, int& m, int& t) {
  // Reverses Tage_aus_Datum with the same March-based eras, so day 0 yields 1970-01-01. The year
  // is corrected only after the month is turned back.
  z += 719468;
  const int64_t ara = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t tde = z - ara * 146097;
  const int64_t jde = (tde - tde / 1460 + tde / 36524 - tde / 146096) / 365;
  j = jde + ara * 400;
  const int64_t tdj = tde - (365 * jde + jde / 4 - jde / 100);
  const int64_t mp = (5 * tdj + 2) / 153;
  t = static_cast<int>(tdj - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  j += m <= 2;
}

bool Tage_im_Monat_gueltig(int64_t j, int m, int t) {
  static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || t < 1) return false;
  // Applies the Gregorian leap rule: 29.02.2000 passes and 29.02.1900 does not.
  const bool schalt = (j % 4 == 0 && j % 100 != 0) || j % 400 == 0;
  return t <= tage[m - 1] + (m == 2 && schalt ? 1 : 0);
}

bool Nur_Ziffern(std::string_view s) {
  // Rejects empty text, blanks and signs, so the std::stoi calls that follow see only digits.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "dd.mm.yyyy" in the program's date format: a day number, or nothing when
// the text is no valid date.
std::optional<int64_t> Datum_lesen(const std::string& tag, const std::string& monat,
                                   const std::string& jahr) {
  if (tag.size() != 2 || monat.size() != 2 || jahr.size() != 4) return std::nullopt;
  if (!Nur_Ziffern(tag) || !Nur_Ziffern(monat) || !Nur_Ziffern(jahr)) return std::nullopt;
  const int t = std::stoi(tag), m = std::stoi(monat), j = std::stoi(jahr);
  if (j < 1 || !Tage_im_Monat_gueltig(j, m, t)) return std::nullopt;
  return Tage_aus_Datum(j, m, t);
}

// The date a formula operand holds, read from its value text (characters
// 8-11 year, 12-13 month, 15-16 day of "(" + 16 characters + ")").
std::optional<int64_t> Operandendatum(std::string_view zeile, int spalte) {
  // Takes the 18-column operand field. A bracket name is replaced by that variable's value text.
  std::string feld = Spalten(zeile, spalte, spalte + 17);
  if (Spalte(feld, 1) == '[') {
    Variable_suchen(Auffuellen(feld, 30));
    feld = Variablenwert;
  }
  // Example: the value text "(      202403.050)" gives year 2024, month 03 and day 05.
  return Datum_lesen(Copy(feld, 15, 2), Copy(feld, 12, 2), Copy(feld, 8, 4));
}

// yyyymm.dd as a number, or nothing when the date is out of range.
std::optional<double> Datumszahl(int64_t tage) {
  int64_t j;
  int m, t;
  // Only years 1 to 9999 give a four-digit year, so other days have no date number. 2024-03-05
  // becomes "202403.05" and is read as 202403.05.
  if (tage < Tage_aus_Datum(1, 1, 1) || tage > Tage_aus_Datum(9999, 12, 31)) return std::nullopt;
  Datum_aus_Tagen(tage, j, m, t);
  double x;
  if (Zahl_lesen(Vierstellig(static_cast<int>(j)) + Zweistellig(m) + "." + Zweistellig(t), x) != 0)
    return std::nullopt;
  return x;
}

}  // namespace

// Converts Operandentext into Operandenwert and returns true only for a number. Fehler_Code keeps
// the conversion code, and operand_fehlt_ tells a missing variable apart from a value that is no
// number.
bool TForm5::FHR(int Pos_WB) {
  operand_fehlt_ = false;
  if (Spalte(Operandentext, 1) == '[' && Variable_suchen(Operandentext))
    Operandentext = Variablenwert;
  Operandentext = Rechts_kuerzen(Operandentext);
  // A bracket name is still here when the variable was not found or when its value is itself a
  // name.
  if (Spalte(Operandentext, 1) == '[') {
    operand_fehlt_ = true;
    FHR_Fehler(3, Pos_WB, true);
    return false;
  }
  // A blank value is a text that is no number.
  double x = 0.0;
  // The value text has the form "(" number ")", so the outer characters are dropped before
  // conversion.
  const int code = Operandentext.empty()
                       ? 1
                       : Zahl_lesen(Copy(Operandentext, 2, static_cast<int>(Operandentext.size()) - 2), x);
  Fehler_Code = code;
  if (code != 0) return false;
  Operandenwert = x;
  return true;
}

void TForm5::Formelaufruf(int Uns_Wiss_Regel) {
  // Runs the M lines that follow the H task line, in order. It stops at a line of another kind, at
  // the end of the program lines, or after Escape; without an H line nothing runs.
  int i = Aufgabenfeld[Slot_H];
  if (i < 0) return;
  for (;;) {
    ++i;
    if (i > Letzte_Programmzeile) break;
    const std::string zeile = Wissensbasis_Feld.zeile(i);
    if (Spalte(zeile, 1) != 'M') break;
    Formel(i, Uns_Wiss_Regel, zeile);
    if (Taste == 27) break;
  }
}

void TForm5::Formel(int Pos_WB, int Uns_Wiss_Regel, const S82_83& Zeile) {
  // Operands: a missing variable has been reported by the fetch; a value
  // that is no number ends the line silently.
  auto holen = [&](int spalte, double& wert) {
    // Each operand takes 18 columns, the first at 30-47 and the second at 51-68, and is padded to
    // 30 like a variable name.
    Operandentext = Auffuellen(Spalten(Zeile, spalte, spalte + 17), 30);
    if (FHR(Pos_WB)) {
      wert = Operandenwert;
      return true;
    }
    if (!operand_fehlt_) Fehler_Code = 0;
    return false;
  };
  if (!holen(30, Erster_Operand)) return;
  if (!holen(51, Zweiter_Operand)) return;

  // The operator sits in column 49, between the two operand fields.
  const char op = Spalte(Zeile, 49);
  Fehler_Code = 0;
  switch (op) {
    case '+': Formelergebnis = Erster_Operand + Zweiter_Operand; break;
    case '-': Formelergebnis = Erster_Operand - Zweiter_Operand; break;
    case '*': Formelergebnis = Erster_Operand * Zweiter_Operand; break;
    case '/':
      if (Zweiter_Operand == 0) Fehler_Code = 5;
      else Formelergebnis = Erster_Operand / Zweiter_Operand;
      break;
    default: Fehler_Code = 5; break;  // no arithmetic step: nothing to store
  }

  if (Fehler_Code == 0) {
    // The name is read from columns 24-27. A function works on the arithmetic result, so "SQR "
    // with 9 + 7 gives 4; when no name matches, f stays 0 and that result is stored unchanged.
    const std::string name = Spalten(Zeile, 24, 27);
    int f = 0;
    for (int k = 0; k < 20; ++k)
      if (name == Funktionen[k]) f = k + 1;
    const double x = Formelergebnis;
    // The trigonometric functions take degrees, so 180 becomes pi radians.
    const long double grad = Pi * static_cast<long double>(x) / 180.0L;
    auto setzen = [](long double w) { Formelergebnis = static_cast<double>(w); };
    // DATU and ZEIT: the date or time as a number, when it reads as one.
    auto zahl_aus = [](const std::string& text) {
      double z = 0;
      if (Zahl_lesen(text, z) == 0) Formelergebnis = z;
    };
    switch (f) {
      case 1: Formelergebnis = Ganzteil(x); break;
      case 2: Formelergebnis = std::fabs(x); break;
      case 3:
        if (x < 0) Fehler_Code = 5;
        else Formelergebnis = std::sqrt(x);
        break;
      case 4: Formelergebnis = Ganzteil(x) + Runden(Bruchteil(x)); break;
      case 5:
        if (x <= 0) Fehler_Code = 5;
        else Formelergebnis = std::log(x);
        break;
      case 6: Formelergebnis = Bruchteil(x); break;
      case 7: setzen(std::sin(grad)); break;
      case 8: setzen(std::cos(grad)); break;
      case 9: setzen(std::sin(grad) / std::cos(grad)); break;
      case 10:
      case 11:
        // Values outside [-1, 1] have no angle. Values of ±1 are set directly because the formula
        // below would divide by zero. Example: 0.5 gives atan(0.5/sqrt(0.75)) = 30 degrees for
        // ASIN and 90 - 30 = 60 for ACOS.
        if (x < -1 || x > 1) {
          Fehler_Code = 5;
        } else if (x == -1) {
          Formelergebnis = f == 10 ? -90.0 : 180.0;
        } else if (x == 1) {
          Formelergebnis = f == 10 ? 90.0 : 0.0;
        } else {
          const long double a = std::atan(x / std::sqrt(1.0L - static_cast<long double>(x) * x));
          setzen((f == 10 ? a : Pi / 2 - a) * 180.0L / Pi);
        }
        break;
      case 12: setzen(std::atan(static_cast<long double>(x)) * 180.0L / Pi); break;
      case 13: {
        // Gives the clock's date, for example 5 March 2024 as 202403.05. The arithmetic result is
        // kept only if this text fails to read.
        const auto jetzt = plattform::uhr().Jetzt();
        zahl_aus(Vierstellig(jetzt.jahr) + Zweistellig(jetzt.monat) + "." +
                 Zweistellig(jetzt.tag));
        break;
      }
      case 14: {
        // Gives the time as hhmm.ss, so 14:05:09 becomes 1405.09.
        const auto jetzt = plattform::uhr().Jetzt();
        zahl_aus(Zweistellig(jetzt.stunde) + Zweistellig(jetzt.minute) + "." +
                 Zweistellig(jetzt.sekunde));
        break;
      }
      case 15: Formelergebnis = x + Uns_Wiss_Regel; break;
      case 16: {
        // DABE reads the first operand field again as a date and moves it by the second operand's
        // days, forward for + and back for -. With * or / the arithmetic result stays, and an
        // unreadable date gives error 15.
        const auto d = Operandendatum(Zeile, 30);
        if (!d) {
          Fehler_Code = 15;
        } else if (op == '+' || op == '-') {
          const long double tage = std::floor(static_cast<long double>(*d) +
                                              (op == '+' ? 1 : -1) * static_cast<long double>(Zweiter_Operand));
          // Day counts beyond ±1e15 are refused before the int64_t cast, so the cast cannot
          // overflow.
          const auto zahl = tage > -1e15L && tage < 1e15L
                                ? Datumszahl(static_cast<int64_t>(tage))
                                : std::nullopt;
          if (zahl) Formelergebnis = *zahl;
          else Fehler_Code = 15;
        }
        break;
      }
      case 17: {
        // DADI gives the days from the second date to the first, negative when the first date is
        // earlier. If either date is unreadable, the result is error 15.
        const auto d1 = Operandendatum(Zeile, 30);
        const auto d2 = Operandendatum(Zeile, 51);
        if (d1 && d2) Formelergebnis = static_cast<double>(*d1 - *d2);
        else Fehler_Code = 15;
        break;
      }
      case 18: Formelergebnis = Zufallszahl(); break;
      case 19: {
        double v = 0;
        if (Zahl_lesen(Versionstext, v) == 0) Formelergebnis = v;
        break;
      }
      case 20: Formelergebnis = Modulart + 0.1; break;
      default: break;
    }
  }

  if (Fehler_Code == 0) {
    Operandentext = Zahl_schreiben(Formelergebnis, 16, 3);
    // The negated test also catches NaN and infinities, which no ordered comparison lets through.
    if (!(Formelergebnis >= Untergrenze && Formelergebnis <= Obergrenze)) Fehler_Code = 2;
  }
  if (Fehler_Code == 0) {
    Wertfeld = Auffuellen("(" + Operandentext + ")", 30);
    Operandentext = Auffuellen(Spalten(Zeile, 3, 20), 30);
    // Resolving a brace index may leave a conversion code in Fehler_Code:
    // only the line's own outcome counts here.
    int code = 0;
    // A target that does not start with "[+" must be new, so an existing variable gives error 6. A
    // negative result from storing gives error 24.
    if (Copy(Operandentext, 1, 2) != "[+" && Variable_suchen(Operandentext)) code = 6;
    else if (Variable_speichern(Operandentext, Wertfeld, "99", "02") < 0) code = 24;
    Fehler_Code = code;
  }
  if (Fehler_Code != 0) FHR_Fehler(Fehler_Code, Pos_WB, true);
}

}  // namespace orvek
