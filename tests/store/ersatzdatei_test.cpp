#include "store/ersatzdatei.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gemeinsam/wissensbasisdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

std::string Inhalt(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void Schreiben(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

size_t Eintraege(const fs::path& ordner) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(ordner), fs::directory_iterator()));
}

class Ersatzdatei_Test : public ::testing::Test {
 protected:
  void SetUp() override { ordner = test::Neuer_Ordner("orvek_ersatz"); }
  void TearDown() override { fs::remove_all(ordner); }
  fs::path ordner;
};

}  // namespace

TEST_F(Ersatzdatei_Test, Ersetzt_erst_beim_Abschluss_und_behaelt_den_Modus) {
  const fs::path ziel = ordner / "daten.wbp";
  Schreiben(ziel, "alt");
  ::chmod(ziel.c_str(), 0640);
  Ersatzdatei e;
  ASSERT_EQ(e.beginnen(ziel.string()), 0);
  ASSERT_EQ(e.satz_schreiben("F Neu"), 0);
  EXPECT_EQ(Inhalt(ziel), "alt");
  EXPECT_EQ(Eintraege(ordner), 2u);
  ASSERT_EQ(e.abschliessen(), 0);
  const std::string neu = Inhalt(ziel);
  ASSERT_EQ(neu.size(), 84u);
  EXPECT_EQ(neu[0], 5);
  EXPECT_EQ(neu.substr(1, 5), "F Neu");
  struct stat st {};
  ASSERT_EQ(::stat(ziel.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Verworfen_oder_zerstoert_bleibt_das_Alte) {
  const fs::path ziel = ordner / "a.wbp";
  Schreiben(ziel, "alt");
  {
    Ersatzdatei e;
    ASSERT_EQ(e.beginnen(ziel.string()), 0);
    ASSERT_EQ(e.schreiben("neu", 3), 0);
  }
  EXPECT_EQ(Inhalt(ziel), "alt");
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Folgt_einem_Verweis_und_legt_neue_Dateien_an) {
  const fs::path echt = ordner / "echt.wbb";
  Schreiben(echt, "alt");
  fs::create_symlink("echt.wbb", ordner / "verweis.wbb");
  Ersatzdatei e;
  ASSERT_EQ(e.beginnen((ordner / "verweis.wbb").string()), 0);
  EXPECT_EQ(e.ziel(), (ordner / "echt.wbb").string());
  ASSERT_EQ(e.schreiben("neu", 3), 0);
  ASSERT_EQ(e.abschliessen(), 0);
  EXPECT_TRUE(fs::is_symlink(ordner / "verweis.wbb"));
  EXPECT_EQ(Inhalt(echt), "neu");

  Ersatzdatei n;
  ASSERT_EQ(n.beginnen((ordner / "neu.wbp").string()), 0);
  ASSERT_EQ(n.abschliessen(), 0);
  EXPECT_TRUE(fs::is_regular_file(ordner / "neu.wbp"));
  EXPECT_EQ(fs::file_size(ordner / "neu.wbp"), 0u);
}

TEST_F(Ersatzdatei_Test, Ein_Ordner_oder_fehlender_Ordner_wird_abgelehnt) {
  fs::create_directory(ordner / "ordner.wbp");
  Ersatzdatei e;
  EXPECT_NE(e.beginnen((ordner / "ordner.wbp").string()), 0);
  EXPECT_NE(e.beginnen((ordner / "fehlt" / "x.wbp").string()), 0);
  EXPECT_FALSE(e.offen());
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Schreibfehler_laesst_das_Alte_und_keine_Tempdatei) {
  const fs::path ziel = ordner / "gross.wbp";
  Schreiben(ziel, std::string(100, 'a'));
  const pid_t kind = ::fork();
  ASSERT_GE(kind, 0);
  if (kind == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit grenze{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &grenze);
    int r = -1;
    {
      Ersatzdatei e;
      if (e.beginnen(ziel.string()) != 0) ::_exit(10);
      const std::string block(8192, 'b');
      r = e.schreiben(block.data(), block.size());
    }
    ::_exit(r == EA_SCHREIBFEHLER ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Inhalt(ziel), std::string(100, 'a'));
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Saetze_kopieren_uebernimmt_Bloecke_unveraendert) {
  const fs::path quelle = ordner / "q.wbp";
  std::vector<std::string> zeilen;
  for (int i = 0; i < 9000; ++i) zeilen.push_back("K Zeile " + std::to_string(i));
  test::Datei_schreiben(quelle.string(), zeilen);
  Satzdatei q;
  ASSERT_EQ(q.oeffnen(quelle.string(), Satzdatei::Modus::Lesen), 0);
  Ersatzdatei e;
  ASSERT_EQ(e.beginnen((ordner / "z.wbp").string()), 0);
  ASSERT_EQ(e.saetze_kopieren(q, 10, 8500), 0);
  EXPECT_EQ(e.saetze_kopieren(q, 8999, 2), EA_LESEFEHLER);
  ASSERT_EQ(e.abschliessen(), 0);
  EXPECT_EQ(Inhalt(ordner / "z.wbp").substr(0, 84 * 8500), Inhalt(quelle).substr(84 * 10, 84 * 8500));
}
