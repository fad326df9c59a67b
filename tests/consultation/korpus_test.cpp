// Replays the seed corpora of the screen and run fuzz targets through the
// same checks as the targets, shows that the checks notice a wrong screen,
// and that the sandbox of the runs keeps them in their folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../fuzz/bildschirm_invariante.h"
#include "../../fuzz/lauf_invariante.h"
#include "../../fuzz/sandkasten.h"
#include "hilfe.h"
#include "platform/skript/skript.h"

namespace fs = std::filesystem;
using namespace orvek;

namespace {

std::map<std::string, std::string> Korpus(const char* ziel) {
  const fs::path ordner = fs::path(ORVEK_SOURCE_DIR) / "fuzz/corpus" / ziel;
  std::map<std::string, std::string> eingaben;
  for (const auto& e : fs::directory_iterator(ordner)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    eingaben[e.path().filename().string()] =
        std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  return eingaben;
}

// Runs `aktion` in a child process whose writes the kernel keeps in a
// fresh temp folder (where it can); the child's exit code is 0 when the
// action returned an empty text, which it prints otherwise.
template <typename F>
void Im_Sandkasten(F aktion) {
  const std::string wurzel = sandkasten::Neuer_Ordner("orvek_korpus");
  ASSERT_FALSE(wurzel.empty());
  EXPECT_EXIT(
      {
        if (!sandkasten::Schreiben_nur_in({wurzel}))
          std::fprintf(stderr, "Landlock fehlt: ohne Sandkasten\n");
        const std::string fehler = aktion(wurzel);
        std::fprintf(stderr, "%s", fehler.c_str());
        std::fflush(stderr);
        std::_Exit(fehler.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::error_code f;
  fs::remove_all(wurzel, f);
}

class Korpus_Test : public ::testing::Test {
 protected:
  void SetUp() override { start_ = fs::current_path(); }
  void TearDown() override {
    fs::current_path(start_);
    Globale_zuruecksetzen();
  }
  fs::path start_;
};

// ---- screens ------------------------------------------------------------------

TEST_F(Korpus_Test, Jeder_Bildschirm_haelt_die_Invarianten) {
  const auto eingaben = Korpus("bildschirm");
  ASSERT_FALSE(eingaben.empty());
  // The screens look for a button bitmap in the current folder.
  const std::string ordner = sandkasten::Neuer_Ordner("orvek_korpus_bildschirm");
  std::ofstream(ordner + "/knopf.bmp", std::ios::binary) << "BM\x36\x01";
  fs::current_path(ordner);
  skript::Skriptplattform pf;
  for (const auto& [name, eingabe] : eingaben)
    for (int modulart : {0, 1})
      EXPECT_EQ(bildschirm_invariante::Bildschirme_pruefen(eingabe, modulart), "") << name;
  fs::current_path(start_);
  fs::remove_all(ordner);
}

// A page with one field of each kind, bound to the preset variables.
struct Seite : Korpus_Test {
  void SetUp() override {
    Korpus_Test::SetUp();
    test::Array_anlegen();
    bildschirm_invariante::Variablen_anlegen();
    test::Schirm("Titel",
                 {"]+NAME      ]  ]ORT   ]  [+VORNAME   [", "\xAB++NOTIZ         \xAB",
                  "\xAB                \xAB", "<+OK       <  >+RAUCHER  >", "|+FARBE{+I} |"});
    seite = Bildschirmpuffer;
  }
  std::array<std::string, Bildschirmzeilen + 1> seite;
  Bildschirm::Umfeld umfeld;
  skript::Skriptplattform pf;
};

TEST_F(Seite, Die_Pruefung_nimmt_einen_richtigen_Bildschirm_an) {
  EXPECT_EQ(bildschirm_invariante::Zeigen_und_pruefen(umfeld, 2), "");
  // The answers were written: the memo's over two records, the button's
  // name (S1 is bound, so no Weiter), the box's state, the list's choice.
  const auto& e = bildschirm_invariante::Eingaben();
  EXPECT_EQ(test::Wert("+NAME"), e[3]);
  EXPECT_EQ(test::Wert("ORT"), Rechts_kuerzen(e[4]));
  EXPECT_EQ(test::Wert("++NOTIZ"), e[5]);
  EXPECT_EQ(test::Wert("+ORVEK_SCHALTER_VARIABLENNAME"), "+OK");
  EXPECT_EQ(test::Wert("+RAUCHER:"), "FALSCH");
  EXPECT_EQ(test::Wert("[+LR{1}          ]"), Zahlenform(3));
  EXPECT_EQ(test::Wert("++LR{1}"), "blau");
  EXPECT_EQ(Taste, 13);
}

// The check notices each kind of wrong screen.
TEST_F(Seite, Die_Pruefung_bemerkt_falsche_Bildschirme) {
  struct Fall {
    const char* name;
    std::function<void(Bildschirm&)> verderben;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"off the grid", [](Bildschirm& b) { b.Edit[1].lage.links = 4; }, "off the text grid"},
      {"same kind overlaps", [](Bildschirm& b) { b.Edit[2].lage = b.Edit[1].lage; }, "overlaps"},
      {"text left under a field", [](Bildschirm& b) { b.Beschriftung[1][3] = 'x'; },
       "label text left under the field"},
      {"slot without control", [](Bildschirm& b) { b.S[1].sichtbar = false; },
       "slot in use and control shown differ"},
      {"Weiter with S1 bound", [](Bildschirm& b) { b.Werkzeug[Befehl_Weiter].angeboten = true; },
       "Weiter offered"},
      {"caption", [](Bildschirm& b) { b.Titel = "anders"; }, "caption"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Bildschirmpuffer = seite;
    Bildschirm b(umfeld);
    ASSERT_EQ(bildschirm_invariante::Aufbau_pruefen(b, seite), "");
    f.verderben(b);
    EXPECT_NE(bildschirm_invariante::Aufbau_pruefen(b, seite).find(f.meldung), std::string::npos);
  }

  // An answer lost on the way to the store, or shown otherwise again.
  Bildschirmpuffer = seite;
  Bildschirm b(umfeld);
  auto gegeben = bildschirm_invariante::Beantworten(b, 2);
  ASSERT_EQ(bildschirm_invariante::Rueckschreiben_pruefen(b, gegeben, seite, umfeld), "");
  ASSERT_FALSE(gegeben.empty());
  gegeben[0].text += "x";
  EXPECT_NE(bildschirm_invariante::Rueckschreiben_pruefen(b, gegeben, seite, umfeld), "");
}

// ---- runs ---------------------------------------------------------------------

TEST_F(Korpus_Test, Jeder_Lauf_haelt_die_Invarianten) {
  const auto eingaben = Korpus("lauf");
  ASSERT_FALSE(eingaben.empty());
  Im_Sandkasten([&](const std::string& wurzel) {
    std::string fehler;
    for (const auto& [name, eingabe] : eingaben) {
      const std::string ordner = sandkasten::Frischer_Laufordner(wurzel);
      const std::string v = ordner.empty() ? std::string("no folder")
                                           : lauf_invariante::Lauf_pruefen(eingabe, ordner);
      if (!v.empty()) fehler += name + ": " + v + "\n";
    }
    return fehler;
  });
}

// The seeds reach what they were written for; programs and documents go to
// the scripted platform, which only records them.
TEST_F(Korpus_Test, Die_Saaten_erreichen_ihre_Befehle) {
  const auto eingaben = Korpus("lauf");
  const std::string wurzel = sandkasten::Neuer_Ordner("orvek_korpus_saat");
  auto lauf = [&](const char* name) {
    lauf_invariante::Bericht b;
    const std::string ordner = sandkasten::Frischer_Laufordner(wurzel);
    EXPECT_EQ(lauf_invariante::Lauf_pruefen(eingaben.at(name), ordner, &b), "") << name;
    return b;
  };
  const auto beispiel = lauf("beispiel");
  EXPECT_EQ(beispiel.bildschirme, 2);
  EXPECT_EQ(beispiel.meldungen, std::vector<std::string>{});
  EXPECT_EQ(lauf("druck").druckauftraege, 1);
  EXPECT_GE(lauf("bloecke").druckauftraege, 3);
  EXPECT_TRUE(lauf("endlos").wachhund);
  const auto dateien = lauf("j_dateien");
  EXPECT_EQ(dateien.programmstarts, 1);
  EXPECT_EQ(dateien.dokumente, 3);
  for (const char* name : {"wb_lesen", "wb_definition", "wb_schreiben", "j_text"}) {
    const auto b = lauf(name);
    EXPECT_FALSE(b.wachhund) << name;
    // Each of them ends with the final phase's screen or an error box
    // about its last line at most.
    EXPECT_LE(b.meldungen.size(), 2u) << name;
  }
  fs::current_path(start_);
  fs::remove_all(wurzel);
}

// A run that deletes by an absolute name cannot reach a file outside its
// folder.
TEST_F(Korpus_Test, Der_Sandkasten_haelt_Laeufe_in_ihrem_Ordner) {
  if (!sandkasten::Verfuegbar()) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string draussen = sandkasten::Neuer_Ordner("orvek_korpus_draussen");
  std::ofstream(draussen + "/WICHTIG.TXT") << "bleibt";
  // ++M := "C:" + the outside folder + "/*.*", in parts short enough for
  // literals; then the mask delete and a text file saved there.
  std::string eingabe =
      "#Quelle\nZ ZIEL\nF START (99) . ja\nR A . ja\nU START (99) . ja\nR ZIEL . fertig\n"
      "U A (99) . ja\nV A . ja\n";
  for (const char* name : {"++M", "++N"}) {
    eingabe += std::string("J ") + name + " . C:\n";
    for (size_t i = 0; i < draussen.size(); i += 20)
      eingabe += std::string("J ") + name + " - " + draussen.substr(i, 20) + "\n";
  }
  eingabe += "J ++M - /*.*\nJ ++M / ++M\nJ ++N - /NEU\nJ +T . Text\nJ ++N 1 +T\nK";
  Im_Sandkasten([&](const std::string& wurzel) -> std::string {
    const std::string ordner = sandkasten::Frischer_Laufordner(wurzel);
    lauf_invariante::Bericht b;
    std::string v = lauf_invariante::Lauf_pruefen(eingabe, ordner, &b);
    // Outside nothing can be written; the run's own folder takes files.
    if (std::FILE* f = std::fopen((draussen + "/ANDERS.TXT").c_str(), "w")) {
      std::fclose(f);
      v += "wrote outside the sandbox\n";
    }
    if (std::find(b.meldungen.begin(), b.meldungen.end(),
                  "Fehlermeldung: Textdatei konnte nicht gespeichert werden !") ==
        b.meldungen.end())
      v += "the text file outside was not refused\n";
    if (!lauf_invariante::Roh_schreiben(ordner + "/DRINNEN.TXT", "ja")) v += "no write inside\n";
    return v;
  });
  EXPECT_TRUE(fs::exists(draussen + "/WICHTIG.TXT"));
  EXPECT_FALSE(fs::exists(draussen + "/NEU.TXT"));
  fs::remove_all(draussen);
}

}  // namespace
