// The sample knowledge base in examples/: its run form is what the line
// checker makes of its text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gemeinsam/datei_laufen.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/cp1252.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"

using namespace orvek;

// Turns each line of haustier.txt into its run form with the line checker and compares the results
// with HAUSTIER.WBP, record by record in the same order.
TEST(Beispiel, Laufform_entspricht_dem_Quelltext) {
  const std::string ordner = std::string(ORVEK_SOURCE_DIR) + "/examples/";
  // Opened in binary so no newline translation happens; whatever getline leaves in a line goes to
  // the checker unchanged.
  std::ifstream quelle(ordner + "haustier.txt", std::ios::binary);
  ASSERT_TRUE(quelle);
  std::vector<std::string> erwartet;
  std::string zeile;
  while (std::getline(quelle, zeile)) {
    std::string lauf;
    // The checker reports failure through the global Fehler_Code, not a return value, so the next
    // line checks it for each line separately.
    Zeile_pruefen(utf8_zu_cp1252(zeile), lauf);
    ASSERT_EQ(Fehler_Code, 0) << zeile;
    erwartet.push_back(lauf);
  }
  Satzdatei wbp;
  ASSERT_EQ(wbp.oeffnen(ordner + "HAUSTIER.WBP", Satzdatei::Modus::Lesen), 0);
  int64_t n = 0;
  ASSERT_EQ(wbp.anzahl(n), 0);
  // A count mismatch means HAUSTIER.WBP no longer matches the text; the message names the build
  // target that regenerates it.
  ASSERT_EQ(n, static_cast<int64_t>(erwartet.size()))
      << "examples/HAUSTIER.WBP is stale: cmake --build build --target beispiele";
  for (int64_t i = 0; i < n; ++i) {
    std::string satz;
    ASSERT_EQ(wbp.lesen(i, satz), 0);
    EXPECT_EQ(satz, erwartet[static_cast<size_t>(i)]) << "line " << i + 1;
  }
}

namespace {

struct Ergebnis {
  std::vector<std::string> empfehlungen;  // value and certainty of each result screen
  int fragebildschirme = 0;
  int ohne_loesung = 0;
};

// Runs the example; the question screen is answered with the three texts.
Ergebnis Beispiel_laufen(const std::string& garten, const std::string& zuhause,
                         const std::string& laufen) {
  Ergebnis e;
  // Called for each shown screen: kind 1 is the question screen, kind 2 a result screen, and any
  // other kind is counted as the screen without a solution.
  const auto antwort = [&](const skript::Gezeigter_Bildschirm& b) {
    if (b.art == 1) {
      ++e.fragebildschirme;
      EXPECT_EQ(Rechts_kuerzen(b.puffer[0]), "Haustierberatung");
      Variable_speichern("+GARTEN", garten, "99", "02");
      Variable_speichern("+ZUHAUSE", zuhause, "99", "02");
      Variable_speichern("+LAUFEN", laufen, "99", "02");
    } else if (b.art == 2) {
      // Takes 30 characters from position 32 of the entry, trimmed on the right, and two from
      // position 62, so a result shows as, for example, "Hund 99".
      e.empfehlungen.push_back(Rechts_kuerzen(Copy(b.loesungseintrag, 32, 30)) + " " +
                               Copy(b.loesungseintrag, 62, 2));
    } else {
      ++e.ohne_loesung;
    }
    // Set for every kind of screen, so each screen is answered the same way.
    Taste = 13;
  };
  const auto meldungen =
      test::Datei_laufen(std::string(ORVEK_SOURCE_DIR) + "/examples/HAUSTIER.WBP", 0, antwort);
  // Any message from the run fails the test; the first one's text is printed.
  EXPECT_TRUE(meldungen.empty()) << (meldungen.empty() ? "" : meldungen[0].text);
  return e;
}

}  // namespace

TEST(Beispiel, Empfehlungen_mit_Sicherheit) {
  Ergebnis e = Beispiel_laufen("ja", "ja", "ja");
  EXPECT_EQ(e.fragebildschirme, 1);
  EXPECT_EQ(e.empfehlungen, (std::vector<std::string>{"Hund 99", "Katze 95"}));

  e = Beispiel_laufen("Nein", "ja", "nein");
  EXPECT_EQ(e.empfehlungen, (std::vector<std::string>{"Katze 80", "Wellensittich 90"}));

  e = Beispiel_laufen("nein", "nein", "nein");
  EXPECT_EQ(e.empfehlungen, std::vector<std::string>{"Zierfische 90"});

  // No answer fits any rule: the screen without a solution.
  e = Beispiel_laufen("", "", "");
  EXPECT_TRUE(e.empfehlungen.empty());
  EXPECT_EQ(e.ohne_loesung, 1);
}
