/*
 * Tests the screen task Anzeige_Texte_v_n, which reads the program's T lines into pages of a title
 * and 25 caption lines and shows each page through a Skriptbildschirme. It stops on cancel or on
 * error. G lines are noted, not printed, and a K line or the end of the program lines ends a page.
 */
#include "interpreter/bildschirmaufgabe.h"

#include <gtest/gtest.h>

#include "hilfe.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "skriptbildschirme.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// "T " plus the text, padded to the 82-character width of a program line; the page shows the text
// part padded to 80.
std::string T(const std::string& text) { return Auffuellen("T " + text, 82); }
std::string G() { return Auffuellen("G +BILD", 82); }

class BildschirmaufgabeTest : public ::testing::Test {
 protected:
  void SetUp() override { Modulart = 0; }
  // Program: the N task line at index 0, then the given lines.
  void Programm(std::vector<std::string> zeilen) {
    // Index 0 holds the N task line, so the first given line lands at index 1.
    zeilen.insert(zeilen.begin(), Auffuellen("N", 82));
    Array_anlegen(zeilen);
  }
  skript::Skriptplattform plattform;
  Skriptbildschirme schirme;
  // Members are built in declaration order, so schirme exists before lauf takes it.
  TForm5 lauf{schirme};
};

}  // namespace

TEST_F(BildschirmaufgabeTest, Dreissig_Textzeilen_ergeben_zwei_Seiten) {
  std::vector<std::string> zeilen;
  for (int i = 1; i <= 30; ++i) zeilen.push_back(T("Zeile " + std::to_string(i)));
  Programm(zeilen);
  schirme.Weiter().Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  EXPECT_EQ(Taste, 13);
  ASSERT_EQ(schirme.gezeigt.size(), 2u);
  const Bildschirm& s1 = schirme.gezeigt[0];
  const Bildschirm& s2 = schirme.gezeigt[1];
  EXPECT_EQ(s1.Titel, Auffuellen("Zeile 1", 80));
  EXPECT_EQ(s1.Beschriftung[1], Auffuellen("Zeile 2", 80));
  EXPECT_EQ(s1.Beschriftung[25], Auffuellen("Zeile 26", 80));
  EXPECT_EQ(s2.Titel, Auffuellen("Zeile 27", 80));
  EXPECT_EQ(s2.Beschriftung[3], Auffuellen("Zeile 30", 80));
  EXPECT_EQ(s2.Beschriftung[4], std::string(80, ' '));
  EXPECT_EQ(s2.Beschriftung[25], std::string(80, ' '));
  EXPECT_EQ(schirme.verbergen, 2);
  EXPECT_EQ(schirme.zeigen, 2);
}

TEST_F(BildschirmaufgabeTest, Grafikzeile_nach_voller_Seite_ist_Fehler_13) {
  std::vector<std::string> zeilen;
  for (int i = 1; i <= 26; ++i) zeilen.push_back(T("Zeile " + std::to_string(i)));
  zeilen.push_back(G());
  Programm(zeilen);
  schirme.Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  EXPECT_EQ(schirme.gezeigt.size(), 1u);
  EXPECT_EQ(Taste, 27);
  ASSERT_EQ(plattform.meldungen.size(), 1u);
  EXPECT_EQ(plattform.meldungen[0].titel, "Fehlermeldung in Zeile: 28");
  EXPECT_EQ(plattform.meldungen[0].text.rfind(" Ausgabebildschirme m\xFCssen immer", 0), 0u);
}

TEST_F(BildschirmaufgabeTest, Grafikzeilen_zaehlen_nicht_und_die_erste_wird_gemerkt) {
  // The first G, at index 2, is noted. G lines take no caption row, so "zwei" is row 2. The K line
  // ends the page, and "fremd" is never shown.
  Programm({T("Titel"), G(), T("eins"), G(), T("zwei"), Auffuellen("K Ende", 82), T("fremd")});
  schirme.Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  ASSERT_EQ(schirme.gezeigt.size(), 1u);
  EXPECT_EQ(schirme.grafikzeilen[0], 2);
  EXPECT_EQ(schirme.gezeigt[0].Beschriftung[2], Auffuellen("zwei", 80));
  EXPECT_EQ(schirme.gezeigt[0].Beschriftung[3], std::string(80, ' '));
}

TEST_F(BildschirmaufgabeTest, Platzhalter_nur_im_Titel_ersetzt) {
  // In the title the placeholder is replaced by its value; in a caption line it becomes a
  // read-only edit.
  Programm({T("Hallo [+NAME["), T("Sie sind [+NAME[")});
  Setzen("+NAME", "Meier");
  schirme.Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  ASSERT_EQ(schirme.gezeigt.size(), 1u);
  const Bildschirm& s = schirme.gezeigt[0];
  EXPECT_EQ(Rechts_kuerzen(s.Titel), "Hallo Meier");
  EXPECT_EQ(s.Beschriftung[1], Auffuellen("Sie sind", 80));
  EXPECT_EQ(s.Edit[1].text, "Meier");
  EXPECT_TRUE(s.Edit[1].nur_lesen);
}

TEST_F(BildschirmaufgabeTest, Abbruch_auf_Seite_1_zeigt_Seite_2_nicht) {
  std::vector<std::string> zeilen;
  for (int i = 1; i <= 30; ++i) zeilen.push_back(T("Zeile " + std::to_string(i)));
  Programm(zeilen);
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  schirme.Abbruch();
  Anzeige_Texte_v_n(lauf, 0);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(schirme.gezeigt.size(), 1u);
}

TEST_F(BildschirmaufgabeTest, Minus_eins_tut_nichts) {
  Programm({T("Titel")});
  Taste = 32;
  // Position -1 shows nothing and leaves Taste as it was.
  Anzeige_Texte_v_n(lauf, -1);
  EXPECT_TRUE(schirme.gezeigt.empty());
  EXPECT_EQ(Taste, 32);
}

// A page at the end of the program does not run on into the entries above
// the program lines, even when one of them begins with "T".
TEST_F(BildschirmaufgabeTest, Seite_endet_mit_den_Programmzeilen) {
  Programm({T("Titel"), T("letzte")});
  // A store entry after the program lines whose name begins with T.
  Setzen("TEMPERATUR", "hoch");
  schirme.Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  ASSERT_EQ(schirme.gezeigt.size(), 1u);
  EXPECT_EQ(schirme.gezeigt[0].Beschriftung[2], std::string(80, ' '));
}
