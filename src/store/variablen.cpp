#include "store/variablen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/globale.h"
#include "store/namensindex.h"
#include "store/text.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr int Namensbreite = 30;

// The variable stack: from the top down to just above Variablen_Basis, never
// outside the array.
int Stapel_oben() {
  return std::min(Letzter_Eintrag, static_cast<int>(Wissensbasis_Feld.size()) - 1);
}
int Stapel_unten() { return std::max(Variablen_Basis + 1, 0); }

// Index of the newest stack entry whose columns 1-30 equal the 30-column key,
// or -1; every lookup of the store goes through here.
int Eintrag_finden(std::string_view key, int oben = Stapel_oben()) {
  return Namensindex_der_Wissensbasis().Finden(Wissensbasis_Feld, key, Stapel_unten(), oben);
}

bool Plusform(std::string_view name) {
  return (name.size() >= 2 && name[0] == '[' && name[1] == '+') ||
         (!name.empty() && name[0] == '+');
}

bool Langtext(std::string_view name) { return name.size() >= 2 && name[0] == '+' && name[1] == '+'; }

// "05" -> 5; anything that is no number gives 0.
int Zweistellig(std::string_view s) {
  double x = 0;
  if (Zahl_lesen(s, x) != 0) return 0;
  return static_cast<int>(Runden_ganz(x));
}

std::string Namensschluessel(std::string_view name) {
  return Auffuellen(Grossschreibung(name), Namensbreite);
}

// Resolves every brace index of a "+" form name (each "{" once).
std::string Indizes_aufloesen(std::string name) {
  if (!Plusform(name)) return name;
  const auto klammern = std::count(name.begin(), name.end(), '{');
  for (long k = 0; k < klammern; ++k) name = Feldindex_aufloesen(name);
  return name;
}

int Teilanzahl(std::string_view wert) {
  return std::max<int>(1, static_cast<int>((wert.size() + Namensbreite - 1) / Namensbreite));
}

std::string Eintrag_bilden(std::string_view name, std::string_view wert, std::string_view sicherheit,
                           std::string_view art) {
  return Auffuellen(std::string(Auffuellen(name, Namensbreite)) + " " + Auffuellen(wert, 30) +
                        Auffuellen(sicherheit, 2) + Auffuellen(art, 2),
                    82);
}

// Moves the entries von..bis (bis the top of the stack) by d records; the
// top of the stack follows. Each record is written once, in the order that
// never overwrites one still to be moved; records above the new top keep
// what they held.
void Block_verschieben(int von, int bis, int d) {
  if (d > 0) {
    Letzter_Eintrag = bis + d;
    for (int i = bis; i >= von; --i) Eintrag_schreiben(Wissensbasis_Feld[i], i + d);
  } else if (d < 0) {
    for (int i = von; i <= bis; ++i) Eintrag_schreiben(Wissensbasis_Feld[i], i + d);
    Eintraege_kuerzen(bis + d + 1);
  }
}

}  // namespace

std::string Feldindex_aufloesen(std::string_view Name) {
  const size_t o = Name.rfind('{');
  const size_t c = Name.rfind('}');
  Feldindex = -1;
  if (o == std::string_view::npos || c == std::string_view::npos || c < o) return std::string(Name);

  const std::string_view index_text = Name.substr(o + 1, c - o - 1);
  if (index_text.empty() || index_text[0] != '+') return std::string(Name);

  // The index variable: an 18-column bracket name.
  const std::string index_name = "[" + Auffuellen(Grossschreibung(index_text), 16) + "]";
  const int i = Namensindex::Durchsuchen(Wissensbasis_Feld, index_name, 18, Stapel_unten(),
                                         Stapel_oben());
  if (i < 0) return std::string(Name);

  const std::string wert = Rechts_kuerzen(Spalten(Wissensbasis_Feld[i], 32, 61));
  double x = 0;
  Fehler_Code = Zahl_lesen(Copy(wert, 2, static_cast<int>(wert.size()) - 2), x);
  if (Fehler_Code != 0 || !std::isfinite(x)) return std::string(Name);
  const int64_t index = Runden_ganz(x);
  if (index > std::numeric_limits<int>::max()) return std::string(Name);
  const std::string ziffern = Ganzzahl_text(index);
  if (index < 1 || ziffern.size() > index_text.size()) return std::string(Name);

  Feldindex = static_cast<int>(index);
  std::string r = std::string(Name.substr(0, o + 1)) + ziffern + "}";
  if (!Name.empty() && Name[0] == '[') {
    // Bracket name: "]" in column 18, then 12 blanks; text between "}" and
    // "]" is kept.
    std::string rest(Name.substr(c + 1));
    rest = Rechts_kuerzen(rest.substr(0, std::min(rest.find(']'), rest.size())));
    return Auffuellen(r + rest, 17) + "]" + std::string(12, ' ');
  }
  return Auffuellen(r + std::string(Name.substr(c + 1)), Namensbreite);
}

bool Variable_suchen(std::string_view Name) {
  // The key first: Name may be the value of the previous lookup.
  std::string key = Indizes_aufloesen(Namensschluessel(Name));
  Fundstelle = -1;
  Variablenwert.clear();
  Zahlenwert = -1.0;
  Variablensicherheit = -1;
  Variablenart = -1;

  std::string basis;
  const bool lang = Langtext(key);
  if (lang) {
    basis = Rechts_kuerzen(key);
    key = Auffuellen(basis + "1", Namensbreite);
  }

  const int i = Eintrag_finden(key);
  if (i < 0) return false;

  Fundstelle = i;
  std::string_view satz = Wissensbasis_Feld[i];
  Variablensicherheit = Zweistellig(Spalten(satz, 62, 63));
  Variablenart = Zweistellig(Spalten(satz, 64, 65));
  if (lang) {
    Spalten_in(Variablenwert, satz, 32, 61);
    const int oben = Stapel_oben();
    for (int k = 2; i + k - 1 <= oben; ++k) {
      std::string_view teil = Wissensbasis_Feld[i + k - 1];
      if (!Namensindex::Passt(teil, Auffuellen(basis + Ganzzahl_text(k), Namensbreite), Namensbreite))
        break;
      Variablenwert += Spalten(teil, 32, 61);
    }
  } else {
    Spalten_in(Variablenwert, satz, 32, 61);
    if (Variablenwert[0] == '(') {
      const std::string w = Rechts_kuerzen(Variablenwert);
      double x = 0;
      // A malformed number reads as "no number".
      if (Zahl_lesen(Copy(w, 2, static_cast<int>(w.size()) - 2), x) == 0) Zahlenwert = x;
    }
  }
  return true;
}

int Variable_speichern(std::string_view Name_, std::string_view Wert_, std::string_view Sicherheit,
                       std::string_view Art) {
  if (Wissensbasis_Feld.empty()) return -1;
  // The same key as every lookup builds, so that what is stored can be found.
  const std::string Name = Indizes_aufloesen(Namensschluessel(Name_));
  // A copy of the value: it may be the value of the previous lookup, which
  // the lookup below overwrites.
  const std::string Wert_kopie(Wert_);
  Wert_ = Wert_kopie;

  if (Langtext(Name)) {
    const std::string Wert = Rechts_kuerzen(Wert_);
    const int n = Teilanzahl(Wert);
    int p = -1, m = 0;
    if (Variable_suchen(Name)) {
      p = Fundstelle;
      Variablenwert = Rechts_kuerzen(Variablenwert);
      m = Teilanzahl(Variablenwert);
    }
    // Room for the new parts, checked before anything moves.
    const int groesse = std::min(Feldgroesse, static_cast<int>(Wissensbasis_Feld.size()));
    if (Letzter_Eintrag - m + n >= groesse) return -1;

    const std::string basis = Rechts_kuerzen(Name);
    if (m > 0 && p + m - 1 < Letzter_Eintrag) {
      // Replace in place: the parts are rewritten where they stand; with
      // another number of parts the entries above move once, as one block.
      if (n != m) Block_verschieben(p + m, Letzter_Eintrag, n - m);
    } else {
      if (m > 0) Eintraege_kuerzen(p);
      p = Letzter_Eintrag + 1;
    }
    for (int j = 1; j <= n; ++j) {
      Eintrag_schreiben(Eintrag_bilden(basis + Ganzzahl_text(j), Copy(Wert, 30 * (j - 1) + 1, 30),
                                       Sicherheit, Art),
                        p + j - 1);
    }
    return 0;
  }

  int p = Letzter_Eintrag + 1;
  if (Variable_suchen(Name) && Plusform(Name)) p = Fundstelle;

  const std::string ziel = Rechts_kuerzen(Zielname);
  if (!ziel.empty() && Rechts_kuerzen(Name) == ziel) {
    const std::string wert = Auffuellen(Wert_, 30);
    if (!Ohne_Indizes) {
      const int i = Namensindex_der_Wissensbasis().Wert_finden(Wissensbasis_Feld, Name, wert,
                                                                 Stapel_unten(), Stapel_oben());
      if (i >= 0) p = i;
    } else {
      for (int i = Eintrag_finden(Name); i >= 0; i = Eintrag_finden(Name, i - 1)) {
        if (Spalten(Wissensbasis_Feld[i], 32, 61) == wert) {
          p = i;
          break;
        }
      }
    }
  }

  if (!Eintrag_schreiben(Eintrag_bilden(Name, Wert_, Sicherheit, Art), p)) return -1;
  return p;
}

}  // namespace orvek
