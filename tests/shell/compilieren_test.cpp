// The compile command: source records into the run file, the question, the
// abort, and failures that must leave no half file and no success message.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gemeinsam/datei_laufen.h"
#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/stille_ansicht.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// The exact message texts, including \r\n and spacing; Texte() is compared against these, so a
// change of wording or layout breaks the tests.
const std::string Frage = "Ihre Wissensbasis wird\r\n           compiliert.";
const std::string Erfolg = "Ihre Wissensbasis wurde\r\n   erfolgreich compiliert.";
const std::string Abgebrochen = "Compiliervorgang wurde abgebrochen";
const std::string Unterbrochen =
    "Die Compilierung Ihrer Wissens-\r\n     basis wurde unterbrochen.";
const std::string Misslungen = "Wissensbasis konnte nicht angelegt werden !";

// Logs each opening and closing of the progress window with the number of message boxes shown so
// far. This lets a test see whether a message came before or after the window; sp must be set
// first, which SetUp does.
struct Ansicht : test::Stille_Ansicht {
  skript::Skriptplattform* sp = nullptr;
  std::vector<std::string> log;
  // Each showing and closing with the number of boxes shown before it.
  void Fortschritt_zeigen() override {
    log.push_back("zeigen nach " + std::to_string(sp->meldungen.size()));
  }
  void Fortschritt_schliessen() override {
    log.push_back("schliessen nach " + std::to_string(sp->meldungen.size()));
  }
};

// Also checks that the file size is exactly the record count times Satzgroesse, so a trailing
// partial record fails. It uses EXPECT rather than ASSERT, so it still returns whatever it read.
std::vector<std::string> Saetze(const fs::path& p) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen), 0) << p;
  int64_t n = 0;
  EXPECT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(fs::file_size(p), static_cast<uintmax_t>(n) * Satzgroesse);
  std::vector<std::string> r(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) EXPECT_EQ(d.lesen(i, r[static_cast<size_t>(i)]), 0);
  return r;
}

class Compilieren : public test::Programm_Test {
 protected:
  void SetUp() override {
    Programm_Test::SetUp();
    ansicht.sp = &sp;
    // Yes by default, so the compile question lets the compile go on unless a test sets another
    // answer.
    sp.standardantwort_ja_nein = plattform::ID_YES;
  }
  void TearDown() override {
    // Tests that loop call TearDown and SetUp themselves, so this must leave the window with no
    // knowledge base open, ready for the next SetUp.
    if (fenster.Wissensbasis_offen()) fenster.SchliesenClick();
    ansicht.log.clear();
    Programm_Test::TearDown();
  }
  // Writes the source and opens it as the main window does.
  void Oeffnen(const std::string& name, const std::vector<std::string>& zeilen) {
    test::Datei_schreiben((ordner / name).string(), zeilen);
    // The queued path is what the open dialog returns to OeffnenClick.
    sp.dateiantworten = {(ordner / name).string()};
    fenster.OeffnenClick();
    ASSERT_TRUE(fenster.Wissensbasis_offen());
    // Clears the boxes and beeps from opening, so the tests see only those of the compile.
    sp.meldungen.clear();
    sp.piepse = 0;
  }
  std::vector<std::string> Texte() const {
    std::vector<std::string> r;
    for (const auto& m : sp.meldungen) r.push_back(m.text);
    return r;
  }
  size_t Eintraege() const { return test::Eintraege(ordner); }

  Ansicht ansicht;
  // Declared after ansicht, so ansicht is built before the window that uses it and destroyed after
  // it.
  Hauptfenster fenster{ansicht, "/opt/orvek/orvekpro"};
};

}  // namespace

// Comment records (K) are dropped except the last record. Each written record gets one digit
// appended unless it already has 83 characters. For example, "K zwei" padded to 82 is written as
// 83 characters ending in a digit.
TEST_F(Compilieren, Saetze_mit_Ziffer_ohne_Kommentare_ausser_dem_letzten) {
  const std::string ziel = Auffuellen("Z ZIEL", 82), fakt = Auffuellen("F A (99) . ja", 82);
  const std::string k1 = Auffuellen("K eins", 82), k2 = Auffuellen("K zwei", 82);
  // Already 83 characters long, so it is written unchanged even though it is a comment, because it
  // is the last record.
  const std::string k83 = "K" + std::string(82, ' ');
  struct Fall {
    const char* name;
    std::vector<std::string> quelle;
    std::vector<std::string> ohne_ziffer;  // the records written, before the digit
  } faelle[] = {
      {"Kommentare vorn und hinten", {k1, ziel, k2}, {ziel, k2}},
      {"Kommentare in der Mitte", {ziel, k1, fakt, k1, k2}, {ziel, fakt, k2}},
      {"kurze Zeilen", {"Z X", "K", "F Y"}, {"Z X", "F Y"}},
      {"83 Zeichen am Ende", {ziel, k83}, {ziel, k83}},
      {"leere Quelle", {}, {}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Gives each case a fresh folder and window.
    TearDown();
    SetUp();
    Oeffnen("t.wbp", f.quelle);
    fenster.CompilierenClick();
    // With no run file present yet, the name is the source's stem with the upper-case extension
    // WBB.
    EXPECT_EQ(WBB_Dateiname, (ordner / "t.WBB").string());
    const auto saetze = Saetze(ordner / "t.WBB");
    ASSERT_EQ(saetze.size(), f.ohne_ziffer.size());
    for (size_t i = 0; i < saetze.size(); ++i) {
      const std::string& s = f.ohne_ziffer[i];
      if (s.size() >= 83) {
        EXPECT_EQ(saetze[i], s);  // no room for the digit
      } else {
        ASSERT_EQ(saetze[i].size(), s.size() + 1);
        EXPECT_EQ(saetze[i].substr(0, s.size()), s);
        EXPECT_TRUE(saetze[i].back() >= '0' && saetze[i].back() <= '9') << saetze[i];
      }
    }
    EXPECT_EQ(Texte(), (std::vector<std::string>{Frage, Erfolg}));
    EXPECT_EQ(sp.meldungen[0].titel, "Wissensbasis compilieren!");
    EXPECT_EQ(sp.meldungen[0].flags, plattform::Fragebox);
    EXPECT_EQ(sp.piepse, 0);
    EXPECT_EQ(ansicht.log, (std::vector<std::string>{"zeigen nach 1", "schliessen nach 1"}));
    // The source stays open and unchanged; no temp file is left.
    EXPECT_TRUE(Programmdatei.offen());
    EXPECT_EQ(Saetze(ordner / "t.wbp"), f.quelle);
    // Only the source and the run file are in the folder, so no temporary file was left.
    EXPECT_EQ(Eintraege(), 2u);
  }
}

TEST_F(Compilieren, Ziffern_sind_zufaellig_verteilt) {
  std::vector<std::string> quelle(200, "F A");
  Oeffnen("t.wbp", quelle);
  fenster.CompilierenClick();
  std::vector<int> anzahl(10);
  // "F A" has three characters, so the appended digit is at index 3; each of the ten digits must
  // occur at least once among the 200 records.
  for (const auto& s : Saetze(ordner / "t.WBB")) ++anzahl[static_cast<size_t>(s[3] - '0')];
  for (int z = 0; z < 10; ++z) EXPECT_GT(anzahl[static_cast<size_t>(z)], 0) << z;
}

TEST_F(Compilieren, Abbruch_beim_dritten_Satz_hinterlaesst_keine_Laufdatei) {
  test::Datei_schreiben((ordner / "t.WBB").string(), {"F ALT"});
  Oeffnen("t.wbp", {"Z A", "F B", "F C", "F D", "F E", "K"});
  // Sets the abort flag during the third pump pass, after some records are written. The old t.WBB
  // must then be gone too, leaving only the source.
  sp.Bei_Pumpenaufruf(3, [] { Abbruch_gedrueckt = true; });
  fenster.CompilierenClick();
  EXPECT_FALSE(fs::exists(ordner / "t.WBB"));
  EXPECT_EQ(Eintraege(), 1u);
  EXPECT_EQ(Texte(), (std::vector<std::string>{Frage, Abgebrochen, Unterbrochen}));
  EXPECT_EQ(sp.piepse, 2);
  // The first message while the progress window is up, the second after.
  EXPECT_EQ(ansicht.log, (std::vector<std::string>{"zeigen nach 1", "schliessen nach 2"}));
  // The abort's pass is the last one.
  EXPECT_EQ(sp.pumpenaufrufe, 3u);
}

// Answering no ends the command before any work: no progress window, no pump pass, and the old
// file's bytes stay the same.
TEST_F(Compilieren, Nein_laesst_die_alte_Laufdatei_unberuehrt) {
  test::Datei_schreiben((ordner / "t.WBB").string(), {"F ALT3", "K9"});
  const std::string alt = test::Dateiinhalt(ordner / "t.WBB");
  Oeffnen("t.wbp", {"Z A", "K"});
  sp.standardantwort_ja_nein = plattform::ID_NO;
  fenster.CompilierenClick();
  EXPECT_EQ(test::Dateiinhalt(ordner / "t.WBB"), alt);
  EXPECT_EQ(Texte(), std::vector<std::string>{Frage});
  EXPECT_TRUE(ansicht.log.empty());
  EXPECT_EQ(sp.pumpenaufrufe, 0u);
}

// An existing run file in lower case is reused by name and overwritten in place, not joined by a
// second t.WBB.
TEST_F(Compilieren, Laufdatei_in_beliebiger_Schreibung_wird_ersetzt) {
  test::Datei_schreiben((ordner / "t.wbb").string(), {"F ALT"});
  Oeffnen("t.wbp", {"Z NEU", "K"});
  fenster.CompilierenClick();
  EXPECT_EQ(WBB_Dateiname, (ordner / "t.wbb").string());
  EXPECT_FALSE(fs::exists(ordner / "t.WBB"));
  const auto saetze = Saetze(ordner / "t.wbb");
  ASSERT_EQ(saetze.size(), 2u);
  EXPECT_EQ(saetze[0].substr(0, 5), "Z NEU");
  EXPECT_EQ(Texte(), (std::vector<std::string>{Frage, Erfolg}));
}

// A directory under either spelling blocks the run file. The failure shows before the progress
// window, gets one beep, and leaves the directory empty. The folder then holds only the source and
// the directory.
TEST_F(Compilieren, Ordner_im_Weg_meldet_den_Fehler_ohne_Erfolgsmeldung) {
  for (const char* name : {"t.WBB", "t.wbb"}) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    fs::create_directory(ordner / name);
    Oeffnen("t.wbp", {"Z A", "K"});
    fenster.CompilierenClick();
    EXPECT_EQ(Texte(), (std::vector<std::string>{Frage, Misslungen}));
    EXPECT_EQ(sp.piepse, 1);
    EXPECT_TRUE(fs::is_directory(ordner / name));
    EXPECT_TRUE(fs::is_empty(ordner / name));
    EXPECT_EQ(Eintraege(), 2u);
    EXPECT_TRUE(ansicht.log.empty());
  }
}

// A write-protected run file is refused as a file that cannot be created,
// not replaced behind the protection.
TEST_F(Compilieren, Schreibgeschuetzte_Laufdatei_bleibt_und_meldet_den_Fehler) {
  test::Datei_schreiben((ordner / "t.WBB").string(), {"F ALT"});
  ASSERT_EQ(::chmod((ordner / "t.WBB").c_str(), 0444), 0);
  const std::string alt = test::Dateiinhalt(ordner / "t.WBB");
  Oeffnen("t.wbp", {"Z NEU", "K"});
  fenster.CompilierenClick();
  EXPECT_EQ(Texte(), (std::vector<std::string>{Frage, Misslungen}));
  EXPECT_EQ(sp.piepse, 1);
  EXPECT_EQ(test::Dateiinhalt(ordner / "t.WBB"), alt);
  EXPECT_EQ(fs::status(ordner / "t.WBB").permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Eintraege(), 2u);
  EXPECT_TRUE(ansicht.log.empty());
}

// The lambda's result is reported back as the status, so each failed check sets its own bit: 1 for
// the texts, 2 for the beeps, 4 for the progress log.
TEST_F(Compilieren, Schreibfehler_laesst_die_alte_Laufdatei_und_keine_halbe) {
  test::Datei_schreiben((ordner / "t.WBB").string(), {"F ALT"});
  const std::string alt = test::Dateiinhalt(ordner / "t.WBB");
  // Satzdatei records hold at least 83 characters, so 3000 of them need at least 249000 bytes,
  // more than the 100000 limit. The write therefore fails partway through.
  std::vector<std::string> quelle(3000, "F A (99) . ja");
  Oeffnen("t.wbp", quelle);
  const int status = test::Im_Kind_mit_Dateigrenze(100000, [&] {
    fenster.CompilierenClick();
    const auto texte = Texte();
    int code = 0;
    if (texte != std::vector<std::string>{Frage, Misslungen}) code |= 1;
    if (sp.piepse != 1) code |= 2;
    if (ansicht.log != std::vector<std::string>{"zeigen nach 1", "schliessen nach 1"}) code |= 4;
    return code;
  });
  EXPECT_EQ(status, 0);
  // After the failed write, the old run file is byte for byte the same and no partial file is
  // left.
  EXPECT_EQ(test::Dateiinhalt(ordner / "t.WBB"), alt);
  EXPECT_EQ(Eintraege(), 2u);
}

TEST_F(Compilieren, Nur_im_Programmiermodul_mit_offener_Quelle) {
  // With no knowledge base open, the command shows nothing.
  fenster.CompilierenClick();
  EXPECT_TRUE(sp.meldungen.empty());
  Oeffnen("t.wbp", {"Z A", "K"});
  // Outside the programming module (Modulart 0), the command shows nothing and writes no file.
  Modulart = 0;
  fenster.CompilierenClick();
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_FALSE(fs::exists(ordner / "t.WBB"));
}

// ---- the example, compiled and run in the user module ----

namespace {

struct Lauf {
  std::vector<std::string> bildschirme;  // kind, buffer and goal entry of each screen
  std::vector<std::string> meldungen;
  // The defaulted comparison lets two whole runs, screens and messages, be compared at once.
  bool operator==(const Lauf&) const = default;
};

Lauf Laufen(const fs::path& datei, int modulart, const std::string& antwort) {
  Lauf l;
  const auto bildschirm = [&](const skript::Gezeigter_Bildschirm& b) {
    // Each screen is recorded as kind|goal entry|trimmed buffer lines, so any difference in layout
    // or result shows up in the comparison.
    std::string s = std::to_string(b.art) + "|" + b.loesungseintrag;
    for (const auto& z : b.puffer) s += "|" + Rechts_kuerzen(z);
    l.bildschirme.push_back(s);
    if (b.art == 1)
      for (const char* name : {"+GARTEN", "+ZUHAUSE", "+LAUFEN"})
        Variable_speichern(name, antwort, "99", "02");
    Taste = 13;
  };
  for (const auto& m : test::Datei_laufen(datei.string(), modulart, bildschirm))
    l.meldungen.push_back(m.titel + ": " + m.text);
  return l;
}

}  // namespace

// Compiles the example, then runs the source in module 1 and the run file in module 0 with the
// same answers. The compiled run must show the same screens and messages as the source.
TEST_F(Compilieren, Beispiel_laeuft_compiliert_wie_die_Quelle) {
  fs::copy_file(fs::path(ORVEK_SOURCE_DIR) / "examples" / "HAUSTIER.WBP", ordner / "haustier.wbp");
  sp.dateiantworten = {(ordner / "haustier.wbp").string()};
  fenster.OeffnenClick();
  ASSERT_TRUE(fenster.Wissensbasis_offen());
  fenster.CompilierenClick();
  ASSERT_TRUE(fs::exists(ordner / "haustier.WBB"));
  fenster.SchliesenClick();
  for (const char* antwort : {"ja", "nein", ""}) {
    SCOPED_TRACE(antwort);
    const Lauf quelle = Laufen(ordner / "haustier.wbp", 1, antwort);
    const Lauf compiliert = Laufen(ordner / "haustier.WBB", 0, antwort);
    // The source run must reach at least the question screen and one more, so that equal runs are
    // not trivially equal.
    EXPECT_GE(quelle.bildschirme.size(), 2u);
    EXPECT_TRUE(quelle.meldungen.empty());
    EXPECT_EQ(compiliert, quelle);
  }
}
