// The rule engine: set-up with trigger entries and facts, backward chaining
// over the rules with certainty factors, the tasks a concluded value
// triggers, the block loop of B tasks and the final phase.
#include <algorithm>
#include <cstring>

#include "interpreter/aufgaben.h"
#include "interpreter/bildschirmaufgabe.h"
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/namensindex.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

namespace orvek {

namespace {

const std::string LS_Name = Auffuellen("[+LS             ]", 30);
const std::string UW_Name = Auffuellen("+UW", 30);
// Highest block repeat count: its number must fit "(" + 12 digits + ".000)".
constexpr int64_t Max_Wiederholungen = 999'999'999'999;

bool Ist_Aufgabenbuchstabe(char b) {
  switch (b) {
    case 'B': case '\xAB': case '<': case 'V': case 'H':
    case 'C': case 'N': case '>': case '\xBB': case 'X':
      return true;
    default:
      return false;
  }
}

int Slot_von(char b) {
  switch (b) {
    case 'H': return TForm5::Slot_H;
    case '<': return TForm5::Slot_Alt_Lesen;
    case '>': return TForm5::Slot_Alt_Schreiben;
    case 'N': return TForm5::Slot_N;
    case 'C': return TForm5::Slot_C;
    case 'X': return TForm5::Slot_X;
    case 'B': return TForm5::Slot_B;
    case '\xBB': return TForm5::Slot_Schreiben;
    case '\xAB': return TForm5::Slot_Lesen;
    case 'V': return TForm5::Slot_V;
    default: return -1;
  }
}

// Val into an Integer: leading blanks, optional sign, digits. 0 on success,
// else the 1-based position where it failed (n is then 0).
int Ganzzahl_lesen(std::string_view s, int& n) {
  n = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negativ = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativ = s[i++] == '-';
  const size_t ziffern = i;
  int64_t w = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return static_cast<int>(i) + 1;
    w = w * 10 + (s[i] - '0');
    if (w > 2147483647) return static_cast<int>(i) + 1;
  }
  if (i == ziffern) return static_cast<int>(i) + 1;
  n = static_cast<int>(negativ ? -w : w);
  return 0;
}

bool Beginnt_mit(int i, char b) {
  return i >= 0 && i <= Letzte_Programmzeile && Spalte(Wissensbasis_Feld[i], 1) == b;
}

// The search result of Suchen is the one digit c.
bool Ergebnis_ist(char c) { return Such_Ergebnis.size() == 1 && Such_Ergebnis[0] == c; }

// Gewicht x c / 100 to the nearest integer, halves to the even one.
int Anteil(int gewicht, int c) {
  return static_cast<int>(Runden_ganz(static_cast<double>(gewicht) * c / 100.0));
}

struct Blockkopf {
  const char* kopf;
  char koerper;
  int slot;
};
constexpr Blockkopf Blockkoepfe[] = {
    {"= (\xAB)", 'W', TForm5::Slot_Lesen},   {"= (<)", 'D', TForm5::Slot_Alt_Lesen},
    {"= (V)", 'J', TForm5::Slot_V},          {"= (H)", 'M', TForm5::Slot_H},
    {"= (C)", 'T', TForm5::Slot_C},          {"= (N)", 'T', TForm5::Slot_N},
    {"= (>)", 'D', TForm5::Slot_Alt_Schreiben}, {"= (\xBB)", 'W', TForm5::Slot_Schreiben},
};

}  // namespace

void TForm5::Slots_leeren() { Aufgabenfeld.fill(-1); }

void TForm5::FH() {
  Spalten_in(Wertfeld, Text, 41, 70);
  Spalten_in(Zahlenfeld, Text, 35, 36);
  Operatorzeichen.assign(1, Spalte(Text, 39));
  int g = 0;
  Fehler_Code = Ganzzahl_lesen(Zahlenfeld, g);
  Gewicht = g;  // a weight that is no number reads as 0
  Text.erase(0, std::min<size_t>(2, Text.size()));
  Text.resize(30, ' ');
}

void TForm5::Suchen(bool Pruefe_Regel, int Position) {
  Such_Ergebnis = "0";
  if (Variablen_Basis >= Letzter_Eintrag || !Variable_suchen(Suchname)) return;
  Such_Ergebnis = "1";
  const int c = Variablensicherheit;
  const char op = Spalte(Operatorzeichen, 1);
  bool haelt = false;
  if (Spalte(Suchname, 1) == '[') {
    Zweiter_Operand = Zahlenwert;
    Operandentext = Grossschreibung(Copy(Suchwert, 1, 30));
    // A missing operand (error 3, run stops) or one that is no number: the
    // condition fails.
    if (FHR(Position)) {
      Erster_Operand = Operandenwert;
      const double links = Zweiter_Operand, rechts = Erster_Operand;
      switch (op) {
        case '=': haelt = links == rechts; break;
        case '\xAB': haelt = links <= rechts; break;
        case '<': haelt = links < rechts; break;
        case '\xBB': haelt = links >= rechts; break;
        case '>': haelt = links > rechts; break;
        default: break;
      }
    }
  } else if (op == '.' || op == '|') {
    const bool gleich = Suchwert == Variablenwert;
    haelt = op == '.' ? gleich : !gleich;
  } else if (op == '=' || op == '#') {
    const std::string wert = Variablenwert;
    if (Variable_suchen(Grossschreibung(Suchwert))) {
      const bool gleich = wert == Variablenwert;
      haelt = op == '=' ? gleich : !gleich;
    }
  }
  if (haelt) {
    Such_Ergebnis = "2";
    Treffersicherheit = c;
  }
  if (Ergebnis_ist('1') && Suchname == Zielname) Such_Ergebnis = "0";
}

void TForm5::Aufgaben(int Speicherpos) { Aufgaben_fuer(Wissensbasis_Feld[Speicherpos]); }

void TForm5::Namensliste::hinzufuegen(std::string_view zeile, int nummer) {
  Stelle s{{}, nummer};
  s.name.fill(' ');
  if (zeile.size() > 2) zeile.substr(2, s.name.size()).copy(s.name.data(), s.name.size());
  stellen_.push_back(s);
}

bool TForm5::Namensliste::vor(const Stelle& a, const Stelle& b) {
  // Byte order as memcmp has it, a word at a time: the 30 bytes as four
  // overlapping big-endian words.
  for (size_t ab : {0, 8, 16, 22}) {
    uint64_t x, y;
    std::memcpy(&x, a.name.data() + ab, sizeof x);
    std::memcpy(&y, b.name.data() + ab, sizeof y);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y);
  }
  return false;
}

void TForm5::Namensliste::sortieren() {
  std::stable_sort(stellen_.begin(), stellen_.end(), [](const Stelle& a, const Stelle& b) { return vor(a, b); });
  size_t namen = 0;
  for (size_t i = 0; i < stellen_.size(); ++i)
    if (i == 0 || stellen_[i].name != stellen_[i - 1].name) ++namen;
  size_t plaetze = 16;
  while (plaetze < 2 * namen) plaetze *= 2;
  gruppen_.assign(plaetze, Gruppe{0, 0, 0});
  const size_t maske = plaetze - 1;
  for (size_t von = 0, bis; von < stellen_.size(); von = bis) {
    for (bis = von + 1; bis < stellen_.size() && stellen_[bis].name == stellen_[von].name;) ++bis;
    const uint32_t h = Namensstreuung(stellen_[von].name.data());
    size_t p = h & maske;
    while (gruppen_[p].bis != 0) p = (p + 1) & maske;
    gruppen_[p] = Gruppe{h, static_cast<int32_t>(von), static_cast<int32_t>(bis)};
  }
}

TForm5::Namensliste::Nummern TForm5::Namensliste::zu(std::string_view name) const {
  if (name.size() != 30 || gruppen_.empty()) return {nullptr, nullptr};
  const uint32_t h = Namensstreuung(name.data());
  const size_t maske = gruppen_.size() - 1;
  for (size_t p = h & maske; gruppen_[p].bis != 0; p = (p + 1) & maske) {
    const Gruppe& g = gruppen_[p];
    if (g.streuung == h && std::memcmp(stellen_[static_cast<size_t>(g.von)].name.data(), name.data(), 30) == 0)
      return {stellen_.data() + g.von, stellen_.data() + g.bis};
  }
  return {nullptr, nullptr};
}

void TForm5::Ausloeser_aufbauen() {
  ausloeser_.leeren();
  ausloeser_von_ = Letzte_Programmzeile + 1;
  ausloeser_bis_ = Variablen_Basis;
  for (int i = ausloeser_von_; i <= ausloeser_bis_; ++i) ausloeser_.hinzufuegen(Wissensbasis_Feld[i], i);
  ausloeser_.sortieren();
}

void TForm5::Aufgaben_fuer(std::string_view eintrag) {
  Slots_leeren();
  if (Letzte_Programmzeile + 1 > Variablen_Basis) return;  // no task lines
  // Taken first: eintrag may be a record of the array.
  char spalten[60];
  for (int c = 0; c < 30; ++c) {
    spalten[c] = Spalte(eintrag, c + 1);
    spalten[30 + c] = Spalte(eintrag, c + 32);
  }
  const std::string_view name(spalten, 30), wert(spalten + 30, 30);
  auto pruefen = [&](int i) {
    // Lookups do not write: the trigger entry stays as it is.
    const std::string_view t = Wissensbasis_Feld[i];
    if (!Spalten_gleich(t, 3, 32, name)) return;
    bool treffer = false;
    switch (Spalte(t, 39)) {
      case '.': treffer = Spalten_gleich(t, 41, 70, wert); break;
      case '|': treffer = !Spalten_gleich(t, 41, 70, wert); break;
      case '=':
      case '#':
        if (Variable_suchen(Spalten(t, 41, 70))) {
          const bool gleich = Variablenwert == wert;
          treffer = Spalte(t, 39) == '=' ? gleich : !gleich;
        }
        break;
      default: break;
    }
    if (!treffer) return;
    const int slot = Slot_von(Spalte(t, 1));
    int zeile = 0;
    if (slot >= 0 && Ganzzahl_lesen(Spalten(t, 33, 38), zeile) == 0) Aufgabenfeld[slot] = zeile;
  };
  if (Ohne_Indizes) {
    for (int i = Letzte_Programmzeile + 1; i <= Variablen_Basis; ++i) pruefen(i);
    return;
  }
  // Only the trigger entries of this name, in their order.
  if (ausloeser_von_ != Letzte_Programmzeile + 1 || ausloeser_bis_ != Variablen_Basis)
    Ausloeser_aufbauen();
  for (const int i : ausloeser_.zu(name)) pruefen(i);
}

void TForm5::Alle_Funktionen() {
  if (Aufgabenfeld[Slot_B] < 0) return;
  int n = Aufgabenfeld[Slot_B] + 1;
  char koerper = 0;
  while (n <= Letzte_Programmzeile) {
    std::string L = Wissensbasis_Feld.zeile(n);
    for (const Blockkopf& k : Blockkoepfe) {
      if (Copy(L, 1, 5) != k.kopf) continue;
      koerper = k.koerper;
      const int alt = Aufgabenfeld[k.slot];
      Aufgabenfeld[k.slot] = n;
      L = n + 1 <= Letzte_Programmzeile ? Wissensbasis_Feld.zeile(n + 1) : std::string();
      if (Spalte(L, 1) == koerper) {
        switch (k.slot) {
          case Slot_Lesen: Wissensbasis_Lesen(*this); break;
          case Slot_Alt_Lesen:
          case Slot_Alt_Schreiben: Fehlermeldung_alte_Datenbank(); break;
          case Slot_V: Variablenbefehl(*this); break;
          case Slot_H: Formelaufruf(Regel_Sicherheit); break;
          case Slot_C: Druckausgabe(*this); break;
          case Slot_N: Anzeige_Texte_v_n(*this, n); break;
          case Slot_Schreiben: Wissensbasis_Schreiben(*this); break;
          default: break;
        }
      }
      Haltepunkt(n);
      Aufgabenfeld[k.slot] = alt;
      if (Taste == 27) return;
    }
    do {
      ++n;
    } while (n <= Letzte_Programmzeile &&
             (Spalte(Wissensbasis_Feld[n], 1) == koerper || Spalte(Wissensbasis_Feld[n], 1) == 'G'));
    if (n > Letzte_Programmzeile || Spalte(Wissensbasis_Feld[n], 1) != '=') return;
  }
}

void TForm5::Prog_Rueck() {
  const int y = Aufgabenfeld[Slot_X] + 1;
  std::string name = y <= Letzte_Programmzeile ? Spalten(Wissensbasis_Feld[y], 3, 32) : std::string();
  if (Spalte(name, 1) == '+' && Variable_suchen(name)) name = Variablenwert;
  if (!Variable_suchen(name)) {
    FHR_Fehler(11, y, true);
  } else if (Variablenart == 1) {
    Eintraege_kuerzen(Fundstelle);
  } else {
    FHR_Fehler(10, y, true);
  }
}

bool TForm5::Speichern(std::string_view name, std::string_view wert, std::string_view sicherheit,
                       std::string_view art, int zeile) {
  if (Variable_speichern(name, wert, sicherheit, art) >= 0) return true;
  FHR_Fehler(24, zeile, true);
  return false;
}

bool TForm5::Einrichten() {
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = 0;
  Zielname = " ";
  for (int i = 0; i <= Letzte_Programmzeile; ++i) {
    Text.assign(Wissensbasis_Feld[i]);
    const char b = Spalte(Text, 1);
    Befehlsbuchstabe.assign(1, b);
    if (Ist_Aufgabenbuchstabe(b)) {
      const std::string eintrag = Spalten(Text, 1, 32) + Rechtsbuendig(Ganzzahl_text(i), 6) +
                                  Spalten(Text, 39, 82);
      if (!Eintrag_schreiben(eintrag, Letzter_Eintrag + 1)) {
        FHR_Fehler(24, i, true);
        return false;
      }
    } else if (b == 'Z') {
      Zielname = Spalten(Text, 3, 32);
    }
  }
  Variablen_Basis = Letzter_Eintrag;
  Abbruchfenster(1);
  for (int i = 0; i <= Letzte_Programmzeile; ++i) {
    if (Spalte(Wissensbasis_Feld[i], 1) != 'F') continue;
    Text = Wissensbasis_Feld.zeile(i);
    FH();
    if (Variable_suchen(Text)) {
      FHR_Fehler(6, i, true);
      return false;
    }
    if (!Speichern(Text, Wertfeld, Zahlenfeld, "02", i)) return false;
  }
  std::fill(zielstapel_.begin(), zielstapel_.end(), std::string());
  zielstapel_[1] = Zielname;
  zieltiefe_ = 1;
  Aktuelles_Ziel = Zielname;
  Taste = 32;
  return true;
}

void TForm5::Regelkoepfe_aufbauen() {
  regelkoepfe_.leeren();
  const int anzahl = std::min(Regelanzahl, static_cast<int>(Regelindex.size()) - 1);
  for (int k = 1; k <= anzahl; ++k) {
    const std::string_view z = Wissensbasis_Feld[Regelindex[static_cast<size_t>(k)]];
    if (Spalte(z, 1) == 'R') regelkoepfe_.hinzufuegen(z, k);
  }
  regelkoepfe_.sortieren();
}

// Examines rule k of a pass: false when the pass goes on with the next rule.
TForm5::Ausgang TForm5::Regel_pruefen(int k, bool& pass_endet) {
  pass_endet = false;
  const int r = Regelindex[static_cast<size_t>(k)];
  Text.assign(Wissensbasis_Feld[r]);
  Bedingungsbuchstabe.assign(1, Spalte(Text, 1));
  if (Spalte(Text, 1) != 'R') return Ausgang::weiter;
  FH();
  if (Text != Aktuelles_Ziel) return Ausgang::weiter;
  Regeloperator = Operatorzeichen;
  Suchname = Regelname = Text;
  Suchwert = Regelwert = Wertfeld;
  Pos_Regel = r;
  Suchen(true, r);
  if (!Ergebnis_ist('0')) return Ausgang::weiter;
  Ausgang a = Bedingungen(r);
  if (a != Ausgang::weiter) {
    pass_endet = true;
    return a;
  }
  if (Regel_gescheitert != "0") return Ausgang::weiter;
  a = Feuern();
  // A goal rule that fired lets the pass go on.
  pass_endet = a != Ausgang::weiter;
  return a;
}

void TForm5::Regelwerk() {
  struct Aufraeumen {
    TForm5& f;
    ~Aufraeumen() { f.Slots_leeren(); }
  } aufraeumen{*this};

  if (!Einrichten()) return;
  if (!Ohne_Indizes) {
    Regelkoepfe_aufbauen();
    Ausloeser_aufbauen();
  }
  for (;;) {
    Klausel_gesp = false;
    bool neuer_durchgang = false;
    const int anzahl = std::min(Regelanzahl, static_cast<int>(Regelindex.size()) - 1);
    if (Ohne_Indizes) {
      // Every rule of the pass in turn.
      for (int k = 1; k <= anzahl; ++k) {
        Ausst();
        if (Taste == 27) return;
        bool pass_endet = false;
        const Ausgang a = Regel_pruefen(k, pass_endet);
        if (a == Ausgang::ende) return;
        if (!pass_endet) continue;
        neuer_durchgang = a == Ausgang::neuer_durchgang;
        break;
      }
    } else {
      // Only the rules of the current goal; the others would only be split
      // and passed over. The pump and the key test run once for each
      // stretch of rules passed over, so an abort takes effect as before.
      int zuletzt = 0;
      bool beendet = false;
      for (const int k : regelkoepfe_.zu(Aktuelles_Ziel)) {
        if (k > anzahl) break;
        Ausst();
        if (Taste == 27) return;
        zuletzt = k;
        bool pass_endet = false;
        const Ausgang a = Regel_pruefen(k, pass_endet);
        if (a == Ausgang::ende) return;
        if (!pass_endet) continue;
        neuer_durchgang = a == Ausgang::neuer_durchgang;
        beendet = true;
        break;
      }
      if (!beendet && zuletzt < anzahl) {
        Ausst();
        if (Taste == 27) return;
        // The shared fields as the last rule of the pass left them.
        bool pass_endet = false;
        Regel_pruefen(anzahl, pass_endet);
      }
    }
    if (neuer_durchgang) continue;
    if (Aktuelles_Ziel != Zielname && !Klausel_gesp) {
      FHR_Fehler(14, Pos_Regel, true);
      return;
    }
    if (Klausel_gesp) continue;
    Schlussphase();
    return;
  }
}

TForm5::Ausgang TForm5::Bedingungen(int r) {
  Regel_gescheitert = "0";
  Regel_Sicherheit = Gewicht = Treffersicherheit = Gruppenbeitrag = 0;
  for (int i = r + 1; i <= Letzte_Programmzeile; ++i) {
    const char b = Spalte(Wissensbasis_Feld[i], 1);
    if (b != 'U' && b != 'O') break;
    Bedingungsbuchstabe.assign(1, b);
    Text.assign(Wissensbasis_Feld[i]);
    FH();
    Suchname = Text;
    Suchwert = Wertfeld;
    Suchen(false, i);
    if (Taste == 27) {  // the operand fetch reported an error: no firing
      Regel_gescheitert = "1";
      return Ausgang::ende;
    }
    const bool oder_folgt = Beginnt_mit(i + 1, 'O');
    if (Ergebnis_ist('2')) {
      const int c = Treffersicherheit == 99 ? 100 : Treffersicherheit;
      Gruppenbeitrag = std::max(Gruppenbeitrag, Anteil(Gewicht, c));
      if (Gruppenbeitrag == 0) Gruppenbeitrag = -1;
      if (!oder_folgt) {
        Regel_Sicherheit += std::max(Gruppenbeitrag, 0);
        Gruppenbeitrag = 0;
      }
    } else if (Ergebnis_ist('1')) {
      if (oder_folgt) continue;
      if (Gruppenbeitrag > 0 || Gruppenbeitrag == -1) {
        Regel_Sicherheit += std::max(Gruppenbeitrag, 0);
        Gruppenbeitrag = 0;
      } else {
        Regel_gescheitert = "1";
        break;
      }
    } else {
      Bedingungsbuchstabe = " ";
      Regel_gescheitert = "1";
      if (zieltiefe_ < Zielstapel_Groesse) zielstapel_[static_cast<size_t>(++zieltiefe_)] = Suchname;
      Aktuelles_Ziel = Suchname;
      Klausel_gesp = false;
      Pos_Regel = i;
      return Ausgang::neuer_durchgang;
    }
  }
  return Ausgang::weiter;
}

TForm5::Ausgang TForm5::Feuern() {
  Wertfeld = Regelwert;
  Operandentext = Grossschreibung(Regelwert);
  if (Regeloperator == "=") {
    if (!Variable_suchen(Operandentext)) {
      FHR_Fehler(3, Pos_Regel, true);
      return Ausgang::ende;
    }
    Wertfeld = Kuerzen_auf(Variablenwert);
  }
  Text = Regelname;
  Regel_Sicherheit = std::clamp(Regel_Sicherheit, 0, 99);
  Zahlenfeld = (Regel_Sicherheit < 10 ? "0" : "") + Ganzzahl_text(Regel_Sicherheit);
  const int p = Variable_speichern(Text, Wertfeld, Zahlenfeld, "01");
  if (p < 0) {
    FHR_Fehler(24, Pos_Regel, true);
    return Ausgang::ende;
  }
  Aufgaben(p);
  Haltepunkt(Pos_Regel);
  if (Regelname == Zielname) return Ausgang::weiter;

  auto& s = Aufgabenfeld;
  if (s[Slot_B] != -1 && !Blockschleife()) return Ausgang::ende;
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_Lesen] != -1) {
    Wissensbasis_Lesen(*this);
    Haltepunkt(s[Slot_Lesen]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_Alt_Lesen] != -1) Fehlermeldung_alte_Datenbank();
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_V] != -1) {
    Variablenbefehl(*this);
    Haltepunkt(s[Slot_V]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_H] != -1) {
    Formelaufruf(Regel_Sicherheit);
    Haltepunkt(s[Slot_H]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_C] != -1) {
    Druckausgabe(*this);
    Haltepunkt(s[Slot_C]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_N] != -1) {
    Anzeige_Texte_v_n(*this, s[Slot_N]);
    Haltepunkt(s[Slot_N]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_Alt_Schreiben] != -1) Fehlermeldung_alte_Datenbank();
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_Schreiben] != -1) {
    Wissensbasis_Schreiben(*this);
    Haltepunkt(s[Slot_Schreiben]);
  }
  if (Taste == 27) return Ausgang::ende;
  if (s[Slot_X] != -1) {
    Haltepunkt(s[Slot_X]);
    Prog_Rueck();
  }
  if (Taste == 27) return Ausgang::ende;

  Klausel_gesp = true;
  if (zieltiefe_ > 1) zielstapel_[static_cast<size_t>(zieltiefe_--)].clear();
  Aktuelles_Ziel = zielstapel_[static_cast<size_t>(zieltiefe_)];
  if (s[Slot_X] != -1) {
    Aktuelles_Ziel = zielstapel_[1];
    zieltiefe_ = 1;
  }
  return Ausgang::neuer_durchgang;
}

bool TForm5::Blockschleife() {
  int64_t n = 1;
  if (Variable_suchen(LS_Name)) n = std::clamp<int64_t>(Runden_ganz(Zahlenwert), 1, Max_Wiederholungen);
  const int zeile = Aufgabenfeld[Slot_B];
  for (int64_t j = 1; j <= n; ++j) {
    if (n > 1 && !Speichern(LS_Name,
                            Auffuellen("(" + Rechtsbuendig(Ganzzahl_text(j), 12) + ".000)", 30),
                            "99", "02", zeile))
      return false;
    Alle_Funktionen();
    Ausst();
    if (Taste == 27) return false;
  }
  if (n > 1 && !Speichern(LS_Name, Auffuellen("(           1.000)", 30), "99", "02", zeile))
    return false;
  return true;
}

void TForm5::Ergebnisbildschirm(int art) {
  do {
    Bildschirmart = art;
    umgebung_.Fenster_verbergen();
    umgebung_.Bildschirm_zeigen();
    umgebung_.Fenster_zeigen();
  } while (Taste != 13 && Taste != 27);
}

void TForm5::Schlussphase() {
  Zielwert_gezeigt = 0;
  // The goal entries as they stand when the phase starts: screens may move
  // long texts on the stack.
  std::vector<std::string> ziele;
  for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
    if (Spalten_gleich(Wissensbasis_Feld[i], 1, 30, Zielname)) ziele.push_back(Wissensbasis_Feld.zeile(i));

  for (const std::string& eintrag : ziele) {
    if (!Speichern(UW_Name, Auffuellen(Spalten(eintrag, 62, 63), 30), "99", "02", -1)) return;
    Aufgaben_fuer(eintrag);
    Zielwert_gezeigt = 1;
    const int c = Aufgabenfeld[Slot_C], n = Aufgabenfeld[Slot_N];
    if (c != -1) {
      Druckausgabe(*this);
      Haltepunkt(c);
      if (Taste == 27) return;
    }
    if (n == -1) {
      if (c == -1) {
        Loesungseintrag = eintrag;
        Ergebnisbildschirm(2);
      }
    } else {
      Anzeige_Texte_v_n(*this, n);
      Haltepunkt(n);
    }
    if (Taste == 27) return;
  }
  if (Zielwert_gezeigt == 0) Ergebnisbildschirm(3);
}

}  // namespace orvek
