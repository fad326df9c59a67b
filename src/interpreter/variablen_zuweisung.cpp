// Variable commands: the six assignments "." ">" "<" "Ü" "P" "C".
#include "interpreter/tform5.h"
#include "interpreter/variablenbefehl.h"
#include "platform/plattform.h"
#include "store/formel.h"
#include "store/globale.h"
#include "store/platzhalter.h"
#include "store/pruefer.h"
#include "store/zahl.h"

namespace orvek {

namespace {

// A bracket name in its 18-column form, upper case, blank-filled to 30; any
// other name upper-cased and blank-filled to 30.
std::string Zielname_aus(std::string_view name) {
  if (Spalte(name, 1) == '[')
    return Auffuellen(Grossschreibung(Variablenname_pruefen(true, true, true, name, true)), 30);
  return Auffuellen(Grossschreibung(name), 30);
}

// "." : A := columns 41-70 as they stand.
void Literal(J_Zeile& z) { z.Speichern(z.A(), z.B()); }

// ">" : stores A's value under the name that B holds.
void Indirekt_speichern(J_Zeile& z) {
  const std::string a = J_Zeile::Suchen(z.A()) ? Rechts_kuerzen(Variablenwert) : std::string();
  if (!z.Pflicht(z.B())) return;
  const std::string b = Rechts_kuerzen(Variablenwert);
  // A blank name names no variable.
  if (b.empty()) {
    z.Operanden_ok = false;
    return;
  }
  const std::string ziel = Zielname_aus(b);
  std::string wert = a;
  if (Spalte(b, 1) == '[') {
    // The value in the number form; a value that is no number gives 0.
    const std::string s = Spalte(a, 1) == '(' ? a : "(" + a + ")";
    double x = 0;
    const bool zahl = s.size() >= 2 && s.back() == ')' &&
                      Zahl_lesen(Copy(s, 2, static_cast<int>(s.size()) - 2), x) == 0;
    if (zahl && !(x >= Zahl_Untergrenze && x <= Zahl_Obergrenze)) {
      z.Lauf.FHR_Fehler(2, z.n, true);
      return;
    }
    wert = Zahlenwert_text(zahl ? x : 0.0);
  }
  if (!z.Speichern(ziel, wert)) return;
  plattform::Signalton();
}

// "<" : B := the value of the variable that A names, or that name itself.
void Indirekt_laden(J_Zeile& z) {
  if (!z.Pflicht(z.A())) return;
  const std::string t = Zielname_aus(Rechts_kuerzen(Variablenwert));
  const std::string r = J_Zeile::Suchen(t) ? Rechts_kuerzen(Variablenwert) : t;
  z.Speichern(z.B(), r);
}

// "Ü" : A := B's text with its placeholders filled in.
void Einsetzen(J_Zeile& z) {
  if (!z.Pflicht(z.B())) return;
  const std::string text = Rechts_kuerzen(Variablenwert);
  z.Speichern(z.A(), Variablen_einsetzen(text));
}

// "P" : A := the evaluated formula text of B.
void Formeltext(J_Zeile& z) {
  if (!z.Pflicht(z.B())) return;
  const std::string formel = Rechts_kuerzen(Variablenwert);
  z.Speichern(z.A(), Formel_auswerten(formel));
}

// "C" : replaces the certainty of A.
void Sicherheit_setzen(J_Zeile& z) {
  if (!J_Zeile::Suchen(z.A())) return;
  const std::string v = Variablenwert;
  double x = 0;
  const char b1 = Spalte(z.L, 41);
  if (b1 != '[' && b1 != '(') {
    if (J_Zeile::Suchen(z.B()) && Zahl_lesen(Rechts_kuerzen(Variablenwert), x) != 0) x = 0;
  } else {
    Operandenwert = 0;
    z.B_als_Zahl(x);
  }
  // Decided on the number itself, so that no value wraps on its way to an
  // integer.
  int c = 0;
  if (x >= 0 && x < 100) c = static_cast<int>(Ganzteil(x));
  const std::string sicherheit{static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
  z.Speichern(z.A(), v, sicherheit);
}

}  // namespace

void Zuweisung_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case '.': Literal(z); break;
    case '>': Indirekt_speichern(z); break;
    case '<': Indirekt_laden(z); break;
    case '\xDC': Einsetzen(z); break;
    case 'P': Formeltext(z); break;
    case 'C': Sicherheit_setzen(z); break;
    default: break;
  }
}

}  // namespace orvek
