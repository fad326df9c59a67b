#pragma once
// What every screen must satisfy, whatever its T lines hold: the controls
// the markup became lie on the text grid, apart, where the text was
// blanked, each bound slot shows its control; every answer the user gives
// is written back and shown again when the screen is built anew. Shared by
// the screen and run fuzz targets and the replay of their corpora.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "consultation/bildschirm.h"
#include "interpreter/bildschirmaufgabe.h"
#include "interpreter/tform5.h"
#include "interpreter/umgebung.h"
#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek::bildschirm_invariante {

// ---- the built screen -------------------------------------------------------

struct Steuerung {
  const char* art;
  int k;
  const Feldsteuerung* f;
};

inline std::vector<Steuerung> Sichtbare(const Bildschirm& b) {
  std::vector<Steuerung> s;
  auto sammeln = [&](const auto& feld, const char* art) {
    for (int k = 1; k < static_cast<int>(feld.size()); ++k)
      if (feld[static_cast<size_t>(k)].sichtbar)
        s.push_back({art, k, &feld[static_cast<size_t>(k)]});
  };
  sammeln(b.Edit, "Edit");
  sammeln(b.S, "S");
  sammeln(b.CheckBox, "CheckBox");
  sammeln(b.ListBox, "ListBox");
  sammeln(b.Memo, "Memo");
  return s;
}

inline std::string Name(const Steuerung& s) { return std::string(s.art) + std::to_string(s.k); }

// Slot k of a group is in use exactly when control k shows, bound to a
// 30-column name.
template <int N>
std::string Slots_pruefen(const Slotgruppe<N>& g, const std::array<Feldsteuerung, N + 1>& f,
                          const char* art) {
  for (int k = 1; k <= N; ++k) {
    if (g.Belegt[k] != f[k].sichtbar)
      return std::string(art) + std::to_string(k) + ": slot in use and control shown differ";
    if (g.Belegt[k] && (g.Belegt_Mit[k].size() != 30 || Rechts_kuerzen(g.Belegt_Mit[k]).empty()))
      return std::string(art) + std::to_string(k) + ": bound name not 30 columns";
  }
  return {};
}

// Checks the screen as built from the page `seite` (Bildschirmpuffer before
// the build).
inline std::string Aufbau_pruefen(const Bildschirm& b,
                                  const std::array<std::string, Bildschirmzeilen + 1>& seite) {
  if (Taste != 27) return "Taste not 27 after the build";
  for (const std::string& v :
       {Slots_pruefen(b.gruppe0, b.Edit, "Edit"), Slots_pruefen(b.gruppe1, b.S, "S"),
        Slots_pruefen(b.gruppe2, b.CheckBox, "CheckBox"),
        Slots_pruefen(b.gruppe3, b.ListBox, "ListBox"), Slots_pruefen(b.gruppe4, b.Memo, "Memo")})
    if (!v.empty()) return v;
  if (b.Angeboten(Befehl_Weiter) == b.gruppe1.Belegt[1])
    return "Weiter offered although S1 is bound, or missing without it";
  if (b.Art != Bildschirmart_Text) {
    if (!Sichtbare(b).empty()) return "a result screen shows field controls";
    return {};
  }
  if (b.Titel != seite[0]) return "caption is not line 0 of the page";

  const std::vector<Steuerung> s = Sichtbare(b);
  for (size_t i = 0; i < s.size(); ++i) {
    const Rechteck& r = s[i].f->lage;
    if (r.breite < 3 * Spaltenbreite || r.hoehe < Zeilenhoehe ||
        (r.links - Raster_Links) % Spaltenbreite || (r.oben - Raster_Oben) % Zeilenhoehe ||
        r.breite % Spaltenbreite || r.hoehe % Zeilenhoehe || r.links < Raster_Links ||
        r.oben < Raster_Oben || r.links + r.breite > Raster_Links + 80 * Spaltenbreite ||
        r.oben + r.hoehe > Raster_Oben + Bildschirmzeilen * Zeilenhoehe)
      return Name(s[i]) + ": off the text grid";
    // Fields of one marker never overlap: each pass blanks what it took.
    // (A field of a later pass may span one taken earlier when only blanks
    // and its name stand between its markers.)
    for (size_t j = 0; j < i; ++j) {
      const Rechteck& q = s[j].f->lage;
      if (std::string_view(s[i].art) == s[j].art && s[i].f->nur_lesen == s[j].f->nur_lesen &&
          r.links < q.links + q.breite && q.links < r.links + r.breite &&
          r.oben < q.oben + q.hoehe && q.oben < r.oben + r.hoehe)
        return Name(s[i]) + " overlaps " + Name(s[j]);
    }
    // The field's columns are blank in the labels, and its markers stood in
    // the page.
    const int zeile = (r.oben - Raster_Oben) / Zeilenhoehe + 1;
    const int von = (r.links - Raster_Links) / Spaltenbreite + 1;
    const int bis = von + r.breite / Spaltenbreite - 1;
    for (int z = zeile; z < zeile + r.hoehe / Zeilenhoehe; ++z) {
      if (Spalten(b.Beschriftung[static_cast<size_t>(z)], von, bis) !=
          std::string(bis - von + 1, ' '))
        return Name(s[i]) + ": label text left under the field";
      const char m = Spalte(seite[static_cast<size_t>(z)], von);
      if (m == ' ' || Spalte(seite[static_cast<size_t>(z)], bis) != m)
        return Name(s[i]) + ": no markers around the field in the page";
    }
  }
  // Every other column of the labels is the page's.
  for (int z = 1; z <= Bildschirmzeilen; ++z) {
    const std::string& l = b.Beschriftung[static_cast<size_t>(z)];
    const std::string& p = seite[static_cast<size_t>(z)];
    for (int c = 1; c <= 80; ++c)
      if (Spalte(l, c) != Spalte(p, c) && Spalte(l, c) != ' ')
        return "label line " + std::to_string(z) + " differs from the page";
  }
  return {};
}

// ---- answering --------------------------------------------------------------

// What the user types, in turn.
inline const std::vector<std::string>& Eingaben() {
  static const std::vector<std::string> e = {
      "ja",
      "",
      "   12,5",
      "Nein",
      "(          42.000)",
      "ein Text, der l\xE4nger ist als dreissig Zeichen und weiter geht",
      "Zeile 1\r\nZeile 2\r\n",
      "[+ALTER]",
      "\xC4\xD6\xDC\xE4\xF6\xFC\xDF",
      "  ",
  };
  return e;
}

struct Gegeben {
  std::string name;  // 30 columns
  enum { Text, Haken } art;
  std::string text;
  bool haken = false;
};

// Fills every field of a text screen, ticks and chooses, and goes on
// (a button or Weiter, by `nummer`). Returns what was given.
inline std::vector<Gegeben> Beantworten(Bildschirm& b, int nummer) {
  std::vector<Gegeben> gegeben;
  const auto& e = Eingaben();
  if (b.Art == Bildschirmart_Text) {
    for (int k = 1; k <= Anzahl_Edit; ++k) {
      if (!b.gruppe0.Belegt[k] || b.Edit[k].nur_lesen) continue;
      b.Edit[k].text = e[static_cast<size_t>(nummer + k) % e.size()];
      gegeben.push_back({b.gruppe0.Belegt_Mit[k], Gegeben::Text, b.Edit[k].text});
    }
    for (int k = 1; k <= Anzahl_Memo; ++k) {
      if (!b.gruppe4.Belegt[k] || b.Memo[k].nur_lesen) continue;
      b.Memo[k].text = e[static_cast<size_t>(nummer + 3 * k) % e.size()];
      gegeben.push_back({b.gruppe4.Belegt_Mit[k], Gegeben::Text, b.Memo[k].text});
    }
    for (int k = 1; k <= Anzahl_Checkbox; ++k) {
      if (!b.gruppe2.Belegt[k]) continue;
      b.CheckBox[k].angekreuzt = (nummer + k) % 2 == 0;
      const std::string zustand = Rechts_kuerzen(b.gruppe2.Belegt_Mit[k]) + ":";
      if (zustand.size() <= 30)
        gegeben.push_back({Auffuellen(zustand, 30), Gegeben::Haken, {}, b.CheckBox[k].angekreuzt});
    }
    for (int k = 1; k <= Anzahl_Listbox; ++k)
      if (b.gruppe3.Belegt[k])
        b.ListBox[k].auswahl = (nummer + k) % (static_cast<int>(b.ListBox[k].eintraege.size()) + 1);
  }
  std::vector<int> schalter;
  for (int n = 1; n <= Anzahl_Schalter; ++n)
    if (b.S[n].sichtbar) schalter.push_back(n);
  int n = 0;
  if (!schalter.empty() && (nummer % 2 == 1 || !b.Angeboten(Befehl_Weiter)))
    n = schalter[static_cast<size_t>(nummer / 2) % schalter.size()];
  b.Weiter(n);
  return gegeben;
}

// The written value of a text answer as a lookup gives it back, trimmed.
inline std::string Gespeichert(const std::string& name, const std::string& text) {
  const bool lang = name.size() >= 2 && name[0] == '+' && name[1] == '+';
  return Rechts_kuerzen(lang ? text : Auffuellen(text, 30));
}

// After Weiter: every answer whose name no other answer of the screen
// shares is found with what was given; the button pressed is named; the
// lists' choices are written. Then the page is built again from `seite` and
// shows the answers.
inline std::string Rueckschreiben_pruefen(
    const Bildschirm& b, const std::vector<Gegeben>& gegeben,
    const std::array<std::string, Bildschirmzeilen + 1>& seite, const Bildschirm::Umfeld& umfeld) {
  if (Taste != 13 || !b.Abbruch) return "Weiter did not end the screen with Taste 13";
  if (b.Art != Bildschirmart_Text) return {};
  // A full stack takes no more answers.
  if (Feldgroesse - Letzter_Eintrag < 400) return {};
  // Names that lookups may not take as they stand: brace indexes, the goal,
  // and those written twice (also by the button and the lists).
  std::map<std::string, int> anzahl;
  for (const Gegeben& g : gegeben) ++anzahl[g.name];
  for (int k = 1; k <= Anzahl_Listbox; ++k)
    if (b.gruppe3.Belegt[k]) ++anzahl[Auffuellen("++LR{" + Ganzzahl_text(k) + "}", 30)];
  ++anzahl[Auffuellen("+ORVEK_SCHALTER_VARIABLENNAME", 30)];
  ++anzahl[Auffuellen("++ORVEK_SCHALTER", 30)];
  auto pruefbar = [&](const std::string& name) {
    return anzahl[name] == 1 && name.find('{') == std::string::npos &&
           Rechts_kuerzen(name) != Rechts_kuerzen(Zielname) && name.find("++LR") != 0;
  };
  std::vector<const Gegeben*> geprueft;
  for (const Gegeben& g : gegeben) {
    if (!pruefbar(g.name)) continue;
    if (!Variable_suchen(g.name)) return "answer not written: " + g.name;
    const std::string wert = Rechts_kuerzen(Variablenwert);
    const std::string soll =
        g.art == Gegeben::Text ? Gespeichert(g.name, g.text) : (g.haken ? "WAHR" : "FALSCH");
    if (wert != soll)
      return "answer for " + g.name + " reads \"" + wert + "\", not \"" + soll + "\"";
    geprueft.push_back(&g);
  }
  for (int k = 1; k <= Anzahl_Listbox; ++k) {
    if (!b.gruppe3.Belegt[k]) continue;
    const std::string nr = Ganzzahl_text(k);
    const Feldsteuerung& l = b.ListBox[k];
    if (!Variable_suchen("[" + Auffuellen("+LR{" + nr + "}", 16) + "]") || Zahlenwert != l.auswahl)
      return "choice of list " + nr + " not written";
  }

  // Built again, the page shows what was written.
  const uint16_t taste = Taste;
  Bildschirmpuffer = seite;
  Bildschirm neu(umfeld);
  std::string fehler;
  for (const Gegeben* g : geprueft) {
    if (g->art == Gegeben::Haken) continue;
    const Feldsteuerung* f = neu.Edit_fuer(g->name);
    if (!f) f = neu.Memo_fuer(g->name);
    if (!f) {
      fehler = "field of " + g->name + " gone when built again";
      break;
    }
    if (f->text != Gespeichert(g->name, g->text)) {
      fehler = "field of " + g->name + " shows \"" + f->text + "\" when built again";
      break;
    }
  }
  Taste = taste;
  return fehler;
}

// Checks a screen that is about to be shown (Bildschirmpuffer, Bildschirmart
// set), answers it and checks what was written. Taste is 13 afterwards.
inline std::string Zeigen_und_pruefen(const Bildschirm::Umfeld& umfeld, int nummer) {
  const std::array<std::string, Bildschirmzeilen + 1> seite = Bildschirmpuffer;
  Bildschirm b(umfeld);
  std::string v = Aufbau_pruefen(b, seite);
  if (!v.empty()) return v;
  const std::vector<Gegeben> gegeben = Beantworten(b, nummer);
  return Rueckschreiben_pruefen(b, gegeben, seite, umfeld);
}

// ---- the screen target --------------------------------------------------------

// Windows around the screen task: each screen checked and answered; the
// first violation is kept.
class Pruefumgebung : public Laufumgebung {
 public:
  Bildschirm::Umfeld umfeld;
  std::string verletzung;
  int bildschirme = 0;

  void Fenster_verbergen() override {}
  void Fenster_zeigen() override {}
  void Datenbasis_zeigen() override {}
  void Bildschirm_zeigen() override {
    ++bildschirme;
    std::string v = Zeigen_und_pruefen(umfeld, bildschirme);
    if (!v.empty() && verletzung.empty())
      verletzung = "screen " + std::to_string(bildschirme) + ": " + v;
  }
};

inline constexpr int Hoechstens_Zeilen = 3 * (Bildschirmzeilen + 1);

// The variables the screens find: texts, a number, an index, list elements,
// button and check box captions (one a bitmap in the current folder, one a
// missing bitmap), a check box state, a long text.
inline void Variablen_anlegen() {
  const char* variablen[][2] = {
      {"+NAME", "Meier"},
      {"+VORNAME", "Anna"},
      {"[+ALTER          ]", "(          42.000)"},
      {"[+I              ]", "(           2.000)"},
      {"+FARBE{1}", "rot"},
      {"+FARBE{2}", "gr\xFCn"},
      {"+FARBE{3}", "blau"},
      {"+OK", "Weiter"},
      {"+BILD", "knopf.bmp"},
      {"+FEHLT", "C:\\FEHLT\\NICHTDA.BMP"},
      {"+RAUCHER", "Raucher"},
      {"+RAUCHER:", "WAHR"},
      {"+LEER", ""},
      {"ORT", "Berlin"},
  };
  for (const auto& v : variablen) Variable_speichern(v[0], v[1], "99", "02");
  Variable_speichern("++NOTIZ", std::string(45, 'n') + " und noch etwas mehr", "99", "02");
}

// Input lines (at most Hoechstens_Zeilen, each cut to 80 columns) become
// the T lines after a K line; the screen task shows them page by page.
inline std::string Bildschirme_pruefen(std::string_view eingabe, int modulart = 1) {
  Globale_zuruecksetzen();
  Modulart = modulart;
  std::vector<std::string> zeilen;
  size_t a = 0;
  while (a <= eingabe.size() && static_cast<int>(zeilen.size()) < Hoechstens_Zeilen) {
    size_t e = eingabe.find('\n', a);
    if (e == std::string_view::npos) e = eingabe.size();
    zeilen.push_back(
        Auffuellen("T " + std::string(eingabe.substr(a, std::min<size_t>(e - a, 80))), 82));
    a = e + 1;
  }
  const int groesse = 1000;
  Wissensbasis_Feld.anlegen(groesse);
  Feldgroesse = groesse;
  Wissensbasis_Feld.setzen(0, Auffuellen("K", 82));
  for (size_t i = 0; i < zeilen.size(); ++i) Wissensbasis_Feld.setzen(i + 1, zeilen[i]);
  Wissensbasis_Feld.setzen(zeilen.size() + 1, Auffuellen("K", 82));
  Letzter_Eintrag = Letzte_Programmzeile = Variablen_Basis = static_cast<int>(zeilen.size()) + 1;
  Zielname = " ";
  Variablen_anlegen();

  Pruefumgebung umgebung;
  TForm5 lauf(umgebung);
  Anzeige_Texte_v_n(lauf, 0);
  std::string v = umgebung.verletzung;
  const int seiten = static_cast<int>((zeilen.size() + Bildschirmzeilen) / (Bildschirmzeilen + 1));
  if (v.empty() && umgebung.bildschirme != seiten)
    v = std::to_string(umgebung.bildschirme) + " screens for " + std::to_string(seiten) + " pages";
  Globale_zuruecksetzen();
  return v;
}

}  // namespace orvek::bildschirm_invariante
