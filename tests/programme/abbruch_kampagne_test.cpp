// The headless runner killed while it changes a knowledge-base file, killed
// while it plays a dead writer's journal back, and run over and over on a
// file that another run changes: the kill and the second process are
// process state, so the real program runs in processes of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/fremde_sperre.h"
#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

constexpr int Datenzeilen = 100000;
// How long a wait for a run's step may take before the test gives up.
constexpr auto Frist = std::chrono::seconds(30);

// The file's length and the time of its last write; zeroes when it is gone.
struct stat Zustand(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) st = {};
  return st;
}

bool Geaendert(const struct stat& vorher, const struct stat& jetzt) {
  return jetzt.st_size != vorher.st_size || jetzt.st_mtim.tv_sec != vorher.st_mtim.tv_sec ||
         jetzt.st_mtim.tv_nsec != vorher.st_mtim.tv_nsec;
}

bool Vorhanden(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// Whether the process `pid` waits in the kernel for a flock on the file
// `inode` (a blocked request, "->" in /proc/locks).
bool Wartet_auf_flock(pid_t pid, ino_t inode) {
  std::istringstream zeilen(Dateiinhalt("/proc/locks"));
  const std::string datei = ":" + std::to_string(inode);
  for (std::string zeile; std::getline(zeilen, zeile);) {
    std::istringstream w(zeile);
    std::string nr, pfeil, art, beratend, zugriff, prozess, ort;
    w >> nr >> pfeil >> art >> beratend >> zugriff >> prozess >> ort;
    if (pfeil == "->" && art == "FLOCK" && prozess == std::to_string(pid) &&
        ort.size() > datei.size() &&
        ort.compare(ort.size() - datei.size(), datei.size(), datei) == 0)
      return true;
  }
  return false;
}

// Sets the file's modification time far back, so that the next write shows
// in st_mtim however coarse the clock that stamps it.
void Zeit_zuruecksetzen(const fs::path& p) {
  const timespec zeiten[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), zeiten, 0), 0) << p;
}

// The records of the lines, as the bytes of a file.
std::string Saetze_als_Bytes(const std::vector<std::string>& zeilen) {
  std::string bytes;
  char satz[Satzgroesse];
  for (const std::string& z : zeilen) {
    Satz_kodieren(z, satz);
    bytes.append(satz, Satzgroesse);
  }
  return bytes;
}

// A run in the background, killed when it goes out of scope.
class Hintergrundlauf {
 public:
  Hintergrundlauf(const fs::path& ordner, const std::string& wissensbasis,
                  const fs::path& protokolle)
      : kind_(Lauf_starten(ordner, wissensbasis, protokolle)), protokolle_(protokolle) {}
  ~Hintergrundlauf() { toeten(); }
  Hintergrundlauf(const Hintergrundlauf&) = delete;
  Hintergrundlauf& operator=(const Hintergrundlauf&) = delete;

  pid_t pid() const { return kind_; }
  // Whether it has ended, without waiting.
  bool zu_ende() {
    if (!zu_ende_ && (kind_ < 0 || ::waitpid(kind_, &status_, WNOHANG) == kind_)) zu_ende_ = true;
    return zu_ende_;
  }
  // Polls until `bedingung` holds or the run has ended, at most for Frist.
  template <class F>
  void warten_bis(F bedingung) {
    const auto ende = Uhr::now() + Frist;
    while (!bedingung() && !zu_ende()) {
      if (Uhr::now() > ende) {
        ADD_FAILURE() << "nothing happened for " << Frist.count() << " s";
        return;
      }
    }
  }
  // Kills it unless it has ended; true when the kill ended it.
  bool toeten() {
    if (!zu_ende_ && kind_ >= 0) {
      ::kill(kind_, SIGKILL);
      ::waitpid(kind_, &status_, 0);
      zu_ende_ = true;
    }
    return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
  }
  Ende abwarten() {
    if (!zu_ende_ && kind_ >= 0) ::waitpid(kind_, &status_, 0);
    zu_ende_ = true;
    return {status_, Dateiinhalt(protokolle_ / "aus"), Dateiinhalt(protokolle_ / "fehler")};
  }

 private:
  pid_t kind_;
  fs::path protokolle_;
  bool zu_ende_ = false;
  int status_ = 0;
};

class Abbruchkampagne : public Prozess_Test {
 protected:
  void SetUp() override {
    Prozess_Test::SetUp();
    daten = basis / "DATEN.WBP";
    journal = basis / ".DATEN.WBP-journal";
    Zaehlende_wissensbasis(basis / "LESER.WBP");
  }

  // The changing run: `anzahl` W lines of `code` in one "»" block on
  // daten.wbp with [+WBNR] 1 and the line "K angehaengt" in ++WB_SCHREIBEN.
  void Schreiber(int code, int anzahl = 1) {
    std::vector<std::string> aufgabe = W_Aufgabe("= (\xBB)", code, "K$angehaengt");
    const std::string w = aufgabe.back();
    aufgabe.insert(aufgabe.end(), static_cast<size_t>(anzahl - 1), w);
    Aufgabenwissensbasis(basis / "SCHREIBER.WBP", aufgabe);
  }

  const std::set<std::string> eintraege = {"DATEN.WBP", "LESER.WBP", "SCHREIBER.WBP"};
  fs::path daten, journal;
};

// Half the kills come at a random moment of the run, half as soon as the
// file shows any change, which is where a change made in place is caught in
// its middle. After the next reading run the file is the old or the new
// one, the same file, with nothing beside it.
TEST_F(Abbruchkampagne, AKilledChangeLeavesTheOldOrTheNewFileAndNothingBesideIt) {
  const std::string alt = Datensaetze(Datenzeilen, "Kunde ");
  std::mt19937 zufall(31);
  for (const int code : {1010, 1020, 1030, 1025}) {
    SCOPED_TRACE(code);
    Schreiber(code);
    Bytes_schreiben(daten, alt);
    const ino_t inode = Zustand(daten).st_ino;
    // Once to its end: the new content and how long a run takes.
    const auto anfang = Uhr::now();
    const Ende ganz = Laufen(basis, "SCHREIBER.WBP", protokolle);
    const auto dauer = std::chrono::duration_cast<std::chrono::microseconds>(Uhr::now() - anfang);
    ASSERT_EQ(ganz.aus, "fertig 99\n") << ganz.fehler;
    ASSERT_EQ(Status(ganz), 0);
    const std::string neu = Dateiinhalt(daten);
    ASSERT_NE(neu, alt);
    ASSERT_EQ(Zustand(daten).st_ino, inode);
    std::uniform_int_distribution<int64_t> moment(0, dauer.count());
    int alte = 0, neue = 0, getroffen = 0, mit_journal = 0;
    for (int k = 0; k < 40; ++k) {
      Bytes_schreiben(daten, alt);
      Zeit_zuruecksetzen(daten);
      const struct stat vorher = Zustand(daten);
      {
        Hintergrundlauf schreiber(basis, "SCHREIBER.WBP", protokolle);
        if (k % 2 == 0)
          std::this_thread::sleep_for(std::chrono::microseconds(moment(zufall)));
        else
          schreiber.warten_bis([&] { return Geaendert(vorher, Zustand(daten)); });
        getroffen += schreiber.toeten();
      }
      mit_journal += Vorhanden(journal);
      const Ende lesen = Laufen(basis, "LESER.WBP", protokolle);
      const std::string danach = Dateiinhalt(daten);
      alte += danach == alt;
      neue += danach == neu;
      EXPECT_TRUE(danach == alt || danach == neu)
          << "kill " << k << ": " << danach.size() << " bytes, old " << alt.size() << ", new "
          << neu.size();
      EXPECT_EQ(lesen.aus, Anzahl_ausgabe(danach)) << "kill " << k << ": " << lesen.fehler;
      EXPECT_EQ(lesen.fehler, "") << "kill " << k;
      EXPECT_EQ(Status(lesen), 0) << "kill " << k;
      EXPECT_EQ(Zustand(daten).st_ino, inode) << "kill " << k;
      EXPECT_EQ(Eintragsnamen(basis), eintraege) << "kill " << k;
    }
    std::cout << "[ kills    ] W " << code << ": " << alte << " old, " << neue << " new ("
              << getroffen << " of 40 ended a running writer, " << mit_journal
              << " left a journal)" << std::endl;
  }
}

// A writer killed while the file changes leaves a journal; a reading run
// killed while it plays that back leaves it to the next, which puts the old
// file back whole.
TEST_F(Abbruchkampagne, AKillDuringThePlaybackLeavesItToTheNextReader) {
  const std::string alt = Datensaetze(Datenzeilen, "Kunde ");
  const std::string aus_alt = Anzahl_ausgabe(alt);
  Schreiber(1010);
  Bytes_schreiben(daten, alt);
  const ino_t inode = Zustand(daten).st_ino;
  std::mt19937 zufall(32);
  std::chrono::microseconds dauer{0};  // of a reading run that plays a journal back
  int versuche = 0, heiss = 0, waehrend = 0;
  for (; waehrend < 4 && versuche < 150; ++versuche) {
    Bytes_schreiben(daten, alt);
    Zeit_zuruecksetzen(daten);
    const struct stat geschrieben = Zustand(daten);
    {
      // The journal is on the disk before the file changes.
      Hintergrundlauf schreiber(basis, "SCHREIBER.WBP", protokolle);
      schreiber.warten_bis(
          [&] { return Vorhanden(journal) && Geaendert(geschrieben, Zustand(daten)); });
      schreiber.toeten();
    }
    if (!Vorhanden(journal)) continue;  // the writer was through before its kill
    ++heiss;
    Zeit_zuruecksetzen(daten);
    const struct stat vor_dem_lesen = Zustand(daten);
    if (dauer.count() == 0) {
      // The first one plays it back undisturbed and measures how long that takes.
      const auto anfang = Uhr::now();
      const Ende e = Laufen(basis, "LESER.WBP", protokolle);
      dauer = std::chrono::duration_cast<std::chrono::microseconds>(Uhr::now() - anfang);
      EXPECT_EQ(e.aus, aus_alt) << e.fehler;
    } else {
      Hintergrundlauf leser(basis, "LESER.WBP", protokolle);
      if (heiss % 2 == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int64_t>(0, dauer.count())(zufall)));
      else
        leser.warten_bis([&] { return Geaendert(vor_dem_lesen, Zustand(daten)); });
      leser.toeten();
      waehrend += Vorhanden(journal) && Geaendert(vor_dem_lesen, Zustand(daten));
    }
    const Ende e = Laufen(basis, "LESER.WBP", protokolle);
    EXPECT_EQ(e.aus, aus_alt) << "try " << versuche << ": " << e.fehler;
    EXPECT_EQ(e.fehler, "") << "try " << versuche;
    EXPECT_EQ(Status(e), 0) << "try " << versuche;
    EXPECT_TRUE(Dateiinhalt(daten) == alt) << "try " << versuche;
    EXPECT_EQ(Zustand(daten).st_ino, inode) << "try " << versuche;
    EXPECT_EQ(Eintragsnamen(basis), eintraege) << "try " << versuche;
  }
  std::cout << "[ playback ] " << versuche << " tries, " << heiss << " hot journals, " << waehrend
            << " kills during the playback" << std::endl;
  EXPECT_GE(waehrend, 4) << "after " << versuche << " tries, " << heiss << " hot journals";
}

// ------------------------------------------------ readers during inserts

// A reader that waits for a writer gets in as soon as the writer lets go,
// though the writer takes the lock again right away for its next line: it
// does not wait out the writer's further changes (nor, after 10 s of them,
// fail with error 20). Judged by the lock alone, however long a run takes to
// start: once a reader is seen blocked on the lock, it reads the file as it
// stands after the change under way.
TEST_F(Abbruchkampagne, AWaitingReaderGetsInBetweenTwoChanges) {
  Bytes_schreiben(daten, Datensaetze(Datenzeilen, "Kunde "));
  const ino_t inode = Zustand(daten).st_ino;
  Schreiber(1010, 2000);
  const fs::path schreiber_protokolle = protokolle / "schreiber";
  fs::create_directory(schreiber_protokolle);
  Hintergrundlauf schreiber(basis, "SCHREIBER.WBP", schreiber_protokolle);
  auto anzahl = [&] { return static_cast<int64_t>(Zustand(daten).st_size / Satzgroesse); };
  schreiber.warten_bis([&] { return anzahl() > Datenzeilen + 2; });
  // For each reader seen waiting: how many inserts went by from then on.
  std::vector<int64_t> vorbei;
  for (int laeufe = 0; vorbei.size() < 7; ++laeufe) {
    SCOPED_TRACE(laeufe);
    ASSERT_FALSE(schreiber.zu_ende()) << "after " << laeufe << " reading runs";
    Hintergrundlauf leser(basis, "LESER.WBP", protokolle);
    int64_t wartend = -1;
    while (wartend < 0 && !leser.zu_ende())
      if (Wartet_auf_flock(leser.pid(), inode)) wartend = anzahl();
    const Ende e = leser.abwarten();
    ASSERT_EQ(Status(e), 0) << e.aus << e.fehler;
    if (wartend < 0) continue;  // it got in between two changes at once
    const int64_t gelesen = std::atoll(e.aus.c_str());
    EXPECT_LE(gelesen, wartend + 1);
    vorbei.push_back(gelesen - wartend);
  }
  std::cout << "[ waiting  ] inserts gone by once a reader waited:";
  for (const int64_t v : vorbei) std::cout << " " << v;
  std::cout << std::endl;
}

// Readers at once, so that runs begin at many moments of the inserts.
constexpr int Leser = 4;

class Leser_waehrend_Einfuegungen : public Abbruchkampagne {
 protected:
  void SetUp() override {
    Abbruchkampagne::SetUp();
    // A runnable knowledge base of rule pairs between comment lines: a
    // record that went missing or came twice in a torn read breaks a pair
    // (half the time), and so does a read that stops short of "K Ende";
    // the structure check says so.
    std::vector<std::string> q = {"Z ZIEL", "F START (99) . ja", "R ZIEL . gelesen",
                                  "U START (99) . ja"};
    for (int i = 0; i < 1000; ++i) {
      q.push_back("K Zeile " + std::to_string(i));
      for (int p = 0; p < 2; ++p) {
        q.push_back("R NEBEN . ja");
        q.push_back("U START (99) . ja");
      }
    }
    q.push_back("K Ende");
    Quelle_schreiben(daten.string(), q);
    alt = Dateiinhalt(daten);
    Schreiber(1010, Einfuegungen);
    schreiber_protokolle = Neuer_Ordner("orvek_abbruch_schreiber");
    Zeit_zuruecksetzen(daten);
  }
  void TearDown() override {
    fs::remove_all(schreiber_protokolle);
    Abbruchkampagne::TearDown();
  }

  // The file after k inserts at record 1.
  std::string Nach(int k) const {
    return Saetze_als_Bytes(std::vector<std::string>(k, Auffuellen("K", 82))) + alt;
  }

  // Waits until the writer's first insert has begun.
  void Erste_Einfuegung_abwarten(Hintergrundlauf& schreiber) {
    const struct stat vorher = Zustand(daten);
    schreiber.warten_bis([&] { return Geaendert(vorher, Zustand(daten)); });
  }

  static constexpr int Einfuegungen = 60;
  std::string alt;
  fs::path schreiber_protokolle;
};

TEST_F(Leser_waehrend_Einfuegungen, EveryRunLoadsTheWholeFile) {
  const ino_t inode = Zustand(daten).st_ino;
  struct Bilanz {
    int laeufe = 0, waehrend = 0, fehlerhaft = 0;
    std::string erster_fehler;
  };
  std::vector<Bilanz> bilanz(Leser);
  {
    Hintergrundlauf schreiber(basis, "SCHREIBER.WBP", schreiber_protokolle);
    Erste_Einfuegung_abwarten(schreiber);
    std::atomic<bool> fertig{false};
    std::vector<std::thread> leser;
    for (int i = 0; i < Leser; ++i) {
      const fs::path ordner = protokolle / std::to_string(i);
      fs::create_directory(ordner);
      leser.emplace_back([&, ordner, i] {
        Bilanz& b = bilanz[static_cast<size_t>(i)];
        while (!fertig) {
          const Ende e = Laufen(basis, "DATEN.WBP", ordner);
          ++b.laeufe;
          b.waehrend += !fertig;
          if ((e.aus != "gelesen 99\n" || !e.fehler.empty() || Status(e) != 0) &&
              b.fehlerhaft++ == 0)
            b.erster_fehler = e.aus + e.fehler;
        }
      });
    }
    const Ende s = schreiber.abwarten();
    fertig = true;
    for (std::thread& t : leser) t.join();
    EXPECT_EQ(s.aus, "fertig 99\n") << s.fehler;
    EXPECT_EQ(s.fehler, "");
  }
  Bilanz summe;
  for (const Bilanz& b : bilanz) {
    summe.laeufe += b.laeufe;
    summe.waehrend += b.waehrend;
    summe.fehlerhaft += b.fehlerhaft;
    if (summe.erster_fehler.empty()) summe.erster_fehler = b.erster_fehler;
  }
  std::cout << "[ readers  ] " << summe.laeufe << " reading runs, " << summe.waehrend
            << " of them between two inserts" << std::endl;
  EXPECT_EQ(summe.fehlerhaft, 0) << "of " << summe.laeufe << " runs; one printed:\n"
                                 << summe.erster_fehler;
  const Ende e = Laufen(basis, "DATEN.WBP", protokolle);
  EXPECT_EQ(e.aus, "gelesen 99\n") << e.fehler;
  EXPECT_TRUE(Dateiinhalt(daten) == Nach(Einfuegungen));
  EXPECT_EQ(Zustand(daten).st_ino, inode);
  EXPECT_EQ(Eintragsnamen(basis), eintraege);
}

// The same at the level of the lock: a process that reads the count, the
// last record and then every record under one read lock finds the file as
// it stands before or after each insert.
TEST_F(Leser_waehrend_Einfuegungen, UnderOneReadLockTheFileStandsBetweenTwoInserts) {
  int halt[2], bericht[2];
  ASSERT_EQ(::pipe2(halt, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(bericht, O_CLOEXEC), 0);
  const std::string ende_satz = Laufform("K Ende");
  const std::string kommentar = Saetze_als_Bytes({Auffuellen("K", 82)});
  const int64_t alte_anzahl = static_cast<int64_t>(alt.size() / Satzgroesse);
  // Reads until the writer is through, then reports how many states it
  // found and what it found wrong.
  auto lesen = [&] {
    std::set<int64_t> gesehen;
    std::string fehler, alles;
    for (pollfd p{halt[0], POLLIN, 0}; fehler.empty() && ::poll(&p, 1, 0) == 0;) {
      Satzdatei d;
      int64_t n = 0;
      std::string letzter;
      if (d.oeffnen(daten.string(), Satzdatei::Modus::Lesen) != 0) {
        fehler = "not opened";
        break;
      }
      {
        const Dateisperre sperre(d, Sperrart::Lesen);
        if (sperre.fehler() == 0 && d.anzahl(n) == 0 && n > 0 && d.lesen(n - 1, letzter) == 0) {
          alles.assign(static_cast<size_t>(n) * Satzgroesse, '\0');
          if (d.lesen_roh(0, n, alles.data()) != 0) n = 0;
        } else {
          n = 0;
        }
      }
      // Checked without the lock, which the writer needs meanwhile.
      const int64_t k = n - alte_anzahl;
      bool ganz = n > 0 && letzter == ende_satz && k >= 0 && k <= Einfuegungen &&
                  alles.compare(static_cast<size_t>(k) * Satzgroesse, std::string::npos, alt) == 0;
      for (int64_t i = 0; ganz && i < k; ++i)
        ganz = alles.compare(static_cast<size_t>(i) * Satzgroesse, Satzgroesse, kommentar) == 0;
      if (!ganz) fehler = std::to_string(n) + " records, the last \"" + letzter + "\"";
      gesehen.insert(k);
    }
    const std::string text = std::to_string(gesehen.size()) + " " + fehler;
    (void)!::write(bericht[1], text.data(), text.size());
    return fehler.empty() ? 0 : 1;
  };
  pid_t kind = -1;
  {
    Hintergrundlauf schreiber(basis, "SCHREIBER.WBP", schreiber_protokolle);
    Erste_Einfuegung_abwarten(schreiber);
    kind = ::fork();
    if (kind == 0) {
      ::close(halt[1]);
      ::close(bericht[0]);
      ::_exit(lesen());
    }
    ASSERT_GT(kind, 0);
    const Ende s = schreiber.abwarten();
    EXPECT_EQ(s.aus, "fertig 99\n") << s.fehler;
    EXPECT_EQ(s.fehler, "");
  }
  ::close(halt[1]);
  ::close(bericht[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(kind, &status, 0), kind);
  const std::string text = Dateiinhalt("/proc/self/fd/" + std::to_string(bericht[0]));
  ::close(halt[0]);
  ::close(bericht[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  std::cout << "[ lock     ] the reader found " << std::atoi(text.c_str()) << " of the "
            << Einfuegungen << " states after an insert" << std::endl;
  EXPECT_TRUE(Dateiinhalt(daten) == Nach(Einfuegungen));
}

// ------------------------------------------------ the lock's deadline

// The preloaded library holds a thread that arms a timer for 20 ms, past
// the timer's first signals, however often they interrupt its sleep.
void Spaeten_Wecker_pruefen() {
  void* bibliothek = ::dlopen(SPAETER_WECKER, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(bibliothek, nullptr) << ::dlerror();
  using Stellen = int (*)(timer_t, int, const itimerspec*, itimerspec*);
  auto stellen = reinterpret_cast<Stellen>(::dlsym(bibliothek, "timer_settime"));
  ASSERT_NE(stellen, nullptr);
  const int signal = SIGRTMIN + 4;
  struct sigaction still {};
  struct sigaction vorher {};
  still.sa_handler = [](int) {};
  sigemptyset(&still.sa_mask);
  ASSERT_EQ(::sigaction(signal, &still, &vorher), 0);
  sigevent ereignis{};
  ereignis.sigev_notify = SIGEV_THREAD_ID;
  ereignis.sigev_signo = signal;
  ereignis._sigev_un._tid = ::gettid();
  timer_t zeitgeber{};
  ASSERT_EQ(::timer_create(CLOCK_MONOTONIC, &ereignis, &zeitgeber), 0);
  const itimerspec alle_2_ms{{0, 2000000}, {0, 2000000}}, aus{};
  const auto anfang = Uhr::now();
  EXPECT_EQ(stellen(zeitgeber, 0, &alle_2_ms, nullptr), 0);
  EXPECT_GE(Uhr::now() - anfang, std::chrono::milliseconds(20));
  EXPECT_EQ(stellen(zeitgeber, 0, &aus, nullptr), 0);
  ::timer_delete(zeitgeber);
  ::sigaction(signal, &vorher, nullptr);
  ::dlclose(bibliothek);
}

// A waiting thread that reaches the blocking call for a lock only after
// the wait's timer has fired (preempted or stopped in between; here the
// preloaded library holds it after each arming) still keeps the deadline:
// while another process holds the lock far longer, the loader of a run and
// a W line fail after the lock's 10 s, without waiting for the holder.
TEST_F(Abbruchkampagne, ALateWaiterKeepsTheDeadline) {
  ASSERT_NO_FATAL_FAILURE(Spaeten_Wecker_pruefen());
  Bytes_schreiben(daten, Datensaetze(100, "Kunde "));
  const std::string alt = Dateiinhalt(daten);
  Schreiber(1010);
  Wissensbasis(basis / "GESPERRT.WBP", {"J +X . 1"});
  const Laufart spaet{.umgebung = {std::string("LD_PRELOAD=") + SPAETER_WECKER}};
  struct Fall {
    const char* wissensbasis;
    fs::path gesperrt;
    int status;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"GESPERRT.WBP", basis / "GESPERRT.WBP", 1, "E/A-Fehler 33"},
      {"SCHREIBER.WBP", daten, 3, "Zugriff auf Wissensbasis"},
  };
  constexpr auto Haltedauer = std::chrono::seconds(25);
  std::vector<std::unique_ptr<Fremde_Sperre>> halter;
  std::vector<pid_t> laeufe;
  std::vector<fs::path> ordner;
  for (const Fall& f : faelle) {
    halter.push_back(std::make_unique<Fremde_Sperre>(f.gesperrt.string()));
    ordner.push_back(protokolle / f.wissensbasis);
    fs::create_directory(ordner.back());
    laeufe.push_back(Lauf_starten(basis, f.wissensbasis, ordner.back(), spaet));
  }
  // The runs end on their own, or the holders let go after Haltedauer.
  const auto anfang = Uhr::now();
  std::vector<int> status(laeufe.size(), -1);
  std::vector<std::chrono::milliseconds> dauer(laeufe.size());
  for (size_t offen = laeufe.size(); offen > 0 && Uhr::now() - anfang < Haltedauer;) {
    for (size_t i = 0; i < laeufe.size(); ++i) {
      if (status[i] != -1 || ::waitpid(laeufe[i], &status[i], WNOHANG) != laeufe[i]) continue;
      dauer[i] = std::chrono::duration_cast<std::chrono::milliseconds>(Uhr::now() - anfang);
      --offen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  halter.clear();
  for (size_t i = 0; i < laeufe.size(); ++i) {
    const Fall& f = faelle[i];
    SCOPED_TRACE(f.wissensbasis);
    const bool vorher_zu_ende = status[i] != -1;
    Ende e{status[i], Dateiinhalt(ordner[i] / "aus"), Dateiinhalt(ordner[i] / "fehler")};
    if (!vorher_zu_ende) e = Abwarten(laeufe[i], ordner[i]);
    EXPECT_TRUE(vorher_zu_ende) << "still waiting when the holder let go after "
                                << Haltedauer.count() << " s";
    EXPECT_EQ(Status(e), f.status) << e.aus << e.fehler;
    EXPECT_NE(e.fehler.find(f.meldung), std::string::npos) << e.fehler;
    if (vorher_zu_ende)
      std::cout << "[ deadline ] " << f.wissensbasis << " ended after " << dauer[i].count() << " ms"
                << std::endl;
  }
  EXPECT_TRUE(Dateiinhalt(daten) == alt);
}

// ------------------------------------------------ a waiting change goes next

// Three runs count the records of the file over and over, their reads
// overlapping, so that some reader holds the file at nearly every moment,
// while another run inserts lines. Each insert waits only for the readers
// already in, goes before those that come after it, and succeeds; every
// count finds every record.
TEST_F(Abbruchkampagne, AWaitingChangeGoesBeforeTheReadersThatComeAfterIt) {
  Bytes_schreiben(daten, Datensaetze(Datenzeilen, "Kunde "));
  // Five counts, each its own W line under its own lock; the goal only when
  // every count found every record.
  constexpr int Zaehlungen = 5;
  const std::string alle = "U [+WB_SUCH] (99) = (" + std::to_string(Datenzeilen) + ")";
  std::vector<std::string> q = {"Z ZIEL", "F START (99) . ja", "F DATEI (99) . daten.wbp"};
  for (int i = 1; i <= Zaehlungen; ++i) {
    q.push_back("R Z" + std::to_string(i) + " . ja");
    q.push_back(i == 1 ? "U START (99) . ja" : "U Z" + std::to_string(i - 1) + " (99) . ja");
    if (i > 1) q.push_back(alle);
  }
  q.insert(q.end(), {"R ZIEL . ganz", "U Z" + std::to_string(Zaehlungen) + " (99) . ja", alle});
  q.insert(q.end(), {"B Z1 . ja", "= (V)", "J [+WBNR] . (1)", "J ++WB_LESEN . Kunde", "= (\xAB)",
                     "W DATEI (2040) (1)"});
  for (int i = 2; i <= Zaehlungen; ++i)
    q.insert(q.end(), {"\xAB Z" + std::to_string(i) + " . ja", "W DATEI (2040) (1)"});
  q.push_back("K ende");
  Quelle_schreiben((basis / "ZAEHLER.WBP").string(), q);
  constexpr int Einfuegungen = 10;
  Schreiber(1010, Einfuegungen);
  const std::string alt = Dateiinhalt(daten);

  struct Bilanz {
    int laeufe = 0, fehlerhaft = 0;
    std::string erster_fehler;
  };
  std::vector<Bilanz> bilanz(3);
  std::atomic<int> begonnen{0};
  std::atomic<bool> fertig{false};
  std::vector<std::thread> leser;
  for (size_t i = 0; i < bilanz.size(); ++i) {
    const fs::path ordner = protokolle / ("leser" + std::to_string(i));
    fs::create_directory(ordner);
    leser.emplace_back([&, ordner, i] {
      Bilanz& b = bilanz[i];
      do {
        const pid_t lauf = Lauf_starten(basis, "ZAEHLER.WBP", ordner);
        if (b.laeufe++ == 0) ++begonnen;
        const Ende e = Abwarten(lauf, ordner);
        if ((e.aus != "ganz 99\n" || !e.fehler.empty() || Status(e) != 0) && b.fehlerhaft++ == 0)
          b.erster_fehler = e.aus + e.fehler;
      } while (!fertig);
    });
  }
  while (begonnen < static_cast<int>(leser.size())) std::this_thread::yield();
  const fs::path schreiber_protokolle = protokolle / "schreiber";
  fs::create_directory(schreiber_protokolle);
  const Ende s = Laufen(basis, "SCHREIBER.WBP", schreiber_protokolle);
  fertig = true;
  for (std::thread& t : leser) t.join();
  EXPECT_EQ(s.aus, "fertig 99\n") << s.fehler;
  EXPECT_EQ(s.fehler, "");
  EXPECT_EQ(Status(s), 0);
  EXPECT_TRUE(Dateiinhalt(daten) ==
              Saetze_als_Bytes(std::vector<std::string>(Einfuegungen, Auffuellen("K", 82))) + alt);
  for (const Bilanz& b : bilanz)
    EXPECT_EQ(b.fehlerhaft, 0) << "of " << b.laeufe << " runs; one printed:\n" << b.erster_fehler;
  std::cout << "[ pending  ] " << Einfuegungen << " inserts beside reading runs:";
  for (const Bilanz& b : bilanz) std::cout << " " << b.laeufe;
  std::cout << std::endl;
}

}  // namespace
}  // namespace orvek::test
