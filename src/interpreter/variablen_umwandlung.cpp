// Variable commands: conversions "=" "D" "Z". The direction follows the
// kind of A: a numeric target receives a number, any other a text.
#include <optional>
#include <string>

#include "interpreter/tform5.h"
#include "interpreter/variablenbefehl.h"
#include "platform/plattform.h"
#include "store/datum.h"
#include "store/globale.h"

namespace orvek {

namespace {

// A date text with the current year where it has none.
std::optional<Datum> Datum_lesen(std::string_view text) {
  return Datumstext_lesen(text, plattform::uhr().Jetzt().jahr);
}

bool Konvertierfehler(J_Zeile& z, bool fehler) {
  return z.Speichern(Konvertierfehler_Name, fehler ? "1" : "0");
}

// N[von..bis] of the 16-column number field (characters 2-17 of a value).
std::string Feld(std::string_view wert, int von, int bis) {
  return Spalten(wert, von + 1, bis + 1);
}

// The leading positions of the number field that must be blank for a date
// or time number: a sign or further digits there make it none.
bool Vorne_leer(std::string_view wert, int bis) {
  if (Spalte(wert, 1) != '(') return false;
  return Rechts_kuerzen(Feld(wert, 1, bis)).empty();
}

// "=" : copies B into A, converting between a number and a text.
void Zuweisen(J_Zeile& z) {
  if (!z.Pflicht(z.B())) return;
  const std::string v = Variablenwert;
  if (z.A_numerisch() && !z.B_numerisch()) {
    // A number from a text. A text the reader refuses is a failed
    // conversion, like a number outside the range.
    Operandentext = "(" + Rechts_kuerzen(v) + ")";
    const bool gelesen = z.Lauf.FHR(z.n);
    const bool gut = gelesen && Fehler_Code == 0 && Operandenwert > Zahl_Untergrenze &&
                     Operandenwert < Zahl_Obergrenze;
    if (!gut) Operandenwert = 0;
    if (!Konvertierfehler(z, !gut)) return;
    z.Zahl_speichern(z.A(), Operandenwert);
    return;
  }
  if (Spalte(v, 1) == '(' && !z.A_numerisch() && z.B_numerisch()) {
    // A text from a number: the field without leading blanks and without
    // the trailing zeros of its decimals.
    std::string t = Links_kuerzen(Copy(v, 2, 16));
    auto endet = [&t](std::string_view e) {
      return t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0;
    };
    if (endet(".000"))
      t.resize(t.size() - 4);
    else if (endet("00"))
      t.resize(t.size() - 2);
    else if (endet("0"))
      t.resize(t.size() - 1);
    z.Speichern(z.A(), t);
    return;
  }
  z.Speichern(z.A(), v);
}

// The frame of "D" and "Z": a numeric A receives the 16-column number field
// `als_zahl` makes of B's text, any other A the text `als_text` reads from
// B's number field; either gives nothing when B holds no date or time.
void Zeitangabe_umwandeln(J_Zeile& z,
                          std::optional<std::string> (*als_zahl)(const std::string&),
                          std::optional<std::string> (*als_text)(const std::string&)) {
  if (!z.Pflicht(z.B())) return;
  const std::string v = Variablenwert;
  if (z.A_numerisch()) {
    const auto n = als_zahl(v);
    Operandentext = n ? *n : "           0.000";
    if (!Konvertierfehler(z, !n)) return;
    z.Speichern(z.A(), Auffuellen("(" + Operandentext + ")", 30));
    return;
  }
  const auto t = als_text(v);
  Operandentext = t ? *t : " ";
  if (!Konvertierfehler(z, !t)) return;
  z.Speichern(z.A(), Kleinschreibung(Auffuellen(Operandentext, 30)));
}

// Date text into the date number yyyymm.dd, and back.
std::optional<std::string> Datumszahl(const std::string& v) {
  const auto d = Datum_lesen(v);
  if (!d) return std::nullopt;
  const std::string f = Datumstext(*d);
  return std::string(6, ' ') + Copy(f, 7, 4) + Copy(f, 4, 2) + "." + Copy(f, 1, 2) + "0";
}

std::optional<std::string> Datum_aus_zahl(const std::string& v) {
  const std::string t = Feld(v, 14, 15) + "." + Feld(v, 11, 12) + "." + Feld(v, 7, 10);
  if (!Vorne_leer(v, 6) || !Datum_lesen(t)) return std::nullopt;
  return t;
}

// Time text into the time number hhnn.ss, and back.
std::optional<std::string> Zeitzahl(const std::string& v) {
  const auto u = Zeittext_lesen(v);
  if (!u) return std::nullopt;
  const std::string f = Zeittext(*u);
  return std::string(8, ' ') + Copy(f, 1, 2) + Copy(f, 4, 2) + "." + Copy(f, 7, 2) + "0";
}

std::optional<std::string> Zeit_aus_zahl(const std::string& v) {
  const std::string t = Feld(v, 9, 10) + ":" + Feld(v, 11, 12) + ":" + Feld(v, 14, 15);
  if (!Vorne_leer(v, 8) || !Zeittext_lesen(t)) return std::nullopt;
  return t;
}

}  // namespace

void Umwandlung_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case '=': Zuweisen(z); break;
    case 'D': Zeitangabe_umwandeln(z, Datumszahl, Datum_aus_zahl); break;
    case 'Z': Zeitangabe_umwandeln(z, Zeitzahl, Zeit_aus_zahl); break;
    default: break;
  }
}

}  // namespace orvek
