// The rule engine: set-up with trigger entries and facts, backward chaining
// over the rules with certainty factors, the goal stack, firing a rule with
// the tasks it triggers, and the final phase. The condition test lives in
// bedingung.cpp, the task slots and blocks in aufgabenslots.cpp.
#include <algorithm>
#include <cstring>

#include "interpreter/aufgaben.h"
#include "interpreter/bildschirmaufgabe.h"
#include "interpreter/regelzeilen.h"
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/namensindex.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

namespace orvek {

namespace {

const std::string UW_Name = Auffuellen("+UW", 30);

bool Beginnt_mit(int i, char b) {
  return i >= 0 && i <= Letzte_Programmzeile && Spalte(Wissensbasis_Feld[i], 1) == b;
}

// Brings the name slot of condition line i toward the cache: its lookup
// comes soon, and fetching the slot meanwhile hides its latency.
void Bedingung_vormerken(int i) {
  if (i < 0 || i > Letzte_Programmzeile) return;
  const std::string_view z = Wissensbasis_Feld[i];
  if (z.size() >= 32 && (z[0] == 'U' || z[0] == 'O')) Namensindex_der_Wissensbasis().Vormerken(z.data() + 2);
}

// Gewicht x c / 100 to the nearest integer, halves to the even one.
int Anteil(int gewicht, int c) {
  return static_cast<int>(Runden_ganz(static_cast<double>(gewicht) * c / 100.0));
}

}  // namespace

// ---- lines by name ----------------------------------------------------------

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
  // Often already in order (one goal's rules, added as they stand).
  if (!std::is_sorted(stellen_.begin(), stellen_.end(), vor)) std::stable_sort(stellen_.begin(), stellen_.end(), vor);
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

void TForm5::Namensliste::vormerken(const char* name) const {
  if (!gruppen_.empty()) __builtin_prefetch(&gruppen_[Namensstreuung(name) & (gruppen_.size() - 1)]);
}

// ---- set-up: trigger entries, facts, the goal -------------------------------

bool TForm5::Speichern(std::string_view name, std::string_view wert, std::string_view sicherheit,
                       std::string_view art, int zeile) {
  if (Variable_speichern(name, wert, sicherheit, art) >= 0) return true;
  FHR_Fehler(24, zeile, true);
  return false;
}

bool TForm5::Einrichten() {
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = 0;
  // The structure check has found the goal's name and noted the lines that
  // give an entry and the fact lines; only those are read. Text and
  // Befehlsbuchstabe end up holding the last line as if each had been.
  for (const int i : aufgabenzeilen_) {
    const std::string_view zeile = Wissensbasis_Feld[i];
    const std::string eintrag = Spalten(zeile, 1, 32) + Rechtsbuendig(Ganzzahl_text(i), 6) +
                                Spalten(zeile, 39, 82);
    if (!Eintrag_schreiben(eintrag, Letzter_Eintrag + 1)) {
      Text.assign(Wissensbasis_Feld[i]);
      Befehlsbuchstabe.assign(1, Spalte(zeile, 1));
      FHR_Fehler(24, i, true);
      return false;
    }
  }
  const std::vector<int>& fakten = faktenzeilen_;
  if (Letzte_Programmzeile >= 0) {
    Text.assign(Wissensbasis_Feld[Letzte_Programmzeile]);
    Befehlsbuchstabe.assign(1, Spalte(Text, 1));
  }
  Variablen_Basis = Letzter_Eintrag;
  Abbruchfenster(1);
  Namensindex_der_Wissensbasis().Vorsehen(fakten.size());
  for (size_t f = 0; f < fakten.size(); ++f) {
    const int i = fakten[f];
    // The next fact's name slot, while this fact is stored.
    if (f + 1 < fakten.size()) {
      const std::string_view naechste = Wissensbasis_Feld[fakten[f + 1]];
      if (naechste.size() >= 32) Namensindex_der_Wissensbasis().Vormerken(naechste.data() + 2);
    }
    Text.assign(Wissensbasis_Feld[i]);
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

// ---- rule passes ------------------------------------------------------------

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
  Bedingung_vormerken(r + 1);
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
      const auto regeln = regelkoepfe_.zu(Aktuelles_Ziel);
      for (auto it = regeln.begin(); it != regeln.end(); ++it) {
        const int k = *it;
        if (k > anzahl) break;
        // The first condition of the next rule, while this one runs.
        if (auto n = it; ++n != regeln.end() && *n <= anzahl)
          Bedingung_vormerken(Regelindex[static_cast<size_t>(*n)] + 1);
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

// ---- the conditions of a rule -----------------------------------------------

TForm5::Ausgang TForm5::Bedingungen(int r) {
  Regel_gescheitert = "0";
  Regel_Sicherheit = Gewicht = Treffersicherheit = Gruppenbeitrag = 0;
  for (int i = r + 1; i <= Letzte_Programmzeile; ++i) {
    const std::string_view zeile = Wissensbasis_Feld[i];
    const char b = Spalte(zeile, 1);
    if (b != 'U' && b != 'O') break;
    // The next condition's lookup, and this name's rules in case it
    // becomes the goal.
    Bedingung_vormerken(i + 1);
    if (zeile.size() >= 32) regelkoepfe_.vormerken(zeile.data() + 2);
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

// ---- firing: value, tasks, goal stack ---------------------------------------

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

  // A slot's line is read again at each step: a runner may change the slots.
  for (const Aufgabenart& a : Aufgabenarten) {
    if (Aufgabenfeld[a.slot] != -1) {
      if (a.halt == Halt::davor) Haltepunkt(Aufgabenfeld[a.slot]);
      a.ausfuehren(*this, Aufgabenfeld[a.slot]);
      if (a.halt == Halt::danach) Haltepunkt(Aufgabenfeld[a.slot]);
    }
    // A B task whose loop ends early has set the key to 27.
    if (Taste == 27) return Ausgang::ende;
  }

  Klausel_gesp = true;
  if (zieltiefe_ > 1) zielstapel_[static_cast<size_t>(zieltiefe_--)].clear();
  Aktuelles_Ziel = zielstapel_[static_cast<size_t>(zieltiefe_)];
  if (Aufgabenfeld[Slot_X] != -1) {
    Aktuelles_Ziel = zielstapel_[1];
    zieltiefe_ = 1;
  }
  return Ausgang::neuer_durchgang;
}

// ---- final phase ------------------------------------------------------------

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
  if (Ohne_Indizes) {
    for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
      if (Spalten_gleich(Wissensbasis_Feld[i], 1, 30, Zielname)) ziele.push_back(Wissensbasis_Feld.zeile(i));
  } else {
    for (const int i : Namensindex_der_Wissensbasis().Alle_finden(Wissensbasis_Feld, Zielname,
                                                                  Variablen_Basis + 1, Letzter_Eintrag))
      ziele.push_back(Wissensbasis_Feld.zeile(i));
  }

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
