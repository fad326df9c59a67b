#include "store/variablen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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

// Columns von, von + 1 of a record as a number: "05" -> 5; anything that is
// no number gives 0.
int Zweistellig(std::string_view satz, int von) {
  const char s[2] = {Spalte(satz, von), Spalte(satz, von + 1)};
  if (s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9') return (s[0] - '0') * 10 + (s[1] - '0');
  double x = 0;
  if (Zahl_lesen(std::string_view(s, 2), x) != 0) return 0;
  return static_cast<int>(Runden_ganz(x));
}

// A name in its 30-column key form: upper-cased, blank-padded or cut.
struct Schluessel {
  char z[Namensbreite];
  explicit Schluessel(std::string_view name) {
    const size_t n = std::min<size_t>(name.size(), Namensbreite);
    Grossschreibung_in(z, name.substr(0, n));
    std::memset(z + n, ' ', Namensbreite - n);
  }
  // text + the decimal digits of k, padded or cut.
  Schluessel(std::string_view text, int k) {
    char ziffern[16];
    const auto [ende, fehler] = std::to_chars(ziffern, ziffern + sizeof ziffern, k);
    (void)fehler;
    const size_t n = std::min<size_t>(text.size(), Namensbreite);
    std::memcpy(z, text.data(), n);
    const size_t m = std::min<size_t>(static_cast<size_t>(ende - ziffern), Namensbreite - n);
    std::memcpy(z + n, ziffern, m);
    std::memset(z + n + m, ' ', Namensbreite - n - m);
  }
  std::string_view sicht() const { return {z, Namensbreite}; }
};

// Text padded or cut to `breite` columns at `ziel`.
char* Feld_fuellen(char* ziel, std::string_view s, size_t breite) {
  const size_t n = std::min(s.size(), breite);
  std::memcpy(ziel, s.data(), n);
  std::memset(ziel + n, ' ', breite - n);
  return ziel + breite;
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

// An entry: name, blank, value, certainty and kind, blanks to column 82.
struct Eintrag {
  char z[82];
  Eintrag(std::string_view name, std::string_view wert, std::string_view sicherheit,
          std::string_view art) {
    char* p = Feld_fuellen(z, name, Namensbreite);
    *p++ = ' ';
    p = Feld_fuellen(p, wert, 30);
    p = Feld_fuellen(p, sicherheit, 2);
    p = Feld_fuellen(p, art, 2);
    std::memset(p, ' ', static_cast<size_t>(z + sizeof z - p));
  }
  std::string_view sicht() const { return {z, sizeof z}; }
};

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

namespace {

// Variable_suchen for a name in its key form (30 columns, upper case, brace
// indexes resolved).
bool Schluessel_suchen(std::string_view key) {
  Fundstelle = -1;
  Variablenwert.clear();
  Zahlenwert = -1.0;
  Variablensicherheit = -1;
  Variablenart = -1;

  const bool lang = Langtext(key);
  const std::string_view basis = lang ? Ohne_Endblanks(key) : key;
  const int i = lang ? Eintrag_finden(Schluessel(basis, 1).sicht()) : Eintrag_finden(key);
  if (i < 0) return false;

  Fundstelle = i;
  std::string_view satz = Wissensbasis_Feld[i];
  Variablensicherheit = Zweistellig(satz, 62);
  Variablenart = Zweistellig(satz, 64);
  Spalten_in(Variablenwert, satz, 32, 61);
  if (lang) {
    const int oben = Stapel_oben();
    for (int k = 2; i + k - 1 <= oben; ++k) {
      std::string_view teil = Wissensbasis_Feld[i + k - 1];
      if (!Namensindex::Passt(teil, Schluessel(basis, k).sicht(), Namensbreite)) break;
      const size_t ab = Variablenwert.size();
      Variablenwert.resize(ab + 30);
      Feld_fuellen(Variablenwert.data() + ab, teil.size() > 31 ? teil.substr(31) : std::string_view(), 30);
    }
  } else if (Variablenwert[0] == '(') {
    // The number between the parentheses; a malformed one reads as "no
    // number".
    const std::string_view w = Ohne_Endblanks(Variablenwert);
    double x = 0;
    if (w.size() >= 3 && Zahl_lesen(w.substr(1, w.size() - 2), x) == 0) Zahlenwert = x;
  }
  return true;
}

}  // namespace

bool Variable_suchen(std::string_view Name) {
  // The key first: Name may be the value of the previous lookup.
  const Schluessel key(Name);
  if (Plusform(key.sicht()) && std::memchr(key.z, '{', Namensbreite))
    return Schluessel_suchen(Indizes_aufloesen(std::string(key.sicht())));
  return Schluessel_suchen(key.sicht());
}

int Variable_speichern(std::string_view Name_, std::string_view Wert_, std::string_view Sicherheit,
                       std::string_view Art) {
  if (Wissensbasis_Feld.empty()) return -1;
  // The same key as every lookup builds, so that what is stored can be found.
  const Schluessel key(Name_);
  const bool klammern = Plusform(key.sicht()) && std::memchr(key.z, '{', Namensbreite);
  const std::string aufgeloest = klammern ? Indizes_aufloesen(std::string(key.sicht())) : std::string();
  const std::string_view Name = klammern ? std::string_view(aufgeloest) : key.sicht();
  // Every store looks its name up first. A name that held a brace index
  // goes through the whole lookup again, as it was written.
  auto nachsehen = [&] { return klammern ? Variable_suchen(Name) : Schluessel_suchen(Name); };

  if (Langtext(Name)) {
    // A copy of the value: it may be the value of the previous lookup, which
    // the lookup below overwrites.
    const std::string Wert = Rechts_kuerzen(Wert_);
    const int n = Teilanzahl(Wert);
    int p = -1, m = 0;
    if (nachsehen()) {
      p = Fundstelle;
      Variablenwert.resize(Ohne_Endblanks(Variablenwert).size());
      m = Teilanzahl(Variablenwert);
    }
    // Room for the new parts, checked before anything moves.
    const int groesse = std::min(Feldgroesse, static_cast<int>(Wissensbasis_Feld.size()));
    if (Letzter_Eintrag - m + n >= groesse) return -1;

    const std::string_view basis = Ohne_Endblanks(Name);
    if (m > 0 && p + m - 1 < Letzter_Eintrag) {
      // Replace in place: the parts are rewritten where they stand; with
      // another number of parts the entries above move once, as one block.
      if (n != m) Block_verschieben(p + m, Letzter_Eintrag, n - m);
    } else {
      if (m > 0) Eintraege_kuerzen(p);
      p = Letzter_Eintrag + 1;
    }
    for (int j = 1; j <= n; ++j) {
      const size_t ab = std::min(Wert.size(), static_cast<size_t>(30 * (j - 1)));
      const Eintrag e(Schluessel(basis, j).sicht(), std::string_view(Wert).substr(ab, 30), Sicherheit, Art);
      Eintrag_schreiben(e.sicht(), p + j - 1);
    }
    return 0;
  }

  // The value as the entry holds it, taken before the lookup overwrites
  // Variablenwert, which it may be.
  char wert[30];
  Feld_fuellen(wert, Wert_, sizeof wert);
  const std::string_view Wert(wert, sizeof wert);

  int p = Letzter_Eintrag + 1;
  if (nachsehen() && Plusform(Name)) p = Fundstelle;

  // The goal's name (trailing blanks aside); names that differ in their
  // first column are told apart without trimming.
  const bool ziel = !Zielname.empty() && Zielname[0] == Name[0] &&
                    !Ohne_Endblanks(Zielname).empty() &&
                    Ohne_Endblanks(Name) == Ohne_Endblanks(Zielname);
  if (ziel) {
    if (!Ohne_Indizes) {
      const int i = Namensindex_der_Wissensbasis().Wert_finden(Wissensbasis_Feld, Name, Wert,
                                                                 Stapel_unten(), Stapel_oben());
      if (i >= 0) p = i;
    } else {
      for (int i = Eintrag_finden(Name); i >= 0; i = Eintrag_finden(Name, i - 1)) {
        if (Spalten_gleich(Wissensbasis_Feld[i], 32, 61, Wert)) {
          p = i;
          break;
        }
      }
    }
  }

  if (!Eintrag_schreiben(Eintrag(Name, Wert, Sicherheit, Art).sicht(), p)) return -1;
  return p;
}

}  // namespace orvek
