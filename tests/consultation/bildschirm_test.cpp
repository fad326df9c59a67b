/*
 * Tests that build a screen from marked-up text lines and check the Bildschirm model made from
 * them. The checks cover which markers become fields, which control slot and rectangle each field
 * gets, what text stays as caption, and which toolbar commands are offered. Each test fills the
 * screen buffer through Schirm and the store through Setzen, then constructs a Bildschirm, which
 * reads both when it is built. Later tests drive a Skriptbildschirme script through
 * Bildschirm_zeigen and check the answers written back to the store, in write order, and the
 * messages the scripted platform recorded. Window sizes and scaling are checked without a screen.
 */
#include "consultation/bildschirm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hilfe.h"
#include "platform/skript/skript.h"
#include "skriptbildschirme.h"
#include "store/zahl.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// Each test starts from a fresh store and Modulart 0 (the "Benutzer" cases of the toolbar test);
// TearDown sets Modulart back so the next test sees the same start.
class BildschirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Array_anlegen();
    Modulart = 0;
  }
  void TearDown() override { Modulart = 0; }
  // The tests read the boxes it recorded from meldungen and queue its answers with Antwort_fuer.
  skript::Skriptplattform plattform;
};

// Places text so its first character stands in 1-based column von: Zeile3(11, "]NAME]") gives ten
// spaces and then the marker.
std::string Zeile3(int von, const std::string& text) { return std::string(von - 1, ' ') + text; }

}  // namespace

// One-line field markup on screen line 3: what becomes a field, where it
// stands, and what is left of the text.
TEST_F(BildschirmTest, Feldsyntax_einer_Zeile) {
  struct Fall {
    std::string zeile;
    std::string name;  // bound name, "" when no field
    Rechteck lage;
    std::string rest;  // line 3 after the scan
  };
  // 31 characters, one more than the 30 a bound name is padded to, so this field is rejected.
  const std::string n31(31, 'N');
  // The rectangles fit x = 7*(column-1)+5, y = 15*(line+1), 7 per character from marker to marker,
  // 15 high. A field at column 11 with 6 characters gives {75, 60, 42, 15}. These stay text: a
  // blank after the opening marker or inside the name, an empty name, a lone marker, a marker in
  // column 80, and parentheses. In "]A B]C]" the rejected pair leaves its closing marker free to
  // open "]C]" at column 5.
  const Fall faelle[] = {
      {Zeile3(11, "]NAME]"), "NAME", {75, 60, 42, 15}, ""},
      {Zeile3(11, "]NAME          ]"), "NAME", {75, 60, 112, 15}, ""},
      {"Name: ]name] ok", "NAME", {47, 60, 42, 15}, "Name:" + std::string(8, ' ') + "ok"},
      {"] NAME]", "", {}, "] NAME]"},
      {"]VOR NAME]", "", {}, "]VOR NAME]"},
      {"]]", "", {}, "]]"},
      {"]A B]C]", "C", {33, 60, 21, 15}, "]A B"},
      {"Preis ] 5 Euro", "", {}, "Preis ] 5 Euro"},
      {std::string(79, ' ') + "]", "", {}, std::string(79, ' ') + "]"},
      {"]" + n31 + "]", "", {}, "]" + n31 + "]"},
      {"](X)]", "", {}, "](X)]"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zeile);
    // Schirm must come first, because the constructor reads the buffer; each case therefore builds
    // its own Bildschirm.
    Schirm("T", {"", "", f.zeile});
    Bildschirm b;
    if (f.name.empty()) {
      EXPECT_FALSE(b.gruppe0.Belegt[1]);
      EXPECT_FALSE(b.Edit[1].sichtbar);
    } else {
      EXPECT_TRUE(b.gruppe0.Belegt[1]);
      EXPECT_EQ(b.gruppe0.Belegt_Mit[1], Auffuellen(f.name, 30));
      EXPECT_TRUE(b.Edit[1].sichtbar);
      EXPECT_EQ(b.Edit[1].lage, f.lage);
    }
    // The scan blanks the whole field, markers included, in the buffer itself; the caption is that
    // scanned line padded to 80.
    EXPECT_EQ(Bildschirmpuffer[3], Auffuellen(f.rest, 80));
    EXPECT_EQ(b.Beschriftung[3], Bildschirmpuffer[3]);
  }
}

// Each marker binds its own control family.
TEST_F(BildschirmTest, Jede_Marke_bindet_ihre_Steuerung) {
  // Every marker binds the same name +X, so the test shows which group takes it.
  Setzen("+X", "Wert");
  // \xAB and \xBB bind memos (gruppe4), ] and [ edits (gruppe0), < buttons (gruppe1), > check
  // boxes (gruppe2) and | lists (gruppe3). \xBB and [ make the control read-only.
  for (char m : {'\xAB', '\xBB', ']', '[', '<', '>', '|'}) {
    SCOPED_TRACE(std::string(1, m));
    Schirm("T", {std::string("  ") + m + "+X" + m});
    Bildschirm b;
    // The field covers columns 3 to 6 and is blanked, so nothing of the line remains.
    EXPECT_EQ(b.Beschriftung[1], std::string(80, ' '));
    const std::string x = Auffuellen("+X", 30);
    EXPECT_EQ(b.gruppe4.Belegt_Mit[1] == x, m == '\xAB' || m == '\xBB');
    EXPECT_EQ(b.gruppe0.Belegt_Mit[1] == x, m == ']' || m == '[');
    EXPECT_EQ(b.gruppe1.Belegt_Mit[1] == x, m == '<');
    EXPECT_EQ(b.gruppe2.Belegt_Mit[1] == x, m == '>');
    EXPECT_EQ(b.gruppe3.Belegt_Mit[1] == x, m == '|');
    if (m == '\xAB' || m == '\xBB') {
      EXPECT_EQ(b.Memo[1].text, "Wert");
      EXPECT_EQ(b.Memo[1].nur_lesen, m == '\xBB');
    }
    if (m == ']' || m == '[') {
      EXPECT_EQ(b.Edit[1].text, "Wert");
      EXPECT_EQ(b.Edit[1].nur_lesen, m == '[');
    }
    if (m == '<') {
      // Button captions are upper-cased: the value "Wert" shows as "WERT".
      EXPECT_EQ(b.S[1].text, "WERT");
    }
    if (m == '>') {
      EXPECT_EQ(b.CheckBox[1].text, "Wert");
    }
  }
}

TEST_F(BildschirmTest, Satzzeichen_bleiben_Text_und_Feld_ohne_Variable_verschwindet) {
  // The blanks inside "> 18 >" keep it text. "a>b>c" holds the field ">b>" whose variable b is
  // unset, so its three columns turn blank and no check box or slot is used.
  Schirm("T", {"Alter > 18 > 20", "a>b>c"});
  Bildschirm b;
  EXPECT_EQ(b.Beschriftung[1], Auffuellen("Alter > 18 > 20", 80));
  EXPECT_EQ(b.Beschriftung[2], Auffuellen("a   c", 80));
  EXPECT_FALSE(b.gruppe2.Belegt[1]);
  EXPECT_FALSE(b.CheckBox[1].sichtbar);
}

TEST_F(BildschirmTest, Fortsetzungszeilen) {
  // An 11-character memo frame from column 10. Rows below with markers in the same columns and
  // only blanks between them continue it.
  const std::string rahmen = Zeile3(10,
                                    "\xAB"
                                    "TEXT     \xAB");
  const std::string leer = Zeile3(10, "\xAB         \xAB");
  Schirm("T", {"", "", "", "", rahmen, leer, leer});
  {
    Bildschirm b;
    EXPECT_EQ(b.Memo[1].lage, (Rechteck{68, 90, 77, 45}));
    for (int i = 5; i <= 7; ++i) EXPECT_EQ(Bildschirmpuffer[i], std::string(80, ' '));
  }
  // The same frame of one-line markers blanks every row but stays one line high.
  auto als_edit = [](std::string s) {
    for (char& c : s)
      if (c == '\xAB') c = ']';
    return s;
  };
  Schirm("T", {"", "", "", "", als_edit(rahmen), als_edit(leer), als_edit(leer)});
  {
    Bildschirm b;
    EXPECT_EQ(b.Edit[1].lage, (Rechteck{68, 90, 77, 15}));
    // The blank edit rows are swallowed rather than becoming fields of their own, so edit slot 2
    // stays free.
    EXPECT_FALSE(b.gruppe0.Belegt[2]);
    for (int i = 5; i <= 7; ++i) EXPECT_EQ(Bildschirmpuffer[i], std::string(80, ' '));
  }
  // A row with text between the markers ends the field and is a field itself.
  Schirm("T", {"", "", "", "", rahmen, Zeile3(10, "\xABZWEI     \xAB"), leer});
  {
    Bildschirm b;
    EXPECT_EQ(b.Memo[1].lage.hoehe, 15);
    EXPECT_EQ(b.gruppe4.Belegt_Mit[2], Auffuellen("ZWEI", 30));
    EXPECT_EQ(b.Memo[2].lage.hoehe, 30);
  }
  // The last screen line continues a field too.
  Schirm("T", {});
  // Buffer lines run up to 25; a field on 24 continues into 25.
  Bildschirmpuffer[24] = Auffuellen("\xABT\xAB", 80);
  Bildschirmpuffer[25] = Auffuellen("\xAB \xAB", 80);
  {
    Bildschirm b;
    EXPECT_EQ(b.Memo[1].lage.hoehe, 30);
  }
}

TEST_F(BildschirmTest, Eingabefelder_vor_Anzeigefeldern) {
  // Editable fields take slots first: ]A] and ]C] get 1 and 2, and read-only [B[ only then gets 3.
  // Likewise the editable memo M2 takes memo slot 1 before the read-only M1.
  Schirm("T", {"]A] [B[ ]C]", "\xBBM1\xBB \xABM2\xAB"});
  Bildschirm b;
  EXPECT_EQ(b.gruppe0.Belegt_Mit[1], Auffuellen("A", 30));
  EXPECT_EQ(b.gruppe0.Belegt_Mit[2], Auffuellen("C", 30));
  EXPECT_EQ(b.gruppe0.Belegt_Mit[3], Auffuellen("B", 30));
  EXPECT_TRUE(b.Edit[3].nur_lesen);
  EXPECT_FALSE(b.Edit[2].nur_lesen);
  EXPECT_EQ(b.gruppe4.Belegt_Mit[1], Auffuellen("M2", 30));
  EXPECT_EQ(b.gruppe4.Belegt_Mit[2], Auffuellen("M1", 30));
  // Missing variables: edits and memos are shown empty.
  EXPECT_TRUE(b.Edit[1].sichtbar);
  EXPECT_EQ(b.Edit[1].text, "");
  EXPECT_TRUE(b.Memo[2].sichtbar);
}

TEST_F(BildschirmTest, Schalter_ohne_Variable_gibt_Slot_frei_ohne_Zaehler_zurueckzunehmen) {
  Setzen("+JA", "Ja   ");
  // +NIX has no variable, so its field is blanked and slot 1 released. +JA still lands in slot 2,
  // because the slot counter is not stepped back.
  Schirm("T", {"<+NIX<  <+JA<"});
  Bildschirm b;
  EXPECT_FALSE(b.gruppe1.Belegt[1]);
  EXPECT_FALSE(b.S[1].sichtbar);
  EXPECT_TRUE(b.S[2].sichtbar);
  // The caption is the value with trailing blanks cut, upper-cased.
  EXPECT_EQ(b.S[2].text, "JA");
  EXPECT_EQ(b.Beschriftung[1], std::string(80, ' '));
  // Button slot 1 is free: Weiter is offered although a button is shown.
  EXPECT_TRUE(b.Angeboten(Befehl_Weiter));
  EXPECT_FALSE(b.Fokus_auf_S1());
}

// A field beyond the last slot stays text instead of taking the last slot
// away from the field before it.
TEST_F(BildschirmTest, Felder_ueber_die_Slotzahl_bleiben_Text) {
  std::vector<std::string> zeilen(8);
  // 81 edit fields, 13 to a row over seven rows. The seventh row holds F79, F80 and F81, so F81
  // starts after 12 columns. Edit slots end at 80.
  for (int i = 1; i <= 81; ++i) zeilen[(i - 1) / 13] += "]F" + std::to_string(i) + "] ";
  Schirm("T", {zeilen[0], zeilen[1], zeilen[2], zeilen[3], zeilen[4], zeilen[5], zeilen[6]});
  {
    Bildschirm b;
    EXPECT_EQ(b.gruppe0.Belegt_Mit[80], Auffuellen("F80", 30));
    EXPECT_EQ(Rechts_kuerzen(Bildschirmpuffer[7]), std::string(12, ' ') + "]F81]");
  }
  std::vector<std::string> knoepfe(4);
  // 31 buttons, 10 to a row. The fourth row holds only +B31, which is beyond the 30 button slots.
  for (int i = 1; i <= 31; ++i) {
    Setzen("+B" + std::to_string(i), "K" + std::to_string(i));
    knoepfe[(i - 1) / 10] += "<+B" + std::to_string(i) + "< ";
  }
  Schirm("T", {knoepfe[0], knoepfe[1], knoepfe[2], knoepfe[3]});
  {
    Bildschirm b;
    EXPECT_EQ(b.gruppe1.Belegt_Mit[30], Auffuellen("+B30", 30));
    EXPECT_EQ(b.S[30].text, "K30");
    EXPECT_EQ(Rechts_kuerzen(Bildschirmpuffer[4]), "<+B31<");
  }
}

TEST_F(BildschirmTest, Ankreuzfeld_Zustand) {
  struct Fall {
    const char* zustand;  // value of +WAHL:, nullptr for missing
    bool angekreuzt;
  };
  // Only a value equal to WAHR ticks the box, ignoring case and trailing blanks. WAHRE, FALSCH and
  // a missing state variable leave it clear.
  const Fall faelle[] = {
      {"wahr", true}, {"WaHr     ", true}, {"FALSCH", false}, {"WAHRE", false}, {nullptr, false}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.zustand ? f.zustand : "(fehlt)");
    // Clears the store for each case so that an earlier case's +WAHL: does not carry over.
    Array_anlegen();
    Setzen("+WAHL", "Ich rauche  ");
    if (f.zustand) Setzen("+WAHL:", f.zustand);
    // The lowercase name in the marker binds +WAHL, and the label is its value with trailing
    // blanks cut.
    Schirm("T", {">+wahl>"});
    Bildschirm b;
    EXPECT_EQ(b.CheckBox[1].text, "Ich rauche");
    EXPECT_EQ(b.CheckBox[1].angekreuzt, f.angekreuzt);
  }
  // A bound name of 30 characters has a 31-character state name: never ticked.
  const std::string lang = "+" + std::string(29, 'L');
  Setzen(lang, "x");
  Schirm("T", {">" + lang + ">"});
  Bildschirm b;
  EXPECT_TRUE(b.CheckBox[1].sichtbar);
  EXPECT_FALSE(b.CheckBox[1].angekreuzt);
}

TEST_F(BildschirmTest, Auswahllisten) {
  // Elements {1} to {3} exist and {4} does not, so the list has three entries. +FARBE itself is
  // set but is no entry.
  Setzen("+FARBE{1}", "rot");
  Setzen("+FARBE{2}", "gruen");
  Setzen("+FARBE{3}", "blau");
  Setzen("+FARBE", "keine");
  Setzen("+LEER{2}", "zwei");
  // A numeric variable +I = 3, stored under its bracketed name that is 16 wide and padded to 30,
  // so "{+I}" preselects entry 3.
  Variable_speichern(Auffuellen("[+I              ]", 30), Zahlenform(3), "99", "02");
  Schirm("T", {"|+FARBE{2}|", "|+FARBE{+I}|", "|+FARBE|", "|+LEER{2}|", "|+NICHTS{1}|"});
  Bildschirm b;
  ASSERT_EQ(b.ListBox[1].eintraege.size(), 3u);
  EXPECT_EQ(b.ListBox[1].eintraege[1], Auffuellen("gruen", 30));
  // auswahl is the 1-based index from the brace, and entries are padded to 30.
  EXPECT_EQ(b.ListBox[1].auswahl, 2);
  EXPECT_EQ(b.ListBox[2].auswahl, 3);
  // No brace: its own name is the prefix, nothing preselected.
  EXPECT_EQ(b.ListBox[3].eintraege.size(), 3u);
  EXPECT_EQ(b.ListBox[3].auswahl, 0);
  // Element 1 missing: an empty list.
  EXPECT_TRUE(b.ListBox[4].sichtbar);
  EXPECT_TRUE(b.ListBox[4].eintraege.empty());
  // Missing variable: no list, slot free.
  EXPECT_FALSE(b.ListBox[5].sichtbar);
  EXPECT_FALSE(b.gruppe3.Belegt[5]);
  EXPECT_EQ(b.ListBox[2].lage, (Rechteck{5, 45, 84, 15}));
}

TEST_F(BildschirmTest, Schalter_mit_Bitmap) {
  // A bitmap file in a temporary folder; the "++" variable holds its full path.
  const auto ordner = std::filesystem::temp_directory_path() / "orvek_knopf_test";
  std::filesystem::create_directories(ordner);
  const auto datei = ordner / "knopf.bmp";
  std::ofstream(datei, std::ios::binary) << "BM\x3A\0\0\0";
  Setzen("++BILD", datei.string());
  Setzen("++FEHLT", (ordner / "fehlt.bmp").string());
  Schirm("T", {"<++BILD< <++FEHLT<"});
  Bildschirm b;
  // An existing file becomes the glyph and replaces the caption. The missing one raises exactly
  // one warning box and leaves a visible, blank button.
  EXPECT_EQ(b.S[1].glyphe, datei.string());
  EXPECT_EQ(b.S[1].text, "");
  ASSERT_EQ(plattform.meldungen.size(), 1u);
  EXPECT_EQ(plattform.meldungen[0].text, "Grafik f\xFCr Ihren Schalter nicht vorhanden");
  EXPECT_EQ(plattform.meldungen[0].titel, "Fehlermeldung");
  EXPECT_EQ(plattform.meldungen[0].flags, plattform::Warnbox);
  EXPECT_TRUE(b.S[2].sichtbar);
  EXPECT_EQ(b.S[2].glyphe, "");
  EXPECT_EQ(b.S[2].text, "");
  std::filesystem::remove_all(ordner);
}

TEST_F(BildschirmTest, Werkzeugleiste_nach_Modul_und_Inhalt) {
  Setzen("+JA", "Ja");
  struct Fall {
    const char* was;
    int modul;
    bool datenbasis_vorhanden;
    int art;
    std::string zeile;
    int datenbasis, weiter, kopieren, einfuegen;  // x, 0 when not offered
  };
  // Abbruch and Drucken always take 8 and 40. The next offered commands take 72, 104, 136 and 168,
  // in the order Datenbasis, Weiter, Kopieren, Einfuegen. Datenbasis needs module 1 and a
  // database. Here Kopieren and Einfuegen come only with module 1 and an edit or memo field.
  // Weiter is dropped for a shown button unless button slot 1 is free.
  const Fall faelle[] = {
      {"Benutzer, ein Schalter", 0, true, 1, "<+JA<", 0, 0, 0, 0},
      {"Programmierer, nur Anzeigefeld", 1, true, 1, "[A[", 72, 104, 136, 168},
      {"Programmierer ohne Ablaufverfolgung, Memo", 1, false, 1, "\xBBM\xBB", 0, 72, 104, 136},
      {"Programmierer, erster Schalter ohne Variable", 1, true, 1, "<+NEIN< <+JA<", 72, 104, 0, 0},
      {"Benutzer, Loesung", 0, true, 2, "", 0, 72, 0, 0},
      {"Programmierer, keine Loesung", 1, true, 3, "", 72, 104, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Modulart = f.modul;
    Schirm("T", {f.zeile});
    Bildschirmart = f.art;
    Bildschirm::Umfeld u;
    u.datenbasis_vorhanden = f.datenbasis_vorhanden;
    Bildschirm b(u);
    // Gives 0 for a command that is not offered.
    auto x = [&](Befehl c) { return b.Angeboten(c) ? b.Werkzeug[c].x : 0; };
    EXPECT_EQ(x(Befehl_Abbruch), 8);
    EXPECT_EQ(x(Befehl_Drucken), 40);
    EXPECT_EQ(x(Befehl_Datenbasis), f.datenbasis);
    EXPECT_EQ(x(Befehl_Weiter), f.weiter);
    EXPECT_EQ(x(Befehl_Kopieren), f.kopieren);
    EXPECT_EQ(x(Befehl_Einfuegen), f.einfuegen);
    EXPECT_FALSE(b.Angeboten(Befehl_VideoSound));
  }
}

// Both width and height must reach a step: 1600x1000 stays on the 1280x1024 size. The third number
// is a scale in ten-thousandths.
TEST(Fenstermass, Groessentabelle) {
  struct Fall {
    int w, h;
    Fenstermass m;
  };
  const Fall faelle[] = {
      {640, 480, {590, 465, 10000}},     {800, 600, {590, 465, 10000}},
      {801, 600, {670, 520, 11440}},     {1024, 767, {670, 520, 11440}},
      {1024, 768, {830, 640, 14286}},    {1280, 1024, {1160, 865, 20000}},
      {1600, 1000, {1160, 865, 20000}},  {1600, 1200, {1400, 1050, 24286}},
      {3840, 2160, {1400, 1050, 24286}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
    EXPECT_EQ(Fenstermass_fuer(f.w, f.h), f.m);
  }
  // Multiplies by scale/10000 and rounds to nearest: 12*1.4286 = 17.14 gives 17, and -5*1.144 =
  // -5.72 gives -6.
  EXPECT_EQ(Skaliert(12, 14286), 17);
  EXPECT_EQ(Skaliert(7, 14286), 10);
  EXPECT_EQ(Skaliert(590, 10000), 590);
  EXPECT_EQ(Skaliert(-5, 11440), -6);
}

TEST_F(BildschirmTest, Titel_ist_Zeile_0_wie_sie_steht) {
  Schirm("Ihre Angaben", {"]A]"});
  // The title is copied with its marker text; "[x[" does not become a field there.
  Bildschirmpuffer[0] = "Ihre Angaben [x[" + std::string(64, ' ');
  Bildschirm b;
  EXPECT_EQ(b.Titel, Bildschirmpuffer[0]);
  EXPECT_EQ(b.Titel.size(), 80u);
}

TEST_F(BildschirmTest, Ergebnisbildschirme) {
  // Object padded to 30, a blank, the value padded to 30, then four more characters.
  Loesungseintrag = Auffuellen("DIAGNOSE", 30) + " " + Auffuellen("GRIPPE", 30) + "8701";
  Bildschirmart = Bildschirmart_Loesung;
  {
    // Result screens write their own centred lines; unused lines are "" rather than 80 blanks.
    Bildschirm b;
    EXPECT_EQ(b.Titel, "");
    EXPECT_EQ(b.Beschriftung[4], Zentrieren("Vom System ermittelte L\xF6sungen bei denen", 80));
    EXPECT_EQ(b.Beschriftung[5], Zentrieren("keine Abschlu\xDFtexte programmiert wurden!", 80));
    EXPECT_EQ(b.Beschriftung[8], Zentrieren("Objekt    = " + Auffuellen("DIAGNOSE", 30), 80));
    EXPECT_EQ(b.Beschriftung[9], Zentrieren("Wert      = " + Auffuellen("GRIPPE", 30), 80));
    EXPECT_EQ(b.Beschriftung[25], "");
    EXPECT_EQ(b.Beschriftung[1], "");
  }
  Setzen("+UW", "87");
  {
    Bildschirm b;
    EXPECT_EQ(b.Beschriftung[25], Zentrieren("[Aussagewahrscheinlichkeit = 87 %]", 80));
    const int vorher = Letzter_Eintrag;
    // Weiter on a result screen sets Taste 13 and adds no store entry.
    b.Weiter();
    EXPECT_EQ(Taste, 13);
    EXPECT_EQ(Letzter_Eintrag, vorher);
  }
  Bildschirmart = Bildschirmart_Keine_Loesung;
  // Building the no-solution screen sets Taste 27 with no further call.
  Bildschirm b;
  EXPECT_EQ(b.Beschriftung[4], Zentrieren("Das Expertensystem ORVEK konnte", 80));
  EXPECT_EQ(b.Beschriftung[5], Zentrieren("keine L\xF6sung f\xFCr Sie ermitteln!", 80));
  EXPECT_EQ(b.Beschriftung[8], "");
  EXPECT_EQ(Taste, 27);
}

// One full screen: every kind of answer, checked in the order written.
TEST_F(BildschirmTest, Antworten_in_Schreibreihenfolge) {
  Setzen("+JA", "Ja");
  Setzen("+NEIN", "Nein");
  Setzen("+RAUCHER", "Raucher");
  Setzen("+SPORT", "Sport");
  Setzen("+FARBE{1}", "rot");
  Setzen("+OBST{1}", "Apfel");
  Setzen("+OBST{2}", "Birne");
  Setzen("+OBST{3}", "Kirsche");
  Setzen("+INFO", "nur lesen");
  Setzen("+ALTER", "42");
  Schirm("Fragebogen", {
                           "Name: ]NAME]        Alter: [+ALTER[",
                           "<+JA<  <+NEIN<",
                           ">+RAUCHER>  >+SPORT>",
                           "|+FARBE{1}|   |+OBST{2}|",
                           "\xAB++BEMERKUNG            \xAB   \xBB+INFO   \xBB",
                       });
  // Marks the last store entry, so that Namen_ab(start) lists only what this screen wrote.
  const int start = Letzter_Eintrag;
  Skriptbildschirme s;
  // Steps run in the order given; pressing +JA ends the screen with Taste 13.
  s.Eintragen("name", "Meier")
      .Ankreuzen("+RAUCHER")
      .Ankreuzen("+SPORT", false)
      .Waehlen("+FARBE{1}", 0)
      .Waehlen("+OBST{2}", 3)
      .Eintragen("++BEMERKUNG", "Zeile 1\r\nZeile 2")
      .Druecken("+JA");
  s.Bildschirm_zeigen();
  EXPECT_EQ(Taste, 13);
  EXPECT_EQ(s.offene_schritte(), 0u);
  ASSERT_EQ(s.gezeigt.size(), 1u);
  EXPECT_EQ(s.gezeigt[0].Edit[2].text, "42");
  EXPECT_TRUE(s.gezeigt[0].Edit[2].nur_lesen);

  // Write order is edits, the pressed button, check boxes, lists, then memos. Read-only +ALTER and
  // +INFO write nothing, and the typed "name" is stored as NAME. Each list writes its number under
  // [+LR{n}] and its text under ++LR{n}, with n its list slot.
  EXPECT_EQ(Namen_ab(start),
            (std::vector<std::string>{"NAME", "+ORVEK_SCHALTER_VARIABLENNAME", "++ORVEK_SCHALTER1",
                                      "+RAUCHER:", "+SPORT:", "[+LR{1}          ]", "++LR{1}1",
                                      "[+LR{2}          ]", "++LR{2}1", "++BEMERKUNG1"}));
  EXPECT_EQ(Wert("NAME"), "Meier");
  EXPECT_EQ(Wert("+ORVEK_SCHALTER_VARIABLENNAME"), "+JA");
  EXPECT_EQ(Wert("++ORVEK_SCHALTER"), "ja");
  EXPECT_EQ(Wert("+RAUCHER:"), "WAHR");
  EXPECT_EQ(Wert("+SPORT:"), "FALSCH");
  ASSERT_TRUE(Variable_suchen("[+LR{1}          ]"));
  // Choice 0 stores the number 0 and "?" as its text.
  EXPECT_EQ(Zahlenwert, 0.0);
  EXPECT_EQ(Wert("++LR{1}"), "?");
  ASSERT_TRUE(Variable_suchen("[+LR{2}          ]"));
  EXPECT_EQ(Zahlenwert, 3.0);
  EXPECT_EQ(Wert("++LR{2}"), "Kirsche");
  EXPECT_EQ(Wert("++BEMERKUNG"), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(Wert("+INFO"), "nur lesen");
  // Every answer carries certainty 99 and kind 02.
  for (int i = start + 1; i <= Letzter_Eintrag; ++i)
    EXPECT_EQ(Spalten(Wissensbasis_Feld[i], 62, 65), "9902") << Wissensbasis_Feld[i];
}

TEST_F(BildschirmTest, Antworten_werden_nicht_beschnitten_ausser_durch_den_Speicher) {
  Setzen("+NAME", "alt");
  Schirm("T", {"]+NAME] ]+KURZ] ]++LANG]"});
  const std::string fuenfzig(50, 'x');
  Skriptbildschirme s;
  // The emptied +NAME stores 30 blanks. The 50-character answer is cut to 30 for "+KURZ" and kept
  // whole for "++LANG".
  s.Eintragen("+NAME", "").Eintragen("+KURZ", fuenfzig).Eintragen("++LANG", fuenfzig).Weiter();
  s.Bildschirm_zeigen();
  ASSERT_TRUE(Variable_suchen(Auffuellen("+NAME", 30)));
  EXPECT_EQ(Variablenwert, std::string(30, ' '));
  EXPECT_EQ(Wert("+KURZ"), std::string(30, 'x'));
  EXPECT_EQ(Wert("++LANG"), fuenfzig);
  // Going on with Weiter writes no button variables.
  EXPECT_EQ(Wert("++ORVEK_SCHALTER"), "<fehlt>");
}

TEST_F(BildschirmTest, Abbruchfrage) {
  Schirm("T", {"]+NAME]"});
  const int start = Letzter_Eintrag;
  // Answers are used in queue order: the first question gets No, the second Yes.
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_NO);
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  Skriptbildschirme s;
  // Schliessen asks and is refused, then Abbruch asks and is confirmed: Taste 27, and the typed
  // +NAME is not written.
  s.Eintragen("+NAME", "x").Schliessen().Abbruch();
  s.Bildschirm_zeigen();
  ASSERT_EQ(plattform.meldungen.size(), 2u);
  EXPECT_EQ(plattform.meldungen[0].titel, "Programm beenden ?");
  EXPECT_EQ(plattform.meldungen[0].text, "Bitte w\xE4hlen Sie aus");
  EXPECT_EQ(plattform.meldungen[0].flags, plattform::Fragebox);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Letzter_Eintrag, start);

  // A No keeps the screen open; going on then writes the answers.
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_NO);
  Schirm("T", {"]+NAME]"});
  // The queued No refuses this Abbruch, so the screen stays open and Weiter writes "y".
  s.Abbruch().Eintragen("+NAME", "y").Weiter();
  s.Bildschirm_zeigen();
  EXPECT_EQ(Taste, 13);
  EXPECT_EQ(Wert("+NAME"), "y");
}

TEST_F(BildschirmTest, Skript_meldet_fehlende_Felder) {
  Schirm("T", {"]A]"});
  Skriptbildschirme s;
  // Naming a field the screen lacks throws Skriptfehler; a script with no steps throws too.
  s.Eintragen("B", "x");
  EXPECT_THROW(s.Bildschirm_zeigen(), Skriptfehler);
  Skriptbildschirme leer;
  Schirm("T", {"]A]"});
  EXPECT_THROW(leer.Bildschirm_zeigen(), Skriptfehler);
}
