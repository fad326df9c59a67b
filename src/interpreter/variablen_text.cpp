// Variable commands: text operations "+" "-" "K" "G" "L" "S" "A" "B".
#include <algorithm>
#include <cstdint>

#include "interpreter/variablenbefehl.h"
#include "store/globale.h"
#include "store/vergleich.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr int Teilbreite = 30;

bool Langtext(std::string_view name) { return Spalte(name, 1) == '+' && Spalte(name, 2) == '+'; }

// The blank count of the next append: read and set back to 0 before
// anything else of the line happens.
int64_t Leerzeichen_nehmen(J_Zeile& z) {
  if (!J_Zeile::Suchen(Leerzeichen_Name)) return 0;
  const int64_t k = Zaehler_lesen(Leerzeichen_Name);
  z.Zahl_speichern(Leerzeichen_Name, 0);
  return k;
}

// a + k blanks + b, or a + k blanks + CR LF when b is "<RETURN>". A text
// target keeps 30 columns, so more blanks change nothing there; a long
// text larger than the free room of the stack is error 24 before it is
// built. False when nothing is to be stored.
bool Anhaengen(J_Zeile& z, std::string_view b, int64_t k) {
  const std::string name = z.A();
  const bool vorhanden = J_Zeile::Suchen(name);
  const std::string a = vorhanden ? Rechts_kuerzen(Variablenwert) : std::string();
  const bool zeilenende = Rechts_kuerzen(Grossschreibung(b)) == "<RETURN>";
  const std::string_view ende = zeilenende ? std::string_view("\r\n") : b;

  if (!Langtext(name)) {
    k = std::min<int64_t>(k, Teilbreite);
  } else {
    // The parts the store will need for the trimmed result, against the
    // records it may use (those of the old value included).
    const bool nur_blanks = Rechts_kuerzen(ende).empty();
    const uint64_t laenge =
        nur_blanks ? a.size() : a.size() + static_cast<uint64_t>(k) + Rechts_kuerzen(ende).size();
    const int64_t alt_teile =
        vorhanden
            ? std::max<int64_t>(1, static_cast<int64_t>(a.size() + Teilbreite - 1) / Teilbreite)
            : 0;
    const int64_t groesse =
        std::min<int64_t>(Feldgroesse, static_cast<int64_t>(Wissensbasis_Feld.size()));
    const int64_t frei = groesse - 1 - Letzter_Eintrag + alt_teile;
    if (frei < 1 || laenge > static_cast<uint64_t>(frei) * Teilbreite) {
      z.Stapel_voll();
      return false;
    }
    if (nur_blanks) k = 0;
  }
  std::string r = a;
  r.append(static_cast<size_t>(k), ' ');
  r.append(ende);
  return z.Speichern(name, r);
}

// "+" : appends B's value to A.
void Variable_anhaengen(J_Zeile& z) {
  const int64_t k = Leerzeichen_nehmen(z);
  if (z.Ende || !z.Pflicht(z.B())) return;
  const std::string b = Variablenwert;
  Anhaengen(z, b, k);
}

// "-" : appends the literal in columns 41-70 to A.
void Literal_anhaengen(J_Zeile& z) {
  const int64_t k = Leerzeichen_nehmen(z);
  if (z.Ende) return;
  Anhaengen(z, z.B(), k);
}

// "K" / "G" : A := B's value in lower or upper case.
void Schreibung(J_Zeile& z, bool gross) {
  if (!z.Pflicht(z.B())) return;
  const std::string b = Variablenwert;
  z.Speichern(z.A(), gross ? Grossschreibung(b) : Kleinschreibung(b));
}

// "L" : A := the length of B's trimmed value.
void Laenge(J_Zeile& z) {
  if (!z.Pflicht(z.B())) return;
  z.Zahl_speichern(z.A(), static_cast<double>(Rechts_kuerzen(Variablenwert).size()));
}

// "S" : part of a text (from [+SYSTEM_VAR_0001] on, [+SYSTEM_VAR_0002]
// characters) or of a number (field width and decimals).
void Teil(J_Zeile& z) {
  if (!z.Pflicht(z.B())) return;
  const std::string s = Variablenwert;
  int64_t p = Zaehler_lesen(Systemvariable_1);
  int64_t n = Zaehler_lesen(Systemvariable_2);
  std::string r;
  if (z.B_numerisch()) {
    n = std::min<int64_t>(n, 3);
    static constexpr int64_t breite[] = {12, 14, 15, 16};
    const int64_t ende = breite[n];
    p = std::min(p, ende);
    const std::string w = Rechts_kuerzen(s);
    const std::string t = Copy(w, 2, static_cast<int>(w.size()) - 2);
    r = Auffuellen(Spalten(t, static_cast<int>(ende - p + 1), static_cast<int>(ende)), 30);
  } else {
    const uint64_t ab = static_cast<uint64_t>(std::max<int64_t>(p, 1)) - 1;
    if (ab < s.size())
      r = s.substr(
          ab, static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), s.size() - ab)));
  }
  z.Speichern(z.A(), r);
}

// "A" : [+AEHNLICH] := the similarity of A and B.
void Aehnlich(J_Zeile& z) {
  if (!z.Pflicht(z.A())) return;
  const std::string a = Variablenwert;
  if (!z.Pflicht(z.B())) return;
  const std::string b = Variablenwert;
  z.Zahl_speichern(Aehnlich_Name, Aehnlichkeit(a, b));
}

// "B" : [+SYSTEM_VAR_0001] := 1 when A's text occurs in B's, else 0.
void Enthaelt(J_Zeile& z) {
  if (!z.Pflicht(z.A())) return;
  const std::string a = Variablenwert;
  if (!z.Pflicht(z.B())) return;
  const std::string b = Variablenwert;
  z.Zahl_speichern(Systemvariable_1, Enthalten(a, b) ? 1 : 0);
}

}  // namespace

void Textoperation_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case '+': Variable_anhaengen(z); break;
    case '-': Literal_anhaengen(z); break;
    case 'K': Schreibung(z, false); break;
    case 'G': Schreibung(z, true); break;
    case 'L': Laenge(z); break;
    case 'S': Teil(z); break;
    case 'A': Aehnlich(z); break;
    case 'B': Enthaelt(z); break;
    default: break;
  }
}

}  // namespace orvek
