/*
 * Checks the path helpers and the script platform's fakes. Windows-style names are mapped onto
 * real folders below a base, matching existing entries in any case from their CP1252 spelling;
 * folders and names are split and joined, and relative names become absolute. The last test drives
 * canned dialog answers, the beep counter, the clock and the message-pump watchdog.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/pfade.h"
#include "platform/skript/skript.h"

using namespace orvek;
namespace fs = std::filesystem;

TEST(Pfade, Windowspfade_werden_abgebildet) {
  // Named by the process id and cleared first, so that parallel runs or leftovers do not
  // interfere.
  fs::path basis = fs::temp_directory_path() / ("orvek_pfade_" + std::to_string(::getpid()));
  fs::remove_all(basis);
  fs::create_directories(basis / "Daten" / "Kunden");
  std::ofstream(basis / "Daten" / "Kunden" / "Liste.WBP") << "";
  // "Übersicht" in UTF-8 on disk, matched from its CP1252 spelling in any case.
  fs::create_directories(basis / "\xC3\x9C" "bersicht");
  const std::string b = basis.string();
  struct Fall {
    std::string pfad, erwartet;
  };
  // Trailing blanks and a drive letter are dropped, and existing parts take their spelling on disk
  // while the missing neu.wbp keeps its own; ".." stays unresolved, and an empty path gives the
  // base.
  const Fall faelle[] = {
      {"daten\\kunden\\liste.wbp   ", b + "/Daten/Kunden/Liste.WBP"},
      {"C:DATEN\\KUNDEN\\LISTE.WBP", b + "/Daten/Kunden/Liste.WBP"},
      {"daten\\neu.wbp", b + "/Daten/neu.wbp"},
      {"\xFC" "BERSICHT\\x", b + "/\xC3\x9C" "bersicht/x"},
      {"daten\\..\\daten", b + "/Daten/../Daten"},
      {"", b},
  };
  for (const auto& f : faelle) EXPECT_EQ(plattform::Pfad_abbilden(f.pfad, b), f.erwartet) << f.pfad;
  // Without a base, a drive-rooted path maps from the root: "C:\" plus b without its leading slash
  // gives b again.
  EXPECT_EQ(plattform::Pfad_abbilden("C:\\" + b.substr(1) + "\\DATEN"), b + "/Daten");
  EXPECT_EQ(plattform::Ordner_von("/a/b/c.wbp"), "/a/b");
  EXPECT_EQ(plattform::Name_von("/a/b/c.wbp"), "c.wbp");
  EXPECT_EQ(plattform::Ordner_von("c.wbp"), "");
  fs::remove_all(basis);
}

TEST(Pfade, Ordner_und_Name_verbinden_nie_zur_Wurzel) {
  EXPECT_EQ(plattform::Pfad_verbinden("", "a.txt"), "a.txt");
  EXPECT_EQ(plattform::Pfad_verbinden("/", "a.txt"), "/a.txt");
  EXPECT_EQ(plattform::Pfad_verbinden("/tmp/wb", "a.txt"), "/tmp/wb/a.txt");
  EXPECT_EQ(plattform::Pfad_verbinden("wb/", "a.txt"), "wb/a.txt");
  // The folder of a bare name is the current one.
  EXPECT_EQ(plattform::Pfad_verbinden(plattform::Ordner_von("a.txt"), "A.TXT"), "A.TXT");
}

// Only "." parts and doubled slashes are removed; ".." stays, and an empty name stays empty.
TEST(Pfade, Relative_Namen_werden_absolut) {
  const std::string hier = fs::current_path().string();
  const struct {
    std::string pfad, erwartet;
  } faelle[] = {
      {"KB.WBP", hier + "/KB.WBP"},
      {"./KB.WBP", hier + "/KB.WBP"},
      {"sub/./KB.WBP", hier + "/sub/KB.WBP"},
      {"../sub//KB.WBP", hier + "/../sub/KB.WBP"},  // ".." as the kernel reads it
      {"/tmp/./wb//KB.WBP", "/tmp/wb/KB.WBP"},
      {"", ""},
  };
  for (const auto& f : faelle) EXPECT_EQ(plattform::Absoluter_Pfad(f.pfad), f.erwartet) << f.pfad;
}

TEST(Skriptplattform, Antworten_Uhr_und_Wachhund) {
  skript::Skriptplattform p;
  p.Antwort_fuer("Frage", plattform::ID_YES);
  EXPECT_EQ(plattform::dialoge().Meldung("t", "Frage", plattform::MB_YESNO), plattform::ID_YES);
  // The answer for "Frage" is used up by one call; the same question then gets ID_NO.
  EXPECT_EQ(plattform::dialoge().Meldung("t", "Frage", plattform::MB_YESNO), plattform::ID_NO);
  // The two flag sets keep their classic message-box values.
  static_assert(plattform::Warnbox == 0x1030 && plattform::Fragebox == 0x1024);
  EXPECT_EQ(plattform::dialoge().Meldung("t", "Info", plattform::Warnbox), plattform::ID_OK);
  ASSERT_EQ(p.meldungen.size(), 3u);
  EXPECT_EQ(p.meldungen[2].flags, plattform::Warnbox);
  plattform::signal().Piep();
  EXPECT_EQ(p.piepse, 1);
  uint64_t t0 = plattform::uhr().Ticks();
  plattform::uhr().Schlafen(250);
  EXPECT_EQ(plattform::uhr().Ticks(), t0 + 250);
  int ausgeloest = 0;
  // The hook is tied to pump call 2, so three calls run it once.
  p.Bei_Pumpenaufruf(2, [&] { ++ausgeloest; });
  for (int i = 0; i < 3; ++i) plattform::nachrichten().Eine_verarbeiten();
  EXPECT_EQ(ausgeloest, 1);
  p.max_pumpenaufrufe = 3;
  // Three calls are done, so with the limit at 3 the next one throws.
  EXPECT_THROW(plattform::nachrichten().Eine_verarbeiten(), skript::Wachhund_Fehler);
}
