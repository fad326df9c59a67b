// Runs killed while they change or rewrite a file, on a file system that
// makes no unnamed files (the runner started with a preloaded library that
// refuses O_TMPFILE): once the next run has read the file, it is as it was
// or as the whole change makes it, and nothing else stands beside it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

struct Abbruchfall {
  std::string name;
  std::string datei;  // the file that is changed, with its old bytes
  std::string alt;
  std::vector<std::string> schreiben, lesen;  // the tasks of the two runs
  std::string quelle{}, quellinhalt{};        // a file the writing run reads
};

std::vector<Abbruchfall> Faelle() {
  const std::string daten = Datensaetze(20000, "Kunde ");
  const std::vector<std::string> zaehlen = W_Aufgabe("= (\xAB)", 2010);
  return {
      {"W 1025", "daten.WBP", daten, W_Aufgabe("= (\xBB)", 1025, "K$angehaengt"), zaehlen},
      {"W 1010 at 1", "daten.WBP", daten, W_Aufgabe("= (\xBB)", 1010), zaehlen},
      {"W 1020 at 1", "daten.WBP", daten, W_Aufgabe("= (\xBB)", 1020, "K$ersetzt"), zaehlen},
      {"J O",
       "daten.WBP",
       daten,
       {"V A . ja", "J +Q . quelle.wbp", "J +Z . daten.wbp", "J +Q O +Z"},
       zaehlen,
       "quelle.WBP",
       Datensaetze(20000, "Neu ")},
  };
}

// The preloaded library refuses unnamed files in `ordner` and passes every
// other open on.
void Ohne_unbenannte_Dateien(const fs::path& ordner) {
  void* bibliothek = ::dlopen(OHNE_TMPFILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bibliothek, nullptr) << ::dlerror();
  using Oeffnen = int (*)(const char*, int, ...);
  for (const char* name : {"open", "open64"}) {
    SCOPED_TRACE(name);
    auto oeffnen = reinterpret_cast<Oeffnen>(::dlsym(bibliothek, name));
    ASSERT_NE(oeffnen, nullptr);
    errno = 0;
    EXPECT_EQ(oeffnen(ordner.c_str(), O_TMPFILE | O_RDWR, 0600), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    const int fd = oeffnen((ordner / "benannt").c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(fs::exists(ordner / "benannt"));
    fs::remove(ordner / "benannt");
  }
  using Oeffnen_in = int (*)(int, const char*, int, ...);
  for (const char* name : {"openat", "openat64"}) {
    SCOPED_TRACE(name);
    auto oeffnen = reinterpret_cast<Oeffnen_in>(::dlsym(bibliothek, name));
    ASSERT_NE(oeffnen, nullptr);
    errno = 0;
    EXPECT_EQ(oeffnen(AT_FDCWD, ordner.c_str(), O_TMPFILE | O_RDWR, 0600), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    const int fd = oeffnen(AT_FDCWD, ordner.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
  }
  ::dlclose(bibliothek);
}

using Dateiabbruch = Prozess_Test;

// Each case is killed 20 times: at a random moment of the run (seeded), or
// as soon as anything new shows in the folder or the file changes, which is
// where a change is caught in its middle. After each kill one run reads the
// file.
TEST_F(Dateiabbruch, AKilledRunLeavesTheOldOrTheNewFileAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(Ohne_unbenannte_Dateien(basis));
  ASSERT_FALSE(HasFailure());
  const Laufart ohne_tmpfile{.umgebung = {std::string("LD_PRELOAD=") + OHNE_TMPFILE}};
  std::mt19937 zufall(31);
  int nr = 0;
  for (const Abbruchfall& f : Faelle()) {
    SCOPED_TRACE(f.name);
    const fs::path fall = basis / ("fall" + std::to_string(++nr));
    fs::create_directory(fall);
    Aufgabenwissensbasis(fall / "SCHREIBEN.WBP", f.schreiben);
    Aufgabenwissensbasis(fall / "LESEN.WBP", f.lesen);
    if (!f.quelle.empty()) Bytes_schreiben(fall / f.quelle, f.quellinhalt);
    const fs::path datei = fall / f.datei;
    Bytes_schreiben(datei, f.alt);
    const std::set<std::string> namen = Eintragsnamen(fall);
    const std::string schreib_wb = (fall / "SCHREIBEN.WBP").string();
    const std::string lese_wb = (fall / "LESEN.WBP").string();

    // Once to its end: the new content and how long a run takes.
    const auto anfang = Uhr::now();
    const Ende ganz = Laufen(fall, schreib_wb, protokolle, ohne_tmpfile);
    const auto dauer = Uhr::now() - anfang;
    ASSERT_EQ(ganz.aus, "fertig 99\n");
    ASSERT_EQ(ganz.fehler, "");
    const std::string neu = Dateiinhalt(datei);
    ASSERT_NE(neu, f.alt);
    ASSERT_EQ(Eintragsnamen(fall), namen);
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(dauer).count());

    for (int k = 0; k < 20; ++k) {
      Bytes_schreiben(datei, f.alt);
      struct stat geschrieben {};
      ASSERT_EQ(::stat(datei.c_str(), &geschrieben), 0);
      const bool beim_ersten_zeichen = k % 2 == 1;
      const auto frist =
          Uhr::now() + (beim_ersten_zeichen ? dauer : std::chrono::microseconds(moment(zufall)));
      const pid_t kind = Lauf_starten(fall, schreib_wb, protokolle, ohne_tmpfile);
      ASSERT_GT(kind, 0);
      while (Uhr::now() < frist) {
        if (!beim_ersten_zeichen) {
          std::this_thread::sleep_until(frist);
          break;
        }
        struct stat jetzt {};
        if (Eintraege(fall) != namen.size() || ::stat(datei.c_str(), &jetzt) != 0 ||
            jetzt.st_ino != geschrieben.st_ino || jetzt.st_size != geschrieben.st_size ||
            jetzt.st_mtim.tv_sec != geschrieben.st_mtim.tv_sec ||
            jetzt.st_mtim.tv_nsec != geschrieben.st_mtim.tv_nsec)
          break;
      }
      ::kill(kind, SIGKILL);
      int status = 0;
      ASSERT_EQ(::waitpid(kind, &status, 0), kind);

      const Ende gelesen = Laufen(fall, lese_wb, protokolle, ohne_tmpfile);
      EXPECT_EQ(gelesen.aus, "fertig 99\n") << "kill " << k;
      EXPECT_EQ(gelesen.fehler, "") << "kill " << k;
      const std::string danach = Dateiinhalt(datei);
      EXPECT_TRUE(danach == f.alt || danach == neu)
          << "kill " << k << ": " << danach.size() << " bytes, old " << f.alt.size() << ", new "
          << neu.size();
      EXPECT_EQ(Eintragsnamen(fall), namen) << "kill " << k;
      // A leftover goes, so that each kill is judged by itself.
      for (const std::string& n : Eintragsnamen(fall))
        if (!namen.count(n)) fs::remove(fall / n);
    }
  }
}

}  // namespace
}  // namespace orvek::test
