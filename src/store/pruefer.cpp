#include "store/pruefer.h"

#include <cmath>
#include <initializer_list>

#include "store/globale.h"
#include "store/text.h"
#include "store/zahl.h"

namespace orvek {

std::array<std::string, Max_Operanden + 1> Operand;
int Operandenzahl = 0;

// ---- operand checks by kind -------------------------------------------------

namespace {

// Result of one operand check: whether the operand is of the check's kind,
// whether it was accepted, and the normalised operand.
struct Befund {
  bool eigen = false;
  bool gut = false;
  std::string r;
};

bool beginnt_mit(std::string_view s, char c) { return !s.empty() && s.front() == c; }
bool endet_mit(std::string_view s, char c) { return !s.empty() && s.back() == c; }
bool hat_klammer(std::string_view s) {
  return s.find('{') != std::string_view::npos || s.find('}') != std::string_view::npos;
}
bool ziffer(char c) { return c >= '0' && c <= '9'; }

// The refusals shared by plain names and the names inside brackets. `name`
// is the name itself (padded), `fuer_index` the text given to Index_pruefen.
bool Name_erlaubt(bool objekt, bool variable, bool langtext, std::string_view name,
                  std::string_view fuer_index) {
  const bool plus = beginnt_mit(name, '+');
  const bool plusplus = plus && name.size() >= 2 && name[1] == '+';
  const bool klammer = hat_klammer(name);
  if (!objekt && !plus) return false;
  if (objekt && !plus && klammer) return false;
  if (variable && klammer && !Index_pruefen(fuer_index)) return false;
  if (!variable && plus) return false;
  if (langtext && klammer && !Index_pruefen(fuer_index)) return false;
  if (langtext && plusplus) {
    std::string kern = Rechts_kuerzen(name);
    if (kern.size() > 24 || ziffer(kern.back())) return false;
  }
  if (!langtext && plusplus) return false;
  return true;
}

Befund name_befund(bool objekt, bool variable, bool langtext, std::string_view s, bool gross) {
  Befund b;
  if (s.size() > 30 || beginnt_mit(s, '[') || beginnt_mit(s, '(')) {
    b.r = std::string(s);
    return b;
  }
  b.eigen = true;
  std::string t = Auffuellen(s, 30);
  b.r = gross ? Grossschreibung(t) : t;
  b.gut = Name_erlaubt(objekt, variable, langtext, t, t);
  return b;
}

Befund klammer_befund(bool objekt, bool variable, bool langtext, std::string_view s, bool gross) {
  Befund b;
  if (!beginnt_mit(s, '[') || s.size() < 2 || !endet_mit(s, ']') || s.size() > 18) {
    b.r = std::string(s);
    return b;
  }
  b.eigen = true;
  std::string innen = Auffuellen(s.substr(1, s.size() - 2), 16);
  std::string t = "[" + innen + "]";
  b.r = gross ? Grossschreibung(t) : t;
  b.gut = !(innen.size() >= 2 && innen[0] == '+' && innen[1] == '+') &&
          Name_erlaubt(objekt, variable, langtext, innen, t);
  return b;
}

Befund text_befund(std::string_view s) {
  Befund b;
  if (s.size() > 30 || beginnt_mit(s, '[') || beginnt_mit(s, '(')) {
    b.r = std::string(s);
    return b;
  }
  b.eigen = b.gut = true;
  std::string t(s);
  for (char& c : t)
    if (c == '$') c = ' ';
  b.r = Auffuellen(t, 30);
  return b;
}

bool in_klammern(std::string_view s) {
  return s.size() >= 2 && beginnt_mit(s, '(') && endet_mit(s, ')');
}

// An operand in parentheses is of the number kinds: `werten` judges the
// number between them (and whether it read as one) into b. Any other
// operand is not, and b carries it as it stands.
template <class Werten>
Befund klammerzahl_befund(std::string_view s, Werten werten) {
  Befund b;
  if (!in_klammern(s)) {
    b.r = std::string(s);
    return b;
  }
  b.eigen = true;
  double x = 0.0;
  const bool gelesen = Zahl_lesen(s.substr(1, s.size() - 2), x) == 0;
  werten(b, x, gelesen);
  return b;
}

Befund zahl_befund(std::string_view s) {
  return klammerzahl_befund(s, [](Befund& b, double x, bool gelesen) {
    b.gut = gelesen && x >= -99999999999.9991 && x <= 999999999999.9991;
    b.r = Zahlenform(x);
  });
}

Befund sicherheit_befund(std::string_view s) {
  return klammerzahl_befund(s, [](Befund& b, double x, bool gelesen) {
    // The range is tested before rounding, so that no value leaves the
    // integer range on its way to two digits.
    long n = 0;
    if (gelesen && x > -1.0 && x < 100.0) n = static_cast<long>(Runden(x));
    b.gut = gelesen && x > -1.0 && x < 100.0 && n >= 0 && n <= 99;
    if (n < 0 || n > 99) n = 0;
    b.r = std::string("(") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) +
          ")";
  });
}

std::string melden(const Befund& b) {
  if (b.eigen) Fehler_Code = b.gut ? 0 : 1;
  return b.r;
}

}  // namespace

// ---- splitting a line, the public checks ------------------------------------

void Zeile_zerlegen() {
  for (auto& o : Operand) o.clear();
  Operandenzahl = 0;
  int zustand = 0;  // 0 between tokens, 1 bracket, 2 parenthesis, 3 word
  for (size_t i = 2; i < Pruefzeile.size(); ++i) {
    const char ch = Pruefzeile[i];
    if (zustand == 0 && ch != ' ') {
      zustand = ch == '[' ? 1 : ch == '(' ? 2 : 3;
      ++Operandenzahl;
    }
    if (ch != ' ' && zustand != 0 && Operandenzahl <= Max_Operanden) {
      std::string& o = Operand[static_cast<size_t>(Operandenzahl)];
      if (o.size() < Max_Operandenlaenge) o.push_back(ch);
    }
    if ((zustand == 1 && ch == ']') || (zustand == 2 && ch == ')') ||
        (zustand == 3 && ch == ' '))
      zustand = 0;
  }
}

bool Index_pruefen(std::string_view S) {
  std::string s = Rechts_kuerzen(S);
  if (beginnt_mit(s, '[')) s = Rechts_kuerzen(Copy(s, 1, 17));
  const size_t auf = s.find('{');
  const size_t zu = s.find('}');
  if (auf == std::string::npos || zu == std::string::npos) return false;
  if (s.find('{', auf + 1) != std::string::npos || s.find('}', zu + 1) != std::string::npos)
    return false;
  if (zu != s.size() - 1 || auf > zu) return false;
  const std::string_view index = std::string_view(s).substr(auf + 1, zu - auf - 1);
  if (index.size() >= 2 && index[0] == '+') return true;
  if (index.empty()) return false;
  long long n = 0;
  for (char c : index) {
    if (!ziffer(c)) return false;
    n = n * 10 + (c - '0');
    if (n > 2147483647) return false;
  }
  return n >= 1;
}

std::string Name_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt, bool Langtext_erlaubt,
                         std::string_view S, bool Gross) {
  return melden(name_befund(Objekt_erlaubt, Variable_erlaubt, Langtext_erlaubt, S, Gross));
}

std::string Variablenname_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt,
                                  bool Langtext_erlaubt, std::string_view S, bool Gross) {
  return melden(klammer_befund(Objekt_erlaubt, Variable_erlaubt, Langtext_erlaubt, S, Gross));
}

std::string Text_pruefen(std::string_view S) { return melden(text_befund(S)); }
std::string Zahl_pruefen(std::string_view S) { return melden(zahl_befund(S)); }
std::string Sicherheit_pruefen(std::string_view S) { return melden(sicherheit_befund(S)); }

// ---- layouts by letter ------------------------------------------------------

namespace {

// Name flags in the order Objekt_erlaubt, Variable_erlaubt, Langtext_erlaubt.
struct Arten {
  bool o, v, l;
};
constexpr Arten A100{true, false, false}, A110{true, true, false}, A111{true, true, true},
    A010{false, true, false}, A011{false, true, true};

// The kinds an operand may have; a kind not wanted has no flags.
struct Erlaubt {
  bool zahl = false;
  bool text = false;
  const Arten* klammer = nullptr;
  const Arten* name = nullptr;
};

// Checks token i against the wanted kinds in turn; the first check that
// recognises the token decides. On acceptance the token is replaced by its
// normalised form.
bool Operand_pruefen(int i, const Erlaubt& e) {
  std::string& s = Operand[static_cast<size_t>(i)];
  Befund b;
  if (e.zahl && !b.eigen) b = zahl_befund(s);
  if (e.klammer && !b.eigen) b = klammer_befund(e.klammer->o, e.klammer->v, e.klammer->l, s, true);
  if (e.name && !b.eigen) b = name_befund(e.name->o, e.name->v, e.name->l, s, true);
  if (e.text && !b.eigen) b = text_befund(s);
  Fehler_Code = b.eigen && b.gut ? 0 : 1;
  if (Fehler_Code == 0) s = b.r;
  return Fehler_Code == 0;
}

Erlaubt Zahl() { return {true, false, nullptr, nullptr}; }
Erlaubt Text() { return {false, true, nullptr, nullptr}; }
Erlaubt Name(const Arten& a) { return {false, false, nullptr, &a}; }
Erlaubt Klammer(const Arten& a) { return {false, false, &a, nullptr}; }
Erlaubt Klammer_oder_Name(const Arten& k, const Arten& n) { return {false, false, &k, &n}; }
Erlaubt Zahl_oder_Klammer(const Arten& k) { return {true, false, &k, nullptr}; }

bool ist_einer(std::string_view s, std::initializer_list<std::string_view> liste) {
  for (auto t : liste)
    if (s == t) return true;
  return false;
}

// A name field of 30 columns (a bracket name keeps its 12 trailing blanks).
std::string Feld30(std::string_view s) { return Auffuellen(s, 30); }
std::string Feld18(std::string_view s) { return Auffuellen(s, 18); }

const std::string sechs_blanks(6, ' ');

// Task trigger letters.
bool Ausloeser(char c) {
  return c == 'B' || c == '\xAB' || c == 'V' || c == 'H' || c == 'C' || c == 'N' || c == '\xBB' ||
         c == 'X';
}

constexpr std::string_view Funktionen[] = {"INT",  "ABS",  "SQR",  "RND",  "LOG",
                                           "FRAC", "SIN",  "COS",  "TAN",  "ASIN",
                                           "ACOS", "ATAN", "DATU", "ZEIT", "UWLE",
                                           "DABE", "DADI", "ZUFA", "VERS", "MODU"};

// The variable-command operations whose operand is a plain name for a text
// target and that a numeric target refuses.
constexpr std::string_view Textoperationen =
    "AB+KGOU\xD6/WFRMXIV\xC4"
    "E><P\xDC\xBB\xABH12NJ";

// Operand B of a J line by operation and target kind; false when the
// operation is refused for the target kind or B does not fit.
bool J_Operand(char op, bool numerisch) {
  switch (op) {
    case '.':
      return Operand_pruefen(3, numerisch ? Zahl() : Text());
    case '=':
    case ' ':  // mail; its operands are not read
      return Operand_pruefen(3, Klammer_oder_Name(A110, A111));
    case '-':  // a number, a bracket name or a literal text
      return !numerisch && Operand_pruefen(3, {true, true, &A110, nullptr});
    case 'S':
      return !numerisch && Operand_pruefen(3, Klammer_oder_Name(A110, A111));
    case 'Q':
      return !numerisch && Operand_pruefen(3, Zahl_oder_Klammer(A110));
    case 'C':  // a number, a bracket name or a plain name
      return !numerisch && Operand_pruefen(3, {true, false, &A110, &A111});
    case 'D':
    case 'Z':
      return Operand_pruefen(3, numerisch ? Name(A111) : Klammer(A110));
    case 'L':
      return numerisch && Operand_pruefen(3, Name(A111));
    default:
      return !numerisch && Textoperationen.find(op) != std::string_view::npos &&
             Operand_pruefen(3, Name(A111));
  }
}

// The letter's rule on the tokens in Operand; returns the rebuilt fields
// after the code, or false when the line is refused.
bool Felder_bauen(char b, std::string& f) {
  auto anzahl = [](int n) { return Operandenzahl == n; };
  if (b == 'F') {
    if (!anzahl(4) || !Operand_pruefen(1, Klammer_oder_Name(A100, A100))) return false;
    const bool zahl = beginnt_mit(Operand[1], '[');
    Operand[2] = "(99)";
    if (Operand[3] != ".") return false;
    if (!Operand_pruefen(4, zahl ? Zahl() : Text())) return false;
    f = Feld30(Operand[1]) + " " + Operand[2] + " . " + Feld30(Operand[4]);
    return true;
  }
  if (b == 'Z' || b == 'Y') {
    if (!anzahl(1) || !Operand_pruefen(1, Name(b == 'Z' ? A100 : A110))) return false;
    f = Feld30(Operand[1]);
    return true;
  }
  if (b == 'R' || Ausloeser(b)) {
    if (!anzahl(3) || !Operand_pruefen(1, Name(A100))) return false;
    const std::string& op = Operand[2];
    const bool erlaubt = b == 'R' ? ist_einer(op, {".", "="}) : ist_einer(op, {".", "=", "|", "#"});
    if (!erlaubt) return false;
    const bool wert_ist_name = op == "=" || op == "#";
    if (!Operand_pruefen(3, wert_ist_name ? Name(A110) : Text())) return false;
    f = Feld30(Operand[1]) + sechs_blanks + op + " " + Feld30(Operand[3]);
    return true;
  }
  if (b == 'U' || b == 'O') {
    if (!anzahl(4) || !Operand_pruefen(1, Klammer_oder_Name(A110, A111))) return false;
    const bool numerisch = beginnt_mit(Operand[1], '[');
    Fehler_Code = 1;
    Operand[2] = Sicherheit_pruefen(Operand[2]);
    if (Fehler_Code != 0) return false;
    // The operator token is compared as a whole: a longer token would push
    // the value out of its columns.
    const std::string& op = Operand[3];
    if (numerisch) {
      if (!ist_einer(op, {"=", "\xAB", "<", "\xBB", ">"})) return false;
      if (!Operand_pruefen(4, Zahl_oder_Klammer(A110))) return false;
    } else {
      if (!ist_einer(op, {".", "=", "|", "#"})) return false;
      const bool wert_ist_name = op == "=" || op == "#";
      if (!Operand_pruefen(4, wert_ist_name ? Name(A111) : Text())) return false;
    }
    f = Feld30(Operand[1]) + " " + Operand[2] + " " + op + " " + Feld30(Operand[4]);
    return true;
  }
  if (b == '=') {
    if (!anzahl(1)) return false;
    Operand[1] = Grossschreibung(Operand[1]);
    if (!ist_einer(Operand[1], {"(\xAB)", "(V)", "(H)", "(C)", "(N)", "(\xBB)"})) return false;
    f = Operand[1];
    return true;
  }
  if (b == 'G' || b == 'W') {
    if (!anzahl(3) || !Operand_pruefen(1, Name(A111))) return false;
    if (!Operand_pruefen(2, Zahl_oder_Klammer(A110))) return false;
    if (!Operand_pruefen(3, Zahl_oder_Klammer(A110))) return false;
    f = Feld30(Operand[1]) + " " + Feld18(Operand[2]) + " " + Feld18(Operand[3]);
    return true;
  }
  if (b == 'M') {
    if (Operandenzahl == 5) {
      for (int i = 5; i >= 3; --i) Operand[static_cast<size_t>(i) + 1] = Operand[static_cast<size_t>(i)];
      Operand[3].clear();
    } else if (Operandenzahl != 6) {
      return false;
    }
    // The target holds no "(": that would be the first one in the run form
    // and the line would not pass the checker again.
    if (Operand[1].find('(') != std::string::npos) return false;
    if (!Operand_pruefen(1, Klammer(A110))) return false;
    if (Operand[2] != "=") return false;
    if (Operandenzahl == 6) {
      Operand[3] = Grossschreibung(Operand[3]);
      bool bekannt = false;
      for (auto fn : Funktionen) bekannt = bekannt || Operand[3] == fn;
      if (!bekannt) return false;
    }
    if (!Operand_pruefen(4, Zahl_oder_Klammer(A110))) return false;
    if (!ist_einer(Operand[5], {"+", "-", "*", "/"})) return false;
    if (!Operand_pruefen(6, Zahl_oder_Klammer(A110))) return false;
    f = Feld18(Operand[1]) + " = " + Auffuellen(Operand[3], 4) + " (" + Feld18(Operand[4]) + " " +
        Operand[5] + " " + Feld18(Operand[6]) + ")";
    return true;
  }
  if (b == 'J') {
    if (!anzahl(3) || !Operand_pruefen(1, Klammer_oder_Name(A010, A011))) return false;
    const bool numerisch = beginnt_mit(Operand[1], '[');
    if (Operand[2].size() != 1) return false;
    // "$" stands for the blank operation (mail), as it stands for a blank in
    // a literal text.
    char op = Gross(Operand[2][0]);
    if (op == '$') op = ' ';
    Operand[2] = std::string(1, op);
    if (!J_Operand(op, numerisch)) return false;
    f = Feld30(Operand[1]) + sechs_blanks + op + " " + Feld30(Operand[3]);
    return true;
  }
  return false;
}

}  // namespace

// ---- the line check ---------------------------------------------------------

void Zeile_pruefen(std::string_view S, std::string& R) {
  // A longer line whose end would be cut off is refused rather than accepted
  // without its end. Decided before Pruefzeile is overwritten: S may view it.
  const bool rest_belegt = S.size() > static_cast<size_t>(Satzlaenge) &&
                           S.find_first_not_of(' ', Satzlaenge) != std::string_view::npos;
  Pruefzeile = Kuerzen_auf(S, Satzlaenge);
  Fehler_Code = 1;
  if (Pruefzeile.size() < 82) Pruefzeile.resize(82, ' ');
  const char b = Gross(Pruefzeile[0]);
  if (Pruefzeile[1] != ' ') return;
  const std::string code{b, ' '};
  if (std::string_view("FZJVNTORUKWBMGXYHCP\xAB\xBB=").find(b) == std::string_view::npos) return;

  std::string felder;
  if (b == 'T' || b == 'K' || b == 'P') {
    felder = Spalten(Pruefzeile, 3, 82);
  } else {
    if (rest_belegt) return;
    if (b == 'M') {
      const size_t auf = Pruefzeile.find('(', 2);
      const size_t zu = Pruefzeile.rfind(')');
      if (auf != std::string::npos) Pruefzeile[auf] = ' ';
      if (zu != std::string::npos && zu >= 2) Pruefzeile[zu] = ' ';
    }
    Zeile_zerlegen();
    Fehler_Code = 1;
    if (!Felder_bauen(b, felder)) {
      Fehler_Code = 1;
      return;
    }
  }
  Pruefzeile = Kuerzen_auf(code + felder, Satzlaenge);
  R = Auffuellen(Pruefzeile, 82);
  Fehler_Code = 0;
}

}  // namespace orvek
