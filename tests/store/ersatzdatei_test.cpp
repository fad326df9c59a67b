#include "store/ersatzdatei.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "gemeinsam/wissensbasisdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

// The kernel's copy, which a test can make stop once after a short copy of
// `kurz_dann_exdev` bytes, as a file system that gives up midway would.
namespace {
long kurz_dann_exdev = 0;  // 0: always the real call
}  // namespace

extern "C" ssize_t copy_file_range(int ein, loff_t* ein_ab, int aus, loff_t* aus_ab, size_t n,
                                   unsigned flags) {
  if (kurz_dann_exdev > 0) {
    n = std::min(n, static_cast<size_t>(kurz_dann_exdev));
    kurz_dann_exdev = -1;
  } else if (kurz_dann_exdev < 0) {
    kurz_dann_exdev = 0;
    errno = EXDEV;
    return -1;
  }
  return ::syscall(SYS_copy_file_range, ein, ein_ab, aus, aus_ab, n, flags);
}
// umask() changes the whole process's mask, which other threads may be
// creating files under: counted, so that a test sees nobody calls it.
namespace {
int umask_aufrufe = 0;
}  // namespace

extern "C" mode_t umask(mode_t maske) {
  ++umask_aufrufe;
  return static_cast<mode_t>(::syscall(SYS_umask, maske));
}
using test::Bytes_schreiben;
using test::Dateiinhalt;
using test::Eintraege;

namespace {

class Ersatzdatei_Test : public ::testing::Test {
 protected:
  void SetUp() override { ordner = test::Neuer_Ordner("orvek_ersatz"); }
  void TearDown() override { fs::remove_all(ordner); }
  fs::path ordner;
};

}  // namespace

TEST_F(Ersatzdatei_Test, Ersetzt_erst_beim_Abschluss_und_behaelt_den_Modus) {
  const fs::path ziel = ordner / "daten.wbp";
  Bytes_schreiben(ziel, "alt");
  ::chmod(ziel.c_str(), 0640);
  Ersatzdatei e;
  ASSERT_EQ(e.beginnen(ziel.string()), 0);
  ASSERT_EQ(e.satz_schreiben("F Neu"), 0);
  EXPECT_EQ(Dateiinhalt(ziel), "alt");
  // The new file has no name while it is written.
  EXPECT_EQ(Eintraege(ordner), 1u);
  ASSERT_EQ(e.abschliessen(), 0);
  const std::string neu = Dateiinhalt(ziel);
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
  Bytes_schreiben(ziel, "alt");
  {
    Ersatzdatei e;
    ASSERT_EQ(e.beginnen(ziel.string()), 0);
    ASSERT_EQ(e.schreiben("neu", 3), 0);
  }
  EXPECT_EQ(Dateiinhalt(ziel), "alt");
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Folgt_einem_Verweis_und_legt_neue_Dateien_an) {
  const fs::path echt = ordner / "echt.wbb";
  Bytes_schreiben(echt, "alt");
  fs::create_symlink("echt.wbb", ordner / "verweis.wbb");
  Ersatzdatei e;
  ASSERT_EQ(e.beginnen((ordner / "verweis.wbb").string()), 0);
  EXPECT_EQ(e.ziel(), (ordner / "echt.wbb").string());
  ASSERT_EQ(e.schreiben("neu", 3), 0);
  ASSERT_EQ(e.abschliessen(), 0);
  EXPECT_TRUE(fs::is_symlink(ordner / "verweis.wbb"));
  EXPECT_EQ(Dateiinhalt(echt), "neu");

  Ersatzdatei n;
  ASSERT_EQ(n.beginnen((ordner / "neu.wbp").string()), 0);
  ASSERT_EQ(n.abschliessen(), 0);
  EXPECT_TRUE(fs::is_regular_file(ordner / "neu.wbp"));
  EXPECT_EQ(fs::file_size(ordner / "neu.wbp"), 0u);
}

// A new file takes 0666 less the process's mask, and nothing changes the
// mask meanwhile, not even for a moment.
TEST_F(Ersatzdatei_Test, Neue_Dateien_ohne_Griff_an_die_Maske) {
  const mode_t alt = static_cast<mode_t>(::syscall(SYS_umask, 027));
  umask_aufrufe = 0;
  for (const char* name : {"a.wbp", "b.wbp"}) {
    Ersatzdatei e;
    ASSERT_EQ(std::string(name) == "a.wbp" ? e.beginnen((ordner / name).string())
                                           : e.neu_beginnen((ordner / name).string()),
              0);
    ASSERT_EQ(std::string(name) == "a.wbp" ? e.abschliessen() : e.abschliessen_ohne_ersetzen(),
              0);
    struct stat st {};
    ASSERT_EQ(::stat((ordner / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
  ::syscall(SYS_umask, alt);
  EXPECT_EQ(umask_aufrufe, 0);
}

// A new file takes only a free name: one that shows up while it is written
// stays as it is, and the new content goes.
TEST_F(Ersatzdatei_Test, Ohne_Ersetzen_nur_unter_einem_freien_Namen) {
  const fs::path ziel = ordner / "neu.wbp";
  fs::create_symlink("fehlt.wbp", ordner / "verweis.wbp");
  Ersatzdatei e;
  EXPECT_EQ(e.neu_beginnen((ordner / "verweis.wbp").string()), EA_DATEI_VORHANDEN);
  ASSERT_EQ(e.neu_beginnen(ziel.string()), 0);
  ASSERT_EQ(e.schreiben("neu", 3), 0);
  Bytes_schreiben(ziel, "fremd");
  EXPECT_EQ(e.abschliessen_ohne_ersetzen(), EA_DATEI_VORHANDEN);
  EXPECT_FALSE(e.offen());
  EXPECT_EQ(Dateiinhalt(ziel), "fremd");
  EXPECT_EQ(test::Eintragsnamen(ordner), (std::set<std::string>{"neu.wbp", "verweis.wbp"}));

  fs::remove(ziel);
  ASSERT_EQ(e.neu_beginnen(ziel.string()), 0);
  ASSERT_EQ(e.schreiben("neu", 3), 0);
  EXPECT_FALSE(fs::exists(ziel));
  ASSERT_EQ(e.abschliessen_ohne_ersetzen(), 0);
  EXPECT_EQ(Dateiinhalt(ziel), "neu");
  EXPECT_EQ(test::Eintragsnamen(ordner), (std::set<std::string>{"neu.wbp", "verweis.wbp"}));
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
  Bytes_schreiben(ziel, std::string(100, 'a'));
  const int status = test::Im_Kind_mit_Dateigrenze(4096, [&] {
    Ersatzdatei e;
    if (e.beginnen(ziel.string()) != 0) return 10;
    const std::string block(8192, 'b');
    return e.schreiben(block.data(), block.size()) == EA_SCHREIBFEHLER ? 0 : 11;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dateiinhalt(ziel), std::string(100, 'a'));
  EXPECT_EQ(Eintraege(ordner), 1u);
}

// A run killed while it writes the new content leaves the old file and
// nothing beside it.
TEST_F(Ersatzdatei_Test, Ein_Abbruch_mitten_im_Schreiben_hinterlaesst_nichts) {
  const fs::path ziel = ordner / "ziel.dat";
  Bytes_schreiben(ziel, "alt");
  int halb[2];
  ASSERT_EQ(::pipe(halb), 0);
  const pid_t kind = ::fork();
  if (kind == 0) {
    Ersatzdatei e;
    const std::string block(1 << 20, 'n');
    if (e.beginnen(ziel.string()) != 0 || e.schreiben(block.data(), block.size()) != 0)
      ::_exit(10);
    (void)!::write(halb[1], "h", 1);
    for (;;) ::pause();
  }
  ::close(halb[1]);
  char c = 0;
  ASSERT_EQ(::read(halb[0], &c, 1), 1);
  ::close(halb[0]);
  ::kill(kind, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Dateiinhalt(ziel), "alt");
  EXPECT_EQ(test::Eintragsnamen(ordner), std::set<std::string>{"ziel.dat"});
}

namespace {

// Runs `schritt` in a child as the user `uid` (its own group and `gruppe`);
// its result is the child's exit code.
int Als_Nutzer(uid_t uid, gid_t gruppe, const std::function<int()>& schritt) {
  const pid_t kind = ::fork();
  if (kind == 0) {
    const gid_t gruppen[] = {gruppe};
    if (::setgroups(1, gruppen) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(125);
    ::_exit(schritt());
  }
  int status = 0;
  EXPECT_EQ(::waitpid(kind, &status, 0), kind);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Another member of the file's group writes it anew in a folder of that
// group: a new file could not take the owner, so the file is written in
// place and stays the same file, its owner's, with its group and mode; the
// owner reads the new content.
TEST_F(Ersatzdatei_Test, Ein_anderer_Nutzer_der_Gruppe_schreibt_die_Datei_an_ihrem_Ort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  constexpr uid_t Besitzer = 1111, Anderer = 2222;
  constexpr gid_t Gruppe = 5000;
  ASSERT_EQ(::chown(ordner.c_str(), 0, Gruppe), 0);
  ASSERT_EQ(::chmod(ordner.c_str(), 0770), 0);
  const fs::path ziel = ordner / "lauf.wbb";
  test::Datei_schreiben(ziel.string(), {"K alt", "K"});
  ASSERT_EQ(::chown(ziel.c_str(), Besitzer, Gruppe), 0);
  ASSERT_EQ(::chmod(ziel.c_str(), 0660), 0);
  struct stat vorher {};
  ASSERT_EQ(::stat(ziel.c_str(), &vorher), 0);

  EXPECT_EQ(Als_Nutzer(Anderer, Gruppe, [&] {
              Ersatzdatei e;
              if (e.beginnen(ziel.string()) != 0) return 10;
              for (const char* z : {"F NEU (99) . ja", "R ZIEL . ja", "K"})
                if (e.satz_schreiben(z) != 0) return 11;
              return e.abschliessen() == 0 ? 0 : 12;
            }),
            0);
  struct stat nachher {};
  ASSERT_EQ(::stat(ziel.c_str(), &nachher), 0);
  EXPECT_EQ(nachher.st_ino, vorher.st_ino);
  EXPECT_EQ(nachher.st_uid, Besitzer);
  EXPECT_EQ(nachher.st_gid, Gruppe);
  EXPECT_EQ(nachher.st_mode & 07777, 0660u);
  const std::string neu =
      test::Satzbytes("F NEU (99) . ja") + test::Satzbytes("R ZIEL . ja") + test::Satzbytes("K");
  EXPECT_TRUE(Dateiinhalt(ziel) == neu);
  EXPECT_EQ(test::Eintragsnamen(ordner), std::set<std::string>{"lauf.wbb"});
  EXPECT_EQ(Als_Nutzer(Besitzer, Gruppe, [&] { return Dateiinhalt(ziel) == neu ? 0 : 1; }), 0);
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
  EXPECT_EQ(Dateiinhalt(ordner / "z.wbp").substr(0, 84 * 8500),
            Dateiinhalt(quelle).substr(84 * 10, 84 * 8500));
}

// Where the kernel stops copying in the middle of a record, the rest is
// copied from that very byte.
TEST_F(Ersatzdatei_Test, Saetze_kopieren_setzt_nach_einer_kurzen_Kopie_am_Byte_fort) {
  const fs::path quelle = ordner / "q.wbp";
  std::vector<std::string> zeilen;
  for (int i = 0; i < 50; ++i) zeilen.push_back("K Zeile " + std::to_string(i));
  test::Datei_schreiben(quelle.string(), zeilen);
  Satzdatei q;
  ASSERT_EQ(q.oeffnen(quelle.string(), Satzdatei::Modus::Lesen), 0);
  for (long kurz : {1L, 50L, 84L, 85L, 84L * 7 + 83}) {
    SCOPED_TRACE(kurz);
    Ersatzdatei e;
    ASSERT_EQ(e.beginnen((ordner / "z.wbp").string()), 0);
    kurz_dann_exdev = kurz;
    ASSERT_EQ(e.saetze_kopieren(q, 3, 40), 0);
    kurz_dann_exdev = 0;
    ASSERT_EQ(e.abschliessen(), 0);
    EXPECT_TRUE(Dateiinhalt(ordner / "z.wbp") == Dateiinhalt(quelle).substr(84 * 3, 84 * 40));
  }
}

namespace {

std::vector<std::string> Zeilen(int n) {
  std::vector<std::string> z;
  for (int i = 0; i < n; ++i) z.push_back("K " + std::to_string(i));
  return z;
}

std::vector<std::string> Lesen_alle(const fs::path& p) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen), 0);
  std::vector<std::string> z;
  std::string_view s;
  for (Satzleser l(d, 0, d.anzahl_pruefen()); l.naechster(s);) z.emplace_back(s);
  return z;
}

// Changes of records 0..9: insert before 2, replace 4..5 by three lines,
// delete 9.
const std::vector<Satzaenderung> Aenderungen = {
    {2, 0, {"neu a"}}, {4, 2, {"neu b", "neu c", "neu d"}}, {9, 1, {}}};
const std::vector<std::string> Nach_den_Aenderungen = {
    "K 0", "K 1", "neu a", "K 2", "K 3", "neu b", "neu c", "neu d", "K 6", "K 7", "K 8"};

}  // namespace

TEST_F(Ersatzdatei_Test, Saetze_aendern_baut_die_Datei_neu_auf) {
  const fs::path p = ordner / "d.wbp";
  test::Datei_schreiben(p.string(), Zeilen(10));
  ::chmod(p.c_str(), 0604);
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
  ASSERT_EQ(Saetze_aendern(d, Aenderungen), 0);
  // The open file now shows the new content.
  EXPECT_EQ(d.anzahl_pruefen(), 11);
  EXPECT_EQ(d.lesen_pruefen(2), "neu a");
  EXPECT_EQ(Lesen_alle(p), Nach_den_Aenderungen);
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Eintraege(ordner), 1u);

  // Overlapping or unordered changes and a read-only file are refused.
  const std::string vorher = Dateiinhalt(p);
  EXPECT_EQ(Saetze_aendern(d, {{3, 2, {}}, {4, 0, {"x"}}}), EA_UNGUELTIG);
  EXPECT_EQ(Saetze_aendern(d, {{10, 2, {}}}), EA_UNGUELTIG);
  Satzdatei r;
  ASSERT_EQ(r.oeffnen(p.string(), Satzdatei::Modus::Lesen), 0);
  EXPECT_EQ(Saetze_aendern(r, {{0, 1, {}}}), EA_NICHT_ZUM_SCHREIBEN);
  EXPECT_EQ(Dateiinhalt(p), vorher);
}

// In a folder without write access no journal can be made: a change is
// refused and the file stays as it was, rather than changed unprotected.
// Run as another user, since root may write into any folder.
TEST_F(Ersatzdatei_Test, Saetze_aendern_im_schreibgeschuetzten_Ordner_wird_abgelehnt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const fs::path p = ordner / "d.wbp";
  test::Datei_schreiben(p.string(), Zeilen(10));
  ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(ordner.c_str(), 0755), 0);
  const std::string vorher = Dateiinhalt(p);
  const pid_t kind = ::fork();
  if (kind == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    Satzdatei d;
    if (d.oeffnen(p.string(), Satzdatei::Modus::Lesen_Schreiben) != 0) ::_exit(11);
    for (const auto& a : {Aenderungen, std::vector<Satzaenderung>{{10, 0, {"angehaengt"}}}})
      if (Saetze_aendern(d, a) != EA_ZUGRIFF_VERWEIGERT) ::_exit(12);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 99, 0);
  EXPECT_EQ(Dateiinhalt(p), vorher);
  EXPECT_EQ(Eintraege(ordner), 1u);
}

TEST_F(Ersatzdatei_Test, Anhaengen_ganz_oder_gar_nicht) {
  const fs::path p = ordner / "d.wbp";
  test::Datei_schreiben(p.string(), Zeilen(3));
  {
    Satzdatei d;
    ASSERT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
    ASSERT_EQ(d.anhaengen({"a", "b"}), 0);
  }
  EXPECT_EQ(Lesen_alle(p), (std::vector<std::string>{"K 0", "K 1", "K 2", "a", "b"}));
  const std::string vorher = Dateiinhalt(p);
  const int status = test::Im_Kind_mit_Dateigrenze(6 * 84 + 10, [&] {
    Satzdatei d;
    if (d.oeffnen(p.string(), Satzdatei::Modus::Lesen_Schreiben) != 0) return 10;
    return d.anhaengen({"c", "d"}) == EA_SCHREIBFEHLER ? 0 : 11;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dateiinhalt(p), vorher);
}

TEST_F(Ersatzdatei_Test, Satzleser_ueber_Blockgrenzen_und_Lesefehler) {
  const fs::path p = ordner / "d.wbp";
  test::Datei_schreiben(p.string(), Zeilen(9000));
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen), 0);
  Satzleser l(d, 4000, 9000);
  std::string_view s;
  int64_t n = 0;
  bool reihenfolge = true;
  while (l.naechster(s)) reihenfolge &= s == "K " + std::to_string(4000 + n++);
  EXPECT_TRUE(reihenfolge);
  EXPECT_EQ(n, 5000);
  EXPECT_EQ(l.fehler(), 0);
  // Reading past the end is a failed read, not an end.
  Satzleser zu_weit(d, 8990, 9001);
  EXPECT_FALSE(zu_weit.naechster(s));
  EXPECT_EQ(zu_weit.fehler(), EA_LESEFEHLER);
}
