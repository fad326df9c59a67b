// A whole consultation: the run shows the question screen, the answers decide
// the goal, and the result screen shows it with its certainty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gemeinsam/wissensbasisdatei.h"
#include "hilfe.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "skriptbildschirme.h"
#include "store/pruefer.h"
#include "store/wissensbasis.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// Goal TIER: the first rule shows the question screen with fields bound to +GARTEN and +ZUHAUSE,
// then the later rules derive Hund or Katze from those answers with the certainties given in
// brackets.
const char* const Quelle[] = {
    "Z TIER",
    "F BERATUNG (99) . begonnen",
    "R FRAGEN . gestellt",
    "U BERATUNG (99) . begonnen",
    "N FRAGEN . gestellt",
    "T Tierberatung",
    "T Haben Sie einen Garten?     ]+GARTEN   ]",
    "T Sind Sie oft zu Hause?      ]+ZUHAUSE  ]",
    "R TIER . Hund",
    "U FRAGEN (20) . gestellt",
    "U +GARTEN (40) . ja",
    "U +ZUHAUSE (30) . nein",
    "R TIER . Katze",
    "U FRAGEN (20) . gestellt",
    "U +ZUHAUSE (50) . ja",
    "K Ende",
};

// Checks the source lines into their run form, writes them as a file and
// loads it as a run would.
void Laden() {
  // Globals are reset first so each case loads into a fresh store; Max_Zeilen has to be set after
  // the reset because the reset would clear it.
  Globale_zuruecksetzen();
  Max_Zeilen = 1000;
  // The process id in the name keeps parallel test processes apart; the file only exists between
  // writing and loading.
  const std::string pfad = (std::filesystem::temp_directory_path() /
                            ("orvek_konsultation_" + std::to_string(::getpid()) + ".WBP"))
                               .string();
  test::Quelle_schreiben(pfad, std::vector<std::string>(std::begin(Quelle), std::end(Quelle)));
  // An ASSERT here leaves only Laden, which is why the caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(Programmdatei.oeffnen(pfad, Satzdatei::Modus::Lesen), 0);
  Wissensbasis_laden();
  Programmdatei.schliessen();
  std::filesystem::remove(pfad);
}

}  // namespace

TEST(Konsultation, Antworten_entscheiden_das_Ziel) {
  struct Fall {
    const char *garten, *zuhause;
    int art;           // result screen kind
    const char* wert;  // goal value shown
    const char* sicherheit;
  };
  // Hund needs GARTEN ja and ZUHAUSE nein, and Katze needs ZUHAUSE ja, so nein/nein meets neither
  // rule and gives the no-solution screen.
  const Fall faelle[] = {
      {"ja", "nein", Bildschirmart_Loesung, "Hund", "90"},
      {"nein", "ja", Bildschirmart_Loesung, "Katze", "70"},
      {"nein", "nein", Bildschirmart_Keine_Loesung, "", ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.garten) + "/" + f.zuhause);
    // A new scripted platform for each case, so messages from one case never show up in the next.
    skript::Skriptplattform plattform;
    Modulart = 0;
    ASSERT_NO_FATAL_FAILURE(Laden());
    Skriptbildschirme schirme;
    // Both fields are filled and Weiter closes the question screen; the second Weiter closes the
    // result screen, and checking offene_schritte for zero proves every step was used.
    schirme.Eintragen("+GARTEN", f.garten).Eintragen("+ZUHAUSE", f.zuhause).Weiter().Weiter();
    TForm5 lauf(schirme);
    lauf.Starte();
    EXPECT_TRUE(plattform.meldungen.empty())
        << (plattform.meldungen.empty() ? "" : plattform.meldungen[0].text);
    EXPECT_EQ(schirme.offene_schritte(), 0u);
    ASSERT_EQ(schirme.gezeigt.size(), 2u);
    EXPECT_EQ(Rechts_kuerzen(schirme.gezeigt[0].Titel), "Tierberatung");
    const Bildschirm& ergebnis = schirme.gezeigt[1];
    EXPECT_EQ(ergebnis.Art, f.art);
    if (f.art == Bildschirmart_Loesung) {
      // On the solution screen, rows 8, 9 and 25 hold the object, its value and the certainty,
      // each centred in 80 columns.
      EXPECT_EQ(ergebnis.Beschriftung[8], Zentrieren("Objekt    = " + Auffuellen("TIER", 30), 80));
      EXPECT_EQ(ergebnis.Beschriftung[9], Zentrieren("Wert      = " + Auffuellen(f.wert, 30), 80));
      EXPECT_EQ(
          ergebnis.Beschriftung[25],
          Zentrieren(std::string("[Aussagewahrscheinlichkeit = ") + f.sicherheit + " %]", 80));
    } else {
      EXPECT_EQ(ergebnis.Beschriftung[4], Zentrieren("Das Expertensystem ORVEK konnte", 80));
    }
    EXPECT_EQ(Taste, 13);
  }
}
