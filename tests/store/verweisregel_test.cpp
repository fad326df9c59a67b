// The link rule of writes: whose links a name may lead through, and the
// opens relative to the checked folder that create exclusively, never follow
// a last link and never wait on a FIFO.
#include "store/verweisregel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "gemeinsam/dateien.h"

using namespace orvek;
namespace fs = std::filesystem;
using test::Bytes_schreiben;
using test::Dateiinhalt;

namespace {

constexpr uid_t Fremder = 2222;

class Verweisregel_Test : public ::testing::Test {
 protected:
  void SetUp() override { ordner = test::Neuer_Ordner("orvek_verweisregel"); }
  void TearDown() override { fs::remove_all(ordner); }

  // A link `name` -> `ziel` in `ordner` belonging to `besitzer`.
  fs::path Verweis(const fs::path& name, const std::string& ziel, uid_t besitzer) {
    fs::create_symlink(ziel, name);
    EXPECT_EQ(::lchown(name.c_str(), besitzer, besitzer), 0) << name;
    return name;
  }

  fs::path ordner;
};

TEST_F(Verweisregel_Test, ResolvesOwnLinksOnTheWayAndAtTheEnd) {
  fs::create_directory(ordner / "echt");
  Bytes_schreiben(ordner / "echt" / "datei", "alt");
  fs::create_directory_symlink("echt", ordner / "ordnerverweis");
  fs::create_symlink(ordner / "echt" / "datei", ordner / "absolut");
  fs::create_symlink("echt/../echt/datei", ordner / "relativ");
  fs::create_symlink("echt/neu", ordner / "insleere");
  fs::create_symlink("kreis", ordner / "kreis");
  const std::string o = ordner.string();
  struct Fall {
    std::string pfad;
    bool letzten_folgen;
    int fehler;
    std::string ergebnis;
  } faelle[] = {
      {o + "/echt/datei", true, 0, o + "/echt/datei"},
      {o + "/ordnerverweis/datei", true, 0, o + "/echt/datei"},
      {o + "/absolut", true, 0, o + "/echt/datei"},
      {o + "/relativ", true, 0, o + "/echt/../echt/datei"},
      // A link that leads nowhere yet gives the name it leads to.
      {o + "/insleere", true, 0, o + "/echt/neu"},
      {o + "/insleere", false, 0, o + "/insleere"},
      {o + "/ordnerverweis/neu", true, 0, o + "/echt/neu"},
      {o + "/kreis", true, ELOOP, ""},
      {o + "/fehlt/neu", true, ENOENT, ""},
      {o + "/echt/datei/neu", true, ENOTDIR, ""},
      {o + "/echt/", true, 0, o + "/echt/."},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.pfad);
    Dateiort ort;
    EXPECT_EQ(Dateiort_aufloesen(f.pfad, ort, f.letzten_folgen), f.fehler);
    EXPECT_EQ(ort.gueltig(), f.fehler == 0);
    EXPECT_EQ(ort.pfad(), f.ergebnis);
  }
  // A relative name is taken from the current folder.
  const fs::path vorher = fs::current_path();
  fs::current_path(ordner);
  Dateiort ort;
  EXPECT_EQ(Dateiort_aufloesen("relativ", ort), 0);
  fs::current_path(vorher);
  EXPECT_EQ(ort.pfad(), "echt/../echt/datei");
  struct stat st {};
  EXPECT_EQ(ort.eintrag(st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// Whose links are followed: the user's, root's and the folder owner's; a
// stranger's nowhere, neither at the end nor as a folder on the way.
TEST_F(Verweisregel_Test, AStrangersLinkIsRefusedTheFolderOwnersFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links other owners";
  fs::create_directory(ordner / "ziel");
  Bytes_schreiben(ordner / "ziel" / "datei", "alt");
  const fs::path geteilt = ordner / "geteilt";
  fs::create_directory(geteilt);
  fs::permissions(geteilt, fs::perms(01777));
  const std::string ziel = (ordner / "ziel" / "datei").string();
  Verweis(geteilt / "fremd", ziel, Fremder);
  Verweis(geteilt / "fremd_leer", (ordner / "ziel" / "neu").string(), Fremder);
  Verweis(geteilt / "fremder_ordner", (ordner / "ziel").string(), Fremder);
  Verweis(geteilt / "von_root", ziel, 0);
  // A folder of the stranger's: his links there are followed.
  const fs::path seiner = ordner / "seiner";
  fs::create_directory(seiner);
  ASSERT_EQ(::chown(seiner.c_str(), Fremder, Fremder), 0);
  Verweis(seiner / "verweis", ziel, Fremder);
  struct Fall {
    fs::path pfad;
    int fehler;
  } faelle[] = {
      {geteilt / "fremd", EACCES},
      {geteilt / "fremd_leer", EACCES},
      {geteilt / "fremder_ordner" / "datei", EACCES},
      {geteilt / "fremder_ordner" / "neu", EACCES},
      {geteilt / "von_root", 0},
      {seiner / "verweis", 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.pfad);
    Dateiort ort;
    EXPECT_EQ(Dateiort_aufloesen(f.pfad.string(), ort), f.fehler);
    const int fd = Zum_Schreiben_oeffnen(f.pfad.string());
    if (fd >= 0) ::close(fd);
    if (f.fehler == 0) {
      EXPECT_EQ(ort.pfad(), ziel);
      EXPECT_GE(fd, 0);
    } else {
      EXPECT_EQ(fd, -f.fehler);
      EXPECT_EQ(Neu_schreiben_oeffnen(f.pfad.string(), true), -f.fehler);
    }
  }
  // The stranger's link itself, not followed, is a name like any other.
  Dateiort ort;
  EXPECT_EQ(Dateiort_aufloesen((geteilt / "fremd").string(), ort, false), 0);
  EXPECT_EQ(ort.pfad(), (geteilt / "fremd").string());
  EXPECT_EQ(Dateiinhalt(ziel), "alt");
  EXPECT_FALSE(fs::exists(ordner / "ziel" / "neu"));
}

TEST_F(Verweisregel_Test, OpensJudgeTheFileOnItsDescriptor) {
  Bytes_schreiben(ordner / "datei", "alt");
  ASSERT_EQ(::mkfifo((ordner / "fifo").c_str(), 0666), 0);
  fs::create_directory(ordner / "ordner");
  fs::create_symlink("datei", ordner / "verweis");
  fs::create_symlink("anderswo", ordner / "leer");
  struct Fall {
    const char* name;
    int vorhanden;  // Vorhandene_Datei_oeffnen for writing: fd (0) or -errno
    int neu;        // Neue_Datei_anlegen
  } faelle[] = {
      {"datei", 0, -EEXIST},
      {"fifo", -EACCES, -EEXIST},
      {"ordner", -EISDIR, -EEXIST},
      {"verweis", -ELOOP, -EEXIST},
      {"leer", -ELOOP, -EEXIST},
      {"fehlt", -ENOENT, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    for (int zugriff : {O_WRONLY, O_RDWR, O_RDONLY}) {
      Dateiort ort;
      ASSERT_EQ(Dateiort_aufloesen((ordner / f.name).string(), ort, false), 0);
      const int fd = Vorhandene_Datei_oeffnen(ort, zugriff);
      EXPECT_EQ(fd < 0 ? fd : 0, f.vorhanden);
      if (fd >= 0) {
        EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_NONBLOCK | O_ACCMODE), zugriff);
        ::close(fd);
      }
    }
    Dateiort ort;
    ASSERT_EQ(Dateiort_aufloesen((ordner / f.name).string(), ort, false), 0);
    const int fd = Neue_Datei_anlegen(ort, 0600);
    EXPECT_EQ(fd < 0 ? fd : 0, f.neu);
    if (fd >= 0) ::close(fd);
  }
  EXPECT_EQ(Dateiinhalt(ordner / "datei"), "alt");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ordner / "fehlt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(ordner / "anderswo")))
      << "a link that leads nowhere is never created through";
}

TEST_F(Verweisregel_Test, AWholeNewContentCreatesExclusivelyAndReplacesOnlyWhenAsked) {
  Bytes_schreiben(ordner / "alt", "alter Inhalt");
  fs::create_symlink("alt", ordner / "eigener_verweis");
  ASSERT_EQ(::mkfifo((ordner / "fifo").c_str(), 0666), 0);
  struct stat vorher {};
  ASSERT_EQ(::stat((ordner / "alt").c_str(), &vorher), 0);

  // New: created with the mode asked for, less the umask.
  int fd = Neu_schreiben_oeffnen((ordner / "neu").string(), false, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  EXPECT_EQ(Dateiinhalt(ordner / "neu"), "x");
  EXPECT_EQ(fs::status(ordner / "neu").permissions() & fs::perms::all, fs::perms(0600));

  // Existing, not to be replaced: left as it is.
  EXPECT_EQ(Neu_schreiben_oeffnen((ordner / "alt").string(), false), -EEXIST);
  EXPECT_EQ(Neu_schreiben_oeffnen((ordner / "eigener_verweis").string(), false), -EEXIST);
  EXPECT_EQ(Dateiinhalt(ordner / "alt"), "alter Inhalt");

  // Replaced: emptied in place, also through the user's own link.
  fd = Neu_schreiben_oeffnen((ordner / "eigener_verweis").string(), true);
  ASSERT_GE(fd, 0);
  struct stat offen {};
  ASSERT_EQ(::fstat(fd, &offen), 0);
  EXPECT_EQ(offen.st_ino, vorher.st_ino);
  EXPECT_EQ(offen.st_size, 0);
  ::close(fd);

  // A FIFO is no file to write, and nothing waits for a reader.
  EXPECT_EQ(Neu_schreiben_oeffnen((ordner / "fifo").string(), true), -EACCES);
  EXPECT_EQ(Neu_schreiben_oeffnen((ordner).string(), true), -EISDIR);
}

}  // namespace
