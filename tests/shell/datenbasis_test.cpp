// The trace window's logic: the two views, navigation, the watched
// variables and the breakpoint, on a small store and in a real run.
#include "shell/datenbasis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/lauf_hilfe.h"
#include "platform/skript/skript.h"
#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"

using namespace orvek;

namespace {

const std::string Leer(83, ' ');

// The line that shows an entry of name, certainty and value.
std::string Zeile(const std::string& name, const std::string& sicherheit, const std::string& wert) {
  return "  " + Auffuellen(name, 30) + " (" + sicherheit + ") . " + Auffuellen(wert, 30) + " ";
}

class Datenbasis_Test : public ::testing::Test {
 protected:
  // Three program lines and an empty variable stack, the store history
  // filled as the start command fills it.
  void SetUp() override {
    Globale_zuruecksetzen();
    Modulart = 1;
    Max_Zeilen = 1000;
    Feldgroesse = 2 * Max_Zeilen + 1;
    Wissensbasis_Feld.anlegen(static_cast<size_t>(Feldgroesse));
    for (int i = 0; i < 3; ++i) Wissensbasis_Feld.setzen(static_cast<size_t>(i), "K");
    Letzter_Eintrag = Letzte_Programmzeile = Variablen_Basis = 2;
    for (int i = 1; i <= Anzahl_Speicherungen; ++i)
      Letzte_Speicherungen[static_cast<size_t>(i)] = Auffuellen("Leer", 82);
  }
  void TearDown() override {
    Globale_zuruecksetzen();
    Modulart = 1;
  }
  // Stores V1 .. Vn with the values W1 .. Wn.
  static void Speichern(int n) {
    for (int i = 1; i <= n; ++i)
      Variable_speichern("V" + std::to_string(i), "W" + std::to_string(i), "99", "02");
  }
  skript::Skriptplattform sp;
};

}  // namespace

TEST(Umwandeln, Name_Sicherheit_Wert_und_Zeilenumbrueche_als_Raute) {
  const std::string eintrag = Auffuellen("NAME", 30) + " " + Auffuellen("a\r\nb\tc", 30) + "8702";
  EXPECT_EQ(Umwandeln(eintrag),
            "  " + Auffuellen("NAME", 30) + " (87) . " + Auffuellen("a##b#c", 30));
  EXPECT_EQ(Umwandeln(eintrag).size(), 70u);
  // A short text: the missing columns are empty.
  EXPECT_EQ(Umwandeln("AB"), "  AB () . ");
}

TEST_F(Datenbasis_Test, Ansicht_der_letzten_Speicherungen_nach_25) {
  Speichern(25);
  Datenbasis d;
  d.Anzeigen();
  EXPECT_EQ(d.Ansichtsmodus, 1);
  EXPECT_EQ(d.Titel, "Datenbasis...Letzten 20 Speicherungen");
  EXPECT_EQ(Datenbasisposition, 1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(d.Zeilen[static_cast<size_t>(i)], Leer) << i;
  // The newest store in the middle, older ones below it.
  for (int i = 9; i <= 17; ++i) {
    const int v = 25 - (i - 9);
    EXPECT_EQ(d.Zeilen[static_cast<size_t>(i)],
              Zeile("V" + std::to_string(v), "99", "W" + std::to_string(v)))
        << i;
  }
  EXPECT_TRUE(d.Mitte_belegt);
  EXPECT_EQ(d.Rollbalken_max, 20);
  EXPECT_EQ(d.Rollbalken_position, 1);
  // The oldest of the 20 is V6; moving past it stops there.
  for (int k = 0; k < 5; ++k) d.Taste(Taste_Bild_runter);
  EXPECT_EQ(Datenbasisposition, 20);
  EXPECT_EQ(d.Zeilen[9], Zeile("V6", "99", "W6"));
  EXPECT_EQ(d.Zeilen[10], Leer);
}

TEST_F(Datenbasis_Test, Vor_der_ersten_Speicherung_zwanzig_Mal_Leer) {
  Datenbasis d;
  d.Anzeigen();
  for (int i = 9; i <= 17; ++i)
    EXPECT_EQ(d.Zeilen[static_cast<size_t>(i)], Zeile("Leer", "  ", ""));
}

TEST_F(Datenbasis_Test, Navigation_mit_Begrenzung) {
  Speichern(25);
  Datenbasis d;
  d.Anzeigen();
  d.Umschalten();
  ASSERT_EQ(d.Ansichtsmodus, 2);
  EXPECT_EQ(d.Titel, "Datenbasis...Komplett anzeigen");
  const int anfang = Variablen_Basis + 1, ende = Letzter_Eintrag;  // V1 .. V25
  EXPECT_EQ(d.Anzeige_Anfang, anfang);
  EXPECT_EQ(d.Anzeige_Ende, ende + 1);
  EXPECT_EQ(Datenbasisposition, ende);
  EXPECT_EQ(d.Rollbalken_max, 25);
  EXPECT_EQ(d.Rollbalken_position, 25);

  struct Schritt {
    const char* was;
    std::function<void(Datenbasis&)> tun;
    int v;  // the entry Vv in the middle afterwards
  } schritte[] = {
      {"Pfeil hoch", [](Datenbasis& d) { d.Taste(Taste_Pfeil_hoch); }, 24},
      {"Bild hoch", [](Datenbasis& d) { d.Taste(Taste_Bild_hoch); }, 18},
      {"Bild runter bis ans Ende", [](Datenbasis& d) { d.Taste(Taste_Bild_runter); }, 24},
      {"Bild runter am Ende", [](Datenbasis& d) { d.Taste(Taste_Bild_runter); }, 25},
      {"Pfeil runter am Ende", [](Datenbasis& d) { d.Taste(Taste_Pfeil_runter); }, 25},
      {"Rad hin", [](Datenbasis& d) { d.Rad(120); }, 24},
      {"Rad her", [](Datenbasis& d) { d.Rad(-120); }, 25},
      {"halbe Raste", [](Datenbasis& d) { d.Rad(60); }, 25},
      {"andere Taste", [](Datenbasis& d) { d.Taste(65); }, 25},
      {"Klick auf Zeile 1", [](Datenbasis& d) { d.Zeile_geklickt(1); }, 17},
      {"Klick auf Zeile 17", [](Datenbasis& d) { d.Zeile_geklickt(17); }, 25},
      {"Klick auf Zeile 9", [](Datenbasis& d) { d.Zeile_geklickt(9); }, 25},
      {"Rollbalken oben", [](Datenbasis& d) { d.Rollbalken(1); }, 1},
      {"Bild hoch am Anfang", [](Datenbasis& d) { d.Taste(Taste_Bild_hoch); }, 1},
      {"Pfeil runter", [](Datenbasis& d) { d.Taste(Taste_Pfeil_runter); }, 2},
      {"Rollbalken auf 10", [](Datenbasis& d) { d.Rollbalken(10); }, 10},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.was);
    s.tun(d);
    EXPECT_EQ(Datenbasisposition, anfang + s.v - 1);
    EXPECT_EQ(d.Rollbalken_position, s.v);
    EXPECT_EQ(d.Zeilen[9], Zeile("V" + std::to_string(s.v), "99", "W" + std::to_string(s.v)));
  }
  // At the first entry the eight lines above the middle are blank.
  d.Rollbalken(1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(d.Zeilen[static_cast<size_t>(i)], Leer);
  EXPECT_EQ(d.Zeilen[10], Zeile("V2", "99", "W2"));

  // Back in view 1, at its newest store.
  d.Umschalten();
  EXPECT_EQ(d.Ansichtsmodus, 1);
  EXPECT_EQ(Datenbasisposition, 1);
  EXPECT_EQ(d.Zeilen[9], Zeile("V25", "99", "W25"));
}

TEST_F(Datenbasis_Test, Leere_Gesamtansicht) {
  Datenbasis d;
  d.Anzeigen();
  d.Umschalten();
  EXPECT_EQ(d.Titel, "Datenbasis...Komplett anzeigen");
  EXPECT_EQ(d.Rollbalken_min, 1);
  EXPECT_EQ(d.Rollbalken_max, 1);
  EXPECT_EQ(d.Rollbalken_position, 1);
  for (int code : {Taste_Bild_hoch, Taste_Bild_runter, Taste_Pfeil_hoch, Taste_Pfeil_runter}) {
    d.Taste(code);
    EXPECT_EQ(Datenbasisposition, Variablen_Basis);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(d.Zeilen[static_cast<size_t>(i)], Leer) << i;
    EXPECT_FALSE(d.Mitte_belegt);
  }
  d.Zeile_geklickt(17);
  d.Rollbalken(1);
  EXPECT_EQ(Datenbasisposition, Variablen_Basis);
}

TEST_F(Datenbasis_Test, Beobachtete_Variablen_ohne_die_Suchergebnisse_zu_aendern) {
  Variable_speichern("KUNDE", "Meier", "87", "02");
  Variable_speichern("+NOTIZ", "a\r\nb", "99", "02");
  const std::string lang30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
  Variable_speichern(lang30, "<b>x</b>", "99", "02");
  const std::string fehler = Auffuellen("Fehler", 30), frage = Auffuellen("?", 30);
  struct Fall {
    std::string ablage1, ablage2, ablage3;
    std::vector<std::string> namen, werte;
  } faelle[] = {
      {"  KUNDE  ",
       "FEHLT",
       "   ",
       {Auffuellen("KUNDE", 30), Auffuellen("FEHLT", 30), frage},
       {Auffuellen("Meier", 30), fehler, fehler}},
      {lang30 + "VWXYZ",
       "",
       "+notiz",
       {lang30, frage, Auffuellen("+notiz", 30)},
       {Auffuellen("<b>x</b>", 30), fehler, Auffuellen("a##b", 30)}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.ablage1);
    sp.zwischenablage_text = f.ablage1;
    Ablage_2 = f.ablage2;
    Ablage_3 = f.ablage3;
    // The paused run's lookup results.
    Variable_suchen("NIRGENDS");
    Fundstelle = 17;
    Variablenwert = "vorher";
    Zahlenwert = 3.5;
    Variablensicherheit = 42;
    Variablenart = 1;
    Feldindex = 7;
    Fehler_Code = 4;
    Datenbasis d;
    EXPECT_EQ((std::vector<std::string>{d.Name[1], d.Name[2], d.Name[3]}), f.namen);
    EXPECT_EQ((std::vector<std::string>{d.Wert[1], d.Wert[2], d.Wert[3]}), f.werte);
    EXPECT_EQ(Fundstelle, 17);
    EXPECT_EQ(Variablenwert, "vorher");
    EXPECT_EQ(Zahlenwert, 3.5);
    EXPECT_EQ(Variablensicherheit, 42);
    EXPECT_EQ(Variablenart, 1);
    EXPECT_EQ(Feldindex, 7);
    EXPECT_EQ(Fehler_Code, 4);
  }
}

TEST_F(Datenbasis_Test, Haltepunkt_loeschen) {
  Haltezeile = 0;
  EXPECT_FALSE(Datenbasis().Haltepunkt_aktiv);
  Haltezeile = 12;
  Datenbasis d;
  EXPECT_TRUE(d.Haltepunkt_aktiv);
  d.Haltepunkt_loeschen();
  EXPECT_EQ(Haltezeile, 0);
  EXPECT_FALSE(d.Haltepunkt_aktiv);
}

TEST(Datenbasis_Massstab, Aus_der_Client_Flaeche) {
  EXPECT_EQ(Datenbasis_Massstab(1200, 900), 14992);
  EXPECT_EQ(Datenbasis_Massstab(50, 50), 792);
}

TEST(Skalierungsfaktor, Faelle) {
  struct Fall {
    int a, b, c, d;
    double x;
    int ergebnis;
  };
  const Fall faelle[] = {
      {600, 480, 1200, 900, 0.8, 14992},  // k = 1875 reaches the height
      {600, 480, 50, 50, 0.8, 792},       // k = 100 already reaches the width
      {600, 480, 1200, 2000, 1.0, 19990}, // the width decides
      {600, 480, 7000, 5000, 0.8, 80000}, // no k fits: the largest scale tried
      {600, 480, 6000, 4800, 1.0, 99990}, // reached at k = 10000 exactly
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(::testing::Message() << f.c << "x" << f.d);
    EXPECT_EQ(Skalierungsfaktor(f.a, f.b, f.c, f.d, f.x), f.ergebnis);
  }
}

// ---- in a run ----

namespace orvek::test {
namespace {

using Datenbasis_im_Lauf = Lauf_Test;

// Rule A (line 5) fires three times: the return task goes back to A.
const std::vector<std::string> Schleife = Ruecksprungschleife("A");

TEST_F(Datenbasis_im_Lauf, Geloeschter_Haltepunkt_haelt_nur_einmal) {
  Quelle(Schleife);
  for (int i = 1; i <= Anzahl_Speicherungen; ++i)
    Letzte_Speicherungen[static_cast<size_t>(i)] = Auffuellen("Leer", 82);
  Haltezeile = 5;
  std::vector<std::string> mitte;
  um->bei_datenbasis = [&] {
    Datenbasis d;
    d.Anzeigen();
    mitte.push_back(d.Zeilen[9]);
    d.Haltepunkt_loeschen();
  };
  Starten();
  EXPECT_EQ(um->haltepunkte, 1);
  EXPECT_EQ(Haltezeile, 0);
  // The run went on to its end; the stop showed A's conclusion as the newest
  // store.
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
  ASSERT_EQ(mitte.size(), 1u);
  EXPECT_EQ(mitte[0].substr(0, 32), "  " + Auffuellen("A", 30));
}

}  // namespace
}  // namespace orvek::test
