#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "store/satzdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {
class Satzdatei_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ordner = fs::temp_directory_path() /
             ("orvek_satz_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(ordner);
    fs::create_directories(ordner);
  }
  void TearDown() override {
    fs::permissions(ordner, fs::perms::owner_all);
    fs::remove_all(ordner);
  }
  std::string pfad(const char* name) { return (ordner / name).string(); }
  fs::path ordner;
};

void roh_schreiben(const std::string& pfad, const std::string& bytes) {
  std::ofstream(pfad, std::ios::binary) << bytes;
}
}  // namespace

TEST_F(Satzdatei_Test, Rundreise_von_Saetzen) {
  Satzdatei d;
  ASSERT_EQ(d.erstellen(pfad("a.wbp")), 0);
  const std::string zeilen[] = {
      "", "K" + std::string(82, ' '), "R \xAB\xBB\xDC\xD6\xC4", std::string(83, 'x'),
  };
  for (int i = 0; i < 4; ++i) ASSERT_EQ(d.schreiben(i, zeilen[i]), 0);
  // Too long: cut to 83; beyond the end + 1: refused.
  ASSERT_EQ(d.schreiben(4, std::string(90, 'y')), 0);
  EXPECT_EQ(d.schreiben(6, "x"), EA_UNGUELTIG);
  int64_t n = 0;
  ASSERT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(fs::file_size(pfad("a.wbp")), 5u * 84u);
  for (int i = 0; i < 4; ++i) {
    std::string z;
    ASSERT_EQ(d.lesen(i, z), 0);
    EXPECT_EQ(z, zeilen[i]);
  }
  std::string z;
  ASSERT_EQ(d.lesen(4, z), 0);
  EXPECT_EQ(z, std::string(83, 'y'));
  EXPECT_EQ(d.lesen(5, z), EA_LESEFEHLER);
  EXPECT_EQ(z, "");
  ASSERT_EQ(d.kuerzen(2), 0);
  ASSERT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(d.schliessen(), 0);
  EXPECT_EQ(d.schliessen(), EA_NICHT_OFFEN);
}

TEST_F(Satzdatei_Test, Unsaubere_Dateien) {
  // Junk after the text, a length byte above 83, a partial last record.
  std::string satz1(84, '\x55');
  satz1[0] = 3;
  satz1.replace(1, 3, "ABC");
  std::string satz2(84, 'Z');
  satz2[0] = static_cast<char>(200);
  roh_schreiben(pfad("b.wbp"), satz1 + satz2 + "rest");
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(pfad("b.wbp"), Satzdatei::Modus::Lesen), 0);
  EXPECT_EQ(d.anzahl_pruefen(), 2);
  EXPECT_EQ(d.lesen_pruefen(0), "ABC");
  EXPECT_EQ(d.lesen_pruefen(1), std::string(83, 'Z'));
  EXPECT_THROW(d.lesen_pruefen(2), Ein_Ausgabe_Fehler);
  // Read-only: nothing is written.
  EXPECT_EQ(d.schreiben(0, "X"), EA_NICHT_ZUM_SCHREIBEN);
  EXPECT_EQ(d.kuerzen(0), EA_NICHT_ZUM_SCHREIBEN);
  EXPECT_EQ(fs::file_size(pfad("b.wbp")), 172u);
}

TEST_F(Satzdatei_Test, Fehlende_und_geschuetzte_Dateien) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(pfad("fehlt.wbp"), Satzdatei::Modus::Lesen), EA_DATEI_FEHLT);
  EXPECT_FALSE(d.offen());
  EXPECT_EQ(d.oeffnen(pfad("nix/fehlt.wbp"), Satzdatei::Modus::Lesen), EA_DATEI_FEHLT);
  EXPECT_EQ(d.erstellen(pfad("nix/neu.wbp")), EA_DATEI_FEHLT);
  EXPECT_EQ(d.oeffnen(ordner.string(), Satzdatei::Modus::Lesen), EA_ZUGRIFF_VERWEIGERT);
  int64_t n = 5;
  EXPECT_EQ(d.anzahl(n), EA_NICHT_OFFEN);
  EXPECT_EQ(n, 0);
  EXPECT_THROW(d.anzahl_pruefen(), Ein_Ausgabe_Fehler);
  if (::geteuid() != 0) {  // root ignores permission bits
    roh_schreiben(pfad("schutz.wbp"), std::string(84, '\0'));
    fs::permissions(pfad("schutz.wbp"), fs::perms::owner_read);
    EXPECT_EQ(d.oeffnen(pfad("schutz.wbp"), Satzdatei::Modus::Lesen_Schreiben),
              EA_ZUGRIFF_VERWEIGERT);
  }
}

TEST_F(Satzdatei_Test, Volle_Platte_hinterlaesst_keinen_halben_Satz) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Satzdatei d;
  // /dev/full accepts the open and refuses every write with ENOSPC.
  ASSERT_EQ(d.oeffnen("/dev/full", Satzdatei::Modus::Lesen_Schreiben), 0);
  EXPECT_EQ(d.schreiben(0, "K"), EA_SCHREIBFEHLER);
}

TEST(Endungen, WBP_und_WBB_ohne_Gross_Klein) {
  EXPECT_TRUE(Ist_WBP("a.WBP"));
  EXPECT_TRUE(Ist_WBP("/x/y.wbp"));
  EXPECT_TRUE(Ist_WBP("y.Wbp"));
  EXPECT_FALSE(Ist_WBP("y.wbb"));
  EXPECT_FALSE(Ist_WBP("wbp"));
  EXPECT_TRUE(Ist_WBB("run.wBb"));
  EXPECT_FALSE(Ist_WBB("run.wbbx"));
  // Only the file name's own extension counts.
  EXPECT_FALSE(Ist_WBP("/daten.wbp/liste"));
  EXPECT_FALSE(Ist_WBP("/daten/.wbp"));
}
