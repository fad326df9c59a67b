/*
 * Tests for a single-instance guard that takes a lock file per executable name and reports
 * Erworben, Schon_gestartet or Ohne_Sperre. The in-process tests check the lock's result values,
 * that its descriptor is close-on-exec, and how Sperrdatei_fuer picks a folder from
 * XDG_RUNTIME_DIR, TMPDIR, XDG_CACHE_HOME and HOME. The Einzelinstanz_Nutzer fixture runs only as
 * root. It starts a child as user 1111 while user 2222 has planted files, links, FIFOs or held
 * locks in a shared sticky folder. Each case checks that the start still gets a lock of her own
 * and changes nothing through his names.
 */
#include "shell/einzelinstanz.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/lauf_prozess.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// A fresh folder from test::Neuer_Ordner, removed with everything in it when the object ends, so
// no test sees another's lock files.
struct Ordner {
  fs::path pfad;
  Ordner() : pfad(test::Neuer_Ordner("orvek_sperre")) {}
  ~Ordner() { fs::remove_all(pfad); }
};

// The descriptor of this process that refers to `datei`, -1 if none.
int Deskriptor_von(const std::string& datei) {
  // Stays -1 when no entry matches; if several descriptors match, the last one read wins.
  int gefunden = -1;
  // Each entry of /proc/self/fd is a link named by a descriptor number whose target is the path of
  // the open file; the directory's own descriptor is listed too.
  DIR* d = ::opendir("/proc/self/fd");
  while (dirent* e = ::readdir(d)) {
    char ziel[4096];
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    // readlink writes no terminating NUL, so only the n returned bytes are used; "." and ".." are
    // directories, readlink fails on them and they are skipped by n > 0.
    ssize_t n = ::readlink(link.c_str(), ziel, sizeof ziel - 1);
    // Compared with the exact link text, so the caller must pass a resolved path.
    if (n > 0 && std::string(ziel, static_cast<size_t>(n)) == datei)
      gefunden = std::atoi(e->d_name);
  }
  ::closedir(d);
  return gefunden;
}

}  // namespace

// Even inside one process a second object is refused while the first holds the lock for the same
// name.
TEST(Einzelinstanz, Zweiter_Start_desselben_Programms_scheitert) {
  Ordner o;
  Einzelinstanz erste, zweite, andere;
  ASSERT_EQ(erste.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  EXPECT_EQ(zweite.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Schon_gestartet);
  // Another executable name has its own guard.
  EXPECT_EQ(andere.Erwerben("orvek", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  // Once the first instance has ended, the program starts again.
  erste.Freigeben();
  // The object that was refused before can try again and succeeds once the holder has released.
  EXPECT_EQ(zweite.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
}

// A held lock descriptor must carry FD_CLOEXEC, so programs the holder starts do not keep the lock
// alive after it ends.
TEST(Einzelinstanz, Sperre_wird_nicht_vererbt) {
  Ordner o;
  Einzelinstanz sperre;
  ASSERT_EQ(sperre.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  // canonical resolves links in the temp path so the text matches what /proc reports.
  const int fd = Deskriptor_von(fs::canonical(sperre.Sperrdatei()).string());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

TEST(Einzelinstanz, Ohne_Sperrdatei_laeuft_das_Programm_ungeschuetzt) {
  Einzelinstanz sperre;
  // A lock folder that does not exist gives Ohne_Sperre, not an error: the program then runs
  // unguarded.
  EXPECT_EQ(sperre.Erwerben("orvekpro", "/nicht/vorhanden"), Einzelinstanz::Ergebnis::Ohne_Sperre);
}

// Sets environment variables for the life of the object.
class Umgebung {
 public:
  // Saves the value before the change (nullopt when unset); each call adds an entry, even for a
  // name already saved.
  void setzen(const char* name, const std::string& wert) {
    const char* alt = std::getenv(name);
    alte_.push_back({name, alt ? std::optional<std::string>(alt) : std::nullopt});
    ::setenv(name, wert.c_str(), 1);
  }
  void loeschen(const char* name) {
    const char* alt = std::getenv(name);
    alte_.push_back({name, alt ? std::optional<std::string>(alt) : std::nullopt});
    ::unsetenv(name);
  }
  // Restores newest first, so the value from before the first change is applied last; e.g. HOME
  // "/h", set to "a", then to "b": "a" is restored, then "/h".
  ~Umgebung() {
    for (auto it = alte_.rbegin(); it != alte_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> alte_;
};

TEST(Einzelinstanz, Sperrdatei_im_Laufzeitordner_sonst_im_eigenen_Ordner_im_Tempordner) {
  Ordner o;
  Umgebung u;
  u.setzen("XDG_RUNTIME_DIR", o.pfad / "laufzeit");
  u.setzen("TMPDIR", o.pfad / "tmp");
  fs::create_directory(o.pfad / "laufzeit");
  fs::create_directory(o.pfad / "tmp");
  // A runtime folder of mode 0700 is used directly: <runtime>/<name>.lock.
  ASSERT_EQ(::chmod((o.pfad / "laufzeit").c_str(), 0700), 0);
  EXPECT_EQ(Sperrdatei_fuer("orvekpro"), (o.pfad / "laufzeit" / "orvekpro.lock").string());
  // A runtime folder that others may write is not used, nor is one that is
  // not set.
  const std::string eigen = "orvek-" + std::to_string(::geteuid());
  const std::string im_temp = (o.pfad / "tmp" / eigen / "orvekpro.lock").string();
  // World-writable 0777 makes the runtime folder unusable, so the fallback under TMPDIR is
  // expected.
  ASSERT_EQ(::chmod((o.pfad / "laufzeit").c_str(), 0777), 0);
  EXPECT_EQ(Sperrdatei_fuer("orvekpro"), im_temp);
  u.loeschen("XDG_RUNTIME_DIR");
  // Asked again with the runtime variable unset and the per-user folder already made: the same
  // path comes back.
  EXPECT_EQ(Sperrdatei_fuer("orvekpro"), im_temp);
  // The folder is made for the user alone.
  struct stat st {};
  ASSERT_EQ(::lstat((o.pfad / "tmp" / eigen).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The 07777 mask also covers the setuid, setgid and sticky bits, so the mode must be exactly
  // 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

// With a file where the per-user temp folder would be and no cache or home to fall back on, no
// path is given and Erwerben runs without a lock.
TEST(Einzelinstanz, Ohne_eigenen_Ordner_laeuft_das_Programm_ungeschuetzt) {
  // The temp folder's name taken by a file, no cache folder: no sound place.
  Ordner o;
  Umgebung u;
  u.loeschen("XDG_RUNTIME_DIR");
  u.loeschen("XDG_CACHE_HOME");
  u.loeschen("HOME");
  u.setzen("TMPDIR", o.pfad);
  test::Bytes_schreiben(o.pfad / ("orvek-" + std::to_string(::geteuid())), "x");
  EXPECT_EQ(Sperrdatei_fuer("orvekpro"), "");
  Einzelinstanz sperre;
  EXPECT_EQ(sperre.Erwerben("orvekpro"), Einzelinstanz::Ergebnis::Ohne_Sperre);
  // A lock folder that others may write, as given, is refused too.
  ASSERT_EQ(::chmod(o.pfad.c_str(), 01777), 0);
  EXPECT_EQ(sperre.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Ohne_Sperre);
  EXPECT_FALSE(fs::exists(o.pfad / "orvekpro.lock"));
}

// Starts as numeric users through setpriv, in a sticky temp folder that
// both users share: A (1111) starts, B (2222) plants names there.
class Einzelinstanz_Nutzer : public test::Prozess_Test {
 public:
  // Bare numeric ids, used without any account names.
  static constexpr unsigned A = 1111, B = 2222;

  // The skip comes before the base SetUp so nothing is made without root; basis is opened to 0755
  // so the other users can reach their folders.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    Prozess_Test::SetUp();
    fs::permissions(basis, fs::perms(0755));
    temp = basis / "tmp";
    heim = basis / "heim";
    laufzeit = basis / "laufzeit";
    fs::create_directory(temp);
    ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
    fs::create_directory(heim);
    ASSERT_EQ(::chmod(heim.c_str(), 0700), 0);
    // Her home belongs to A with mode 0700, so B cannot enter it.
    Von(heim, A);
    profil = heim / ".profile";
    test::Bytes_schreiben(profil, "export PATH=/usr/bin\n");
    Von(profil, A);
  }
  void TearDown() override {
    // Holding children are killed and reaped before the base TearDown removes the folders they
    // use; TearDown also runs after a skip, hence the root check.
    for (pid_t k : kinder) {
      ::kill(k, SIGKILL);
      ::waitpid(k, nullptr, 0);
    }
    if (::geteuid() == 0) Prozess_Test::TearDown();
  }

  // lchown changes a link itself, not its target, so planted links get B as owner.
  static void Von(const fs::path& p, unsigned nutzer) {
    ASSERT_EQ(::lchown(p.c_str(), nutzer, nutzer), 0) << p;
  }

  // A start of `name` as `nutzer` with no runtime folder: its line. With
  // `halten` it goes on holding what it got.
  std::string Start(unsigned nutzer, const std::string& name, bool halten = false,
                    std::vector<std::string> umgebung = {"XDG_RUNTIME_DIR="}) {
    // Each child gets its own numbered output folder.
    const fs::path ausgaben = protokolle / std::to_string(++starts);
    fs::create_directory(ausgaben);
    // Appended after the caller's entries; the default entry empties XDG_RUNTIME_DIR.
    umgebung.push_back("TMPDIR=" + temp.string());
    umgebung.push_back("HOME=" + heim.string());
    umgebung.push_back("XDG_CACHE_HOME=");
    std::vector<std::string> argumente = {name};
    if (halten) argumente.push_back("halten");
    const pid_t kind = test::Programm_starten(
        basis, SPERRE_KIND, argumente, ausgaben,
        {.vorher = test::Als_Nutzer(nutzer, std::to_string(nutzer)), .umgebung = umgebung});
    // Without halten the child ends by itself; its whole output is returned, waiting at most 30 s.
    if (!halten) return test::Abwarten(kind, ausgaben, std::chrono::seconds(30)).aus;
    kinder.push_back(kind);
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string zeile;
    // A holding child never ends, so its output is polled until a full line is there; after 30 s
    // the partial text is returned and the test fails.
    while ((zeile = test::Dateiinhalt(ausgaben / "aus")).find('\n') == std::string::npos) {
      if (std::chrono::steady_clock::now() > ende) {
        ADD_FAILURE() << "no answer within 30 s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return zeile;
  }

  // B holds a lock on `datei` (made first when missing) until the test ends.
  void B_haelt(const fs::path& datei) {
    const fs::path ausgaben = protokolle / std::to_string(++starts);
    fs::create_directory(ausgaben);
    // The flock tool makes the file when missing and holds the lock while sleep runs.
    kinder.push_back(test::Programm_starten(basis, "flock", {datei.string(), "sleep", "600"},
                                            ausgaben, {.vorher = test::Als_Nutzer(B, "2222")}));
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      // B holds the lock once our own non-blocking exclusive try fails; a try that succeeds is
      // dropped again by close.
      const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
      const bool gehalten = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (fd >= 0) ::close(fd);
      if (gehalten) return;
      if (std::chrono::steady_clock::now() > ende) {
        ADD_FAILURE() << "B does not hold " << datei;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The lock of a start that got it is A's own regular file in a folder
  // of hers that no one else may write.
  void Sperre_gehoert_A(const std::string& zeile) {
    ASSERT_EQ(zeile.rfind("Erworben ", 0), 0u) << zeile;
    // Drops the 9-character prefix and the trailing newline: "Erworben /x/a.lock\n" (19 bytes)
    // gives substr(9, 9) = "/x/a.lock".
    const fs::path datei = zeile.substr(9, zeile.size() - 10);
    struct stat st {};
    ASSERT_EQ(::lstat(datei.c_str(), &st), 0) << datei;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, A);
    ASSERT_EQ(::lstat(datei.parent_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, A);
    // Neither group nor others may write the lock's folder.
    EXPECT_EQ(st.st_mode & 0022, 0u);
  }

  fs::path temp, heim, laufzeit, profil;
  std::vector<pid_t> kinder;
  int starts = 0;
};

// B held the lock under its old, predictable name: A could not start for
// as long as he liked.
TEST_F(Einzelinstanz_Nutzer, Ein_anderer_Nutzer_haelt_den_Start_nicht_auf) {
  // The old predictable name <name>-1111.lock in the shared folder is made world-writable, given
  // to B and held by him.
  for (const char* name : {"orvekpro", "orvek"}) {
    SCOPED_TRACE(name);
    const fs::path alt = temp / (std::string(name) + "-1111.lock");
    test::Bytes_schreiben(alt, "");
    ASSERT_EQ(::chmod(alt.c_str(), 0666), 0);
    Von(alt, B);
    B_haelt(alt);
    const std::string erste = Start(A, name, true);
    Sperre_gehoert_A(erste);
    // Two starts of A still exclude each other.
    EXPECT_EQ(Start(A, name), "Schon_gestartet\n");
  }
}

// Names that B plants where the lock lies or used to lie: A's start never
// uses them, writes nothing through them, does not wait, and still keeps a
// second start of hers out.
TEST_F(Einzelinstanz_Nutzer, Gepflanzte_Namen_werden_nie_benutzt) {
  const std::string eigen = "orvek-1111";
  // Each case plants names through pflanzen; umgebung empties the runtime folder unless a case
  // gives its own.
  const struct Fall {
    const char* name;
    std::function<void(Einzelinstanz_Nutzer&)> pflanzen;
    std::vector<std::string> umgebung = {"XDG_RUNTIME_DIR="};
  } faelle[] = {
      {"FIFO at the old name",
       [](Einzelinstanz_Nutzer& t) {
         ASSERT_EQ(::mkfifo((t.temp / "orvekpro-1111.lock").c_str(), 0666), 0);
         Von(t.temp / "orvekpro-1111.lock", B);
       }},
      {"link to her file at the old name",
       [](Einzelinstanz_Nutzer& t) {
         fs::create_symlink(t.profil, t.temp / "orvekpro-1111.lock");
         Von(t.temp / "orvekpro-1111.lock", B);
       }},
      {"his folder at the folder's name, a link to her file in it",
       [&eigen](Einzelinstanz_Nutzer& t) {
         fs::create_directory(t.temp / eigen);
         ASSERT_EQ(::chmod((t.temp / eigen).c_str(), 0777), 0);
         fs::create_symlink(t.profil, t.temp / eigen / "orvekpro.lock");
         Von(t.temp / eigen / "orvekpro.lock", B);
         Von(t.temp / eigen, B);
       }},
      {"his folder at the folder's name, his lock held in it",
       [&eigen](Einzelinstanz_Nutzer& t) {
         fs::create_directory(t.temp / eigen);
         ASSERT_EQ(::chmod((t.temp / eigen).c_str(), 0777), 0);
         Von(t.temp / eigen, B);
         test::Bytes_schreiben(t.temp / eigen / "orvekpro.lock", "");
         ASSERT_EQ(::chmod((t.temp / eigen / "orvekpro.lock").c_str(), 0666), 0);
         Von(t.temp / eigen / "orvekpro.lock", B);
         t.B_haelt(t.temp / eigen / "orvekpro.lock");
       }},
      {"dangling link at the folder's name",
       [&eigen](Einzelinstanz_Nutzer& t) {
         // A dangling link into her home: she must not create heim/neu through it.
         fs::create_symlink(t.heim / "neu", t.temp / eigen);
         Von(t.temp / eigen, B);
       }},
      {"link to her folder at the folder's name",
       [&eigen](Einzelinstanz_Nutzer& t) {
         fs::create_symlink(t.heim, t.temp / eigen);
         Von(t.temp / eigen, B);
       }},
      {"link in another case at the folder's name",
       [&eigen](Einzelinstanz_Nutzer& t) {
         // The name differs from A's folder name only in case.
         fs::create_symlink(t.heim, t.temp / "ORVEK-1111");
         Von(t.temp / "ORVEK-1111", B);
       }},
      {"FIFO at the folder's name",
       [&eigen](Einzelinstanz_Nutzer& t) {
         ASSERT_EQ(::mkfifo((t.temp / eigen).c_str(), 0666), 0);
         Von(t.temp / eigen, B);
       }},
      {"his file at the folder's name",
       [&eigen](Einzelinstanz_Nutzer& t) {
         test::Bytes_schreiben(t.temp / eigen, "x");
         Von(t.temp / eigen, B);
       }},
      {"runtime folder that others may write, his lock held in it",
       [](Einzelinstanz_Nutzer& t) {
         fs::create_directory(t.laufzeit);
         ASSERT_EQ(::chmod((t.laufzeit).c_str(), 01777), 0);
         Von(t.laufzeit, A);
         test::Bytes_schreiben(t.laufzeit / "orvekpro.lock", "");
         ASSERT_EQ(::chmod((t.laufzeit / "orvekpro.lock").c_str(), 0666), 0);
         Von(t.laufzeit / "orvekpro.lock", B);
         t.B_haelt(t.laufzeit / "orvekpro.lock");
       },
       {"XDG_RUNTIME_DIR=" + laufzeit.string()}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // Holders from the previous case, both B's and A's, are removed before the folders are reset.
    for (pid_t k : kinder) {
      ::kill(k, SIGKILL);
      ::waitpid(k, nullptr, 0);
    }
    kinder.clear();
    // heim/.cache is cleared too, so a lock folder made there in an earlier case does not carry
    // over.
    for (const fs::path& p : {temp, heim / ".cache", laufzeit}) fs::remove_all(p);
    fs::create_directory(temp);
    ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
    f.pflanzen(*this);
    // Names in the shared folder before A starts, to compare with afterwards.
    const std::set<std::string> gepflanzt = test::Eintragsnamen(temp);

    const std::string erste = Start(A, "orvekpro", true, f.umgebung);
    Sperre_gehoert_A(erste);
    EXPECT_EQ(Start(A, "orvekpro", false, f.umgebung), "Schon_gestartet\n");
    // Her profile's bytes are unchanged, so nothing was written through a link to it.
    EXPECT_EQ(test::Dateiinhalt(profil), "export PATH=/usr/bin\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(heim / "neu")));
    // In the shared folder, only A's own folder may have been added.
    std::set<std::string> jetzt = test::Eintragsnamen(temp);
    // Her folder's name is taken out of both sets, since it may be added, replaced or left as
    // planted.
    jetzt.erase(eigen);
    std::set<std::string> vorher = gepflanzt;
    vorher.erase(eigen);
    EXPECT_EQ(jetzt, vorher);
  }
}
