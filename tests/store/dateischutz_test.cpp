// Locks and the rollback journal of a file. A killed writer is a forked
// child that ends in the middle of its change without finishing it; the
// next program to take a lock is this process (or another child).
#include "store/dateischutz.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "gemeinsam/dateien.h"
#include "gemeinsam/fremde_sperre.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "store/ersatzdatei.h"
#include "store/satzdatei.h"

using namespace orvek;
namespace fs = std::filesystem;
using test::Bytes_schreiben;
using test::Dateiinhalt;
using test::Eintragsnamen;

namespace {

// Runs `schritt` in a child and returns its exit code (-1 for a signal).
int Im_Kind(const std::function<int()>& schritt) {
  const pid_t kind = ::fork();
  if (kind == 0) ::_exit(schritt());
  int status = 0;
  ::waitpid(kind, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same as the user `uid` with the one group `gruppe` (20: cannot be).
int Als(uid_t uid, gid_t gruppe, const std::function<int()>& schritt) {
  return Im_Kind([&] {
    if (::setgroups(1, &gruppe) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) return 20;
    return schritt();
  });
}

std::vector<std::string> Zeilen(int n, const std::string& praefix = "K ") {
  std::vector<std::string> z;
  for (int i = 0; i < n; ++i) z.push_back(praefix + std::to_string(i));
  return z;
}

class Dateischutz_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ordner = test::Neuer_Ordner("orvek_schutz");
    datei = ordner / "D.WBP";
    test::Datei_schreiben(datei.string(), Zeilen(1000));
    alt = Dateiinhalt(datei);
    Sperrfrist_ms = Sperrfrist_Vorgabe_ms;
  }
  void TearDown() override {
    Sperrfrist_ms = Sperrfrist_Vorgabe_ms;
    Sperrwarten_setzen({});
    fs::remove_all(ordner);
  }
  // In a child: makes the change `schritte` and dies before finishing it
  // (exit code 0), or returns why it could not.
  int Mitten_in_der_Aenderung_sterben(const std::function<int(Satzdatei&)>& schritte) {
    Satzdatei d;
    if (d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben) != 0) return 10;
    if (d.aenderung_beginnen() != 0) return 11;
    if (schritte(d) != 0) return 12;
    ::_exit(0);  // with the change open
  }
  // A writer that makes the change `schritte` and dies before finishing it.
  void Abgebrochen(const std::function<int(Satzdatei&)>& schritte) {
    ASSERT_EQ(Im_Kind([&] { return Mitten_in_der_Aenderung_sterben(schritte); }), 0);
  }
  // In a child: 0 where a reader finds the old file's 1000 records.
  int Liest_die_alte_Datei() {
    Satzdatei d;
    int64_t n = 0;
    return d.oeffnen(datei.string(), Satzdatei::Modus::Lesen) == 0 && d.anzahl(n) == 0 &&
                   n == 1000
               ? 0
               : 1;
  }
  // The next program: opens the file for reading and counts its records.
  int64_t Lesen(Satzdatei::Modus modus = Satzdatei::Modus::Lesen) {
    Satzdatei d;
    EXPECT_EQ(d.oeffnen(datei.string(), modus), 0);
    int64_t n = -1;
    EXPECT_EQ(d.anzahl(n), 0);
    return n;
  }
  fs::path ordner, datei;
  std::string alt;
};

}  // namespace

// Whatever a change had done when its writer died, the next lock plays the
// journal back: the old file, the same inode, nothing beside it.
TEST_F(Dateischutz_Test, Ein_abgebrochener_Schreiber_hinterlaesst_die_alte_Datei) {
  struct Fall {
    const char* titel;
    std::function<int(Satzdatei&)> schritte;
  };
  const Fall faelle[] = {
      {"ueberschrieben", [](Satzdatei& d) { return d.schreiben(3, "neu"); }},
      {"angehaengt", [](Satzdatei& d) { return d.anhaengen({"a", "b", "c"}); }},
      {"gekuerzt", [](Satzdatei& d) { return d.kuerzen(10); }},
      {"eingefuegt", [](Satzdatei& d) { return d.einfuegen(1, "vorn"); }},
      {"verschoben", [](Satzdatei& d) { return d.verschieben(500, 500, 0); }},
      {"gekuerzt und wieder verlaengert",
       [](Satzdatei& d) {
         if (int r = d.kuerzen(2)) return r;
         return d.anhaengen({"x", "y"});
       }},
      {"nur das Journal", [](Satzdatei& d) { return d.vormerken(0, 84); }},
  };
  struct stat vorher {};
  ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    Abgebrochen(f.schritte);
    EXPECT_TRUE(fs::exists(Journalname(datei.string())));
    EXPECT_EQ(Lesen(), 1000);
    EXPECT_TRUE(Dateiinhalt(datei) == alt);
    EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
    struct stat nachher {};
    ASSERT_EQ(::stat(datei.c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_ino, vorher.st_ino);
  }
}

// A finished change is the new file with nothing beside it; one that fails
// in this process (here: the size limit) rolls back at once.
TEST_F(Dateischutz_Test, Abgeschlossen_neu_verworfen_alt) {
  {
    Satzdatei d;
    ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
    Dateiaenderung a(d);
    ASSERT_EQ(a.fehler(), 0);
    ASSERT_EQ(d.einfuegen(0, "vorn"), 0);
    ASSERT_EQ(d.kuerzen(500), 0);
    EXPECT_TRUE(fs::exists(Journalname(datei.string())));
    ASSERT_EQ(a.abschliessen(), 0);
  }
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
  EXPECT_EQ(Lesen(), 500);
  const std::string neu = Dateiinhalt(datei);
  const int r = Im_Kind([&] {
    struct rlimit grenze {
      static_cast<rlim_t>(neu.size() + 100), static_cast<rlim_t>(neu.size() + 100)
    };
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &grenze);
    Satzdatei d;
    if (d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben) != 0) return 10;
    return Als_Aenderung(d, [&] {
             if (int e = d.schreiben(0, "zuerst")) return e;
             return d.anhaengen(Zeilen(5));
           }) == EA_SCHREIBFEHLER
               ? 0
               : 11;
  });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(Dateiinhalt(datei) == neu);
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
}

// A journal is on the disk before the file changes there, so a part of it
// that its writer did not finish belongs to no change yet: a head or a
// section cut short is passed over, the sections before it are played back.
TEST_F(Dateischutz_Test, Ein_unvollstaendiges_Journal_gilt_bis_zu_seinem_letzten_ganzen_Abschnitt) {
  const std::string journal = Journalname(datei.string());
  // Record 0 changed under the first section; the second section (records
  // 100..199) was being written when its writer died.
  Abgebrochen([](Satzdatei& d) {
    if (int r = d.schreiben(0, "geaendert")) return r;
    return d.vormerken(100 * 84, 200 * 84);
  });
  const std::string ganz = Dateiinhalt(journal);
  const size_t erster = 40 + 24 + 84;  // head, first section
  ASSERT_EQ(ganz.size(), erster + 24 + 100 * 84);
  for (const size_t laenge : {erster + 30, erster + 24 + 5000, ganz.size() - 1}) {
    SCOPED_TRACE(laenge);
    Bytes_schreiben(journal, ganz.substr(0, laenge));
    EXPECT_EQ(Lesen(), 1000);
    EXPECT_TRUE(Dateiinhalt(datei) == alt);
    EXPECT_FALSE(fs::exists(journal));
    test::Datei_schreiben(datei.string(), Zeilen(1000));
    Satzdatei d;
    ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
    ASSERT_EQ(d.schreiben(0, "geaendert"), 0);  // as the writer left it
  }
  // A head cut short (or not the journal's): nothing changed yet; it goes.
  for (const std::string& kopf : {ganz.substr(0, 10), std::string(40, 'x')}) {
    Bytes_schreiben(journal, kopf);
    EXPECT_EQ(Lesen(), 1000);
    EXPECT_FALSE(fs::exists(journal));
  }
  // A section whose bytes were spoilt counts as unfinished.
  std::string verdorben = ganz;
  verdorben[erster - 10] ^= 1;
  Bytes_schreiben(journal, verdorben);
  test::Datei_schreiben(datei.string(), Zeilen(1000));
  EXPECT_EQ(Lesen(), 1000);
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
}

// A reader that opened the file for reading plays the journal back through
// a descriptor of its own; one that may not write the file cannot, and then
// reads nothing rather than half a change.
TEST_F(Dateischutz_Test, Ein_Leser_ohne_Schreibrecht_liest_keine_halbe_Aenderung) {
  Abgebrochen([](Satzdatei& d) { return d.einfuegen(0, "halb"); });
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(ordner.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(datei.c_str(), 0644), 0);
    const int r = Im_Kind([&] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 10;
      Satzdatei d;
      if (d.oeffnen(datei.string(), Satzdatei::Modus::Lesen) != 0) return 11;
      int64_t n = 0;
      return d.anzahl(n) == EA_ZUGRIFF_VERWEIGERT ? 0 : 12;
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(fs::exists(Journalname(datei.string())));
  }
  EXPECT_EQ(Lesen(Satzdatei::Modus::Lesen), 1000);
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
  EXPECT_FALSE(fs::exists(Journalname(datei.string())));
}

// The journal carries the file's group and mode: another member of the
// group can play back what a killed writer left.
TEST_F(Dateischutz_Test, Das_Journal_eines_Gruppenmitglieds_spielt_ein_anderes_zurueck) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  ASSERT_EQ(::chown(ordner.c_str(), 0, 5000), 0);
  ASSERT_EQ(::chmod(ordner.c_str(), 0770), 0);
  ASSERT_EQ(::chown(datei.c_str(), 1111, 5000), 0);
  ASSERT_EQ(::chmod(datei.c_str(), 0660), 0);
  EXPECT_EQ(Als(2222, 5000,
                [&] {
                  return Mitten_in_der_Aenderung_sterben(
                      [](Satzdatei& d) { return d.einfuegen(0, "halb"); });
                }),
            0);
  struct stat j {};
  ASSERT_EQ(::stat(Journalname(datei.string()).c_str(), &j), 0);
  EXPECT_EQ(j.st_gid, 5000u);
  EXPECT_EQ(j.st_mode & 0777, 0660u);
  EXPECT_EQ(Als(1111, 5000, [&] { return Liest_die_alte_Datei(); }), 0);
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
  struct stat st {};
  ASSERT_EQ(::stat(datei.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1111u);
  EXPECT_EQ(st.st_gid, 5000u);
}

// The owner of a file need not belong to its group: her journal then keeps
// her own group, and no group-write bit that would let that group, which
// may not write the file, write the journal. A member of the file's group
// trusts it and plays it back.
TEST_F(Dateischutz_Test, Das_Journal_der_Besitzerin_ausserhalb_der_Gruppe_gilt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  ASSERT_EQ(::chown(ordner.c_str(), 0, 5000), 0);
  ASSERT_EQ(::chmod(ordner.c_str(), 0777), 0);
  ASSERT_EQ(::chown(datei.c_str(), 1111, 5000), 0);
  ASSERT_EQ(::chmod(datei.c_str(), 0664), 0);
  EXPECT_EQ(Als(1111, 1111,
                [&] {
                  return Mitten_in_der_Aenderung_sterben(
                      [](Satzdatei& d) { return d.einfuegen(0, "halb"); });
                }),
            0);
  struct stat j {};
  ASSERT_EQ(::stat(Journalname(datei.string()).c_str(), &j), 0);
  EXPECT_EQ(j.st_gid, 1111u);
  EXPECT_EQ(j.st_mode & 0777, 0644u);
  EXPECT_EQ(Als(2222, 5000, [&] { return Liest_die_alte_Datei(); }), 0);
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
}

// A lock held by another program is waited for, at most Sperrfrist_ms; the
// hook runs meanwhile and can end the wait. Either way the access fails and
// nothing changes.
TEST_F(Dateischutz_Test, Auf_eine_Sperre_wird_begrenzt_gewartet) {
  auto h = std::make_unique<test::Fremde_Sperre>(datei.string());
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
  Sperrfrist_ms = 300;
  int aufrufe = 0;
  Sperrwarten_setzen([&] {
    ++aufrufe;
    return true;
  });
  int64_t n = 0;
  EXPECT_EQ(d.anzahl(n), EA_GESPERRT);
  EXPECT_EQ(Saetze_aendern(d, {{0, 0, {"neu"}}}), EA_GESPERRT);
  EXPECT_GT(aufrufe, 2);
  // The hook ends a long wait at once.
  Sperrfrist_ms = 600000;
  aufrufe = 0;
  Sperrwarten_setzen([&] { return ++aufrufe < 3; });
  EXPECT_EQ(d.sperren(Sperrart::Lesen), EA_GESPERRT);
  EXPECT_EQ(aufrufe, 3);
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
  // Freed during the wait, it is taken.
  aufrufe = 0;
  Sperrwarten_setzen([&] {
    if (++aufrufe == 5) h->freigeben();
    return true;
  });
  EXPECT_EQ(Saetze_aendern(d, {{0, 0, {"neu"}}}), 0);
  EXPECT_EQ(d.lesen_pruefen(0), "neu");
  // A reader waits for a writer but not for another reader.
  h = std::make_unique<test::Fremde_Sperre>(datei.string(), LOCK_SH);
  Sperrfrist_ms = 0;
  EXPECT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(d.aenderung_beginnen(), EA_GESPERRT);
}

// A change that waits for its lock goes next: a reader that comes after it
// waits behind it, at most Sperrfrist_ms, though it could share the file
// with the reader already in (also on a descriptor opened for reading
// only); once that reader lets go the change runs, and then the next reader.
TEST_F(Dateischutz_Test, Eine_wartende_Aenderung_geht_vor) {
  auto drin = std::make_unique<test::Fremde_Sperre>(datei.string(), LOCK_SH);
  std::atomic<bool> wartet{false};
  Sperrwarten_setzen([&] {
    wartet = true;
    return true;
  });
  int aenderung = -1;
  std::thread schreiber([&] {
    Satzdatei d;
    if (d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben) == 0)
      aenderung = Saetze_aendern(d, {{0, 0, {"neu"}}});
  });
  while (!wartet) std::this_thread::yield();
  // The writer took its deadline before it began to wait.
  Sperrfrist_ms = 200;
  Satzdatei leser;
  ASSERT_EQ(leser.oeffnen(datei.string(), Satzdatei::Modus::Lesen), 0);
  int64_t n = 0;
  EXPECT_EQ(leser.anzahl(n), EA_GESPERRT);
  EXPECT_EQ(aenderung, -1);
  drin->freigeben();
  schreiber.join();
  EXPECT_EQ(aenderung, 0);
  EXPECT_EQ(leser.anzahl(n), 0);
  EXPECT_EQ(n, 1001);
  EXPECT_EQ(leser.lesen_pruefen(0), "neu");
}

// Locks nest; a held read lock is not raised to a write lock.
TEST_F(Dateischutz_Test, Sperren_verschachteln_sich) {
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
  {
    Dateisperre lesen(d, Sperrart::Lesen);
    ASSERT_EQ(lesen.fehler(), 0);
    EXPECT_EQ(d.aenderung_beginnen(), EA_UNGUELTIG);
    Dateisperre noch(d, Sperrart::Lesen);
    EXPECT_EQ(noch.fehler(), 0);
  }
  EXPECT_EQ(d.gesperrt(), Sperrart::Keine);
  {
    Dateiaenderung aussen(d);
    ASSERT_EQ(aussen.fehler(), 0);
    ASSERT_EQ(d.schreiben(0, "aussen"), 0);
    {
      // A failed inner change rolls back everything; the outer one fails.
      Dateiaenderung innen(d);
      ASSERT_EQ(innen.fehler(), 0);
      ASSERT_EQ(d.schreiben(1, "innen"), 0);
      EXPECT_EQ(innen.abschliessen(EA_SCHREIBFEHLER), EA_SCHREIBFEHLER);
    }
    EXPECT_NE(d.schreiben(2, "danach"), 0);
    EXPECT_NE(aussen.abschliessen(), 0);
  }
  EXPECT_EQ(d.gesperrt(), Sperrart::Keine);
  EXPECT_TRUE(Dateiinhalt(datei) == alt);
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
}

// Another program put a new file under the name (or took the name away):
// the next access works on the file that has the name now, or fails, and
// never on the file that lost it.
TEST_F(Dateischutz_Test, Die_Datei_unter_dem_Namen_gilt) {
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
  const fs::path anders = ordner / "anders.wbp";
  test::Datei_schreiben(anders.string(), Zeilen(7, "N "));
  fs::rename(anders, datei);
  EXPECT_EQ(Saetze_aendern(d, {{7, 0, {"dazu"}}}), 0);
  EXPECT_EQ(test::Dateiinhalt(datei).size(), 8u * 84);
  EXPECT_EQ(d.lesen_pruefen(0), "N 0");
  fs::remove(datei);
  int64_t n = 0;
  EXPECT_EQ(d.anzahl(n), EA_DATEI_FEHLT);
  EXPECT_EQ(Saetze_aendern(d, {{0, 0, {"weg"}}}), EA_DATEI_FEHLT);
  EXPECT_FALSE(fs::exists(datei));
}

// ".NAME-neu" that nobody holds is what a killed writer left: the next lock
// of NAME removes it. One that a writer holds stays.
TEST_F(Dateischutz_Test, Ein_Ersatzrest_geht_beim_naechsten_Zugriff) {
  const std::string rest = Ersatzname(datei.string());
  EXPECT_EQ(fs::path(rest).filename(), ".D.WBP-neu");
  Bytes_schreiben(rest, "halb");
  test::Fremde_Sperre h(rest);
  EXPECT_EQ(Lesen(), 1000);
  EXPECT_TRUE(fs::exists(rest));
  h.freigeben();
  EXPECT_EQ(Lesen(), 1000);
  EXPECT_FALSE(fs::exists(rest));
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
}

// A file with a second name, or one a new file could not carry the owner
// of, is written anew in place under the journal: the same file, owner,
// mode and names; killed midway, the next access finds the old file.
TEST_F(Dateischutz_Test, Eine_ganze_Datei_an_Ort_und_Stelle) {
  const fs::path zweiter = ordner / "zweiter.wbp";
  ASSERT_EQ(::link(datei.c_str(), zweiter.c_str()), 0);
  struct stat vorher {};
  ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);
  const std::string neu(3000, 'n');
  {
    Ersatzdatei e;
    ASSERT_EQ(e.beginnen(zweiter.string()), 0);
    EXPECT_TRUE(e.an_ort());
    ASSERT_EQ(e.schreiben(neu.data(), 1000), 0);
    ASSERT_EQ(e.schreiben(neu.data() + 1000, 2000), 0);
    ASSERT_EQ(e.abschliessen(), 0);
  }
  EXPECT_TRUE(Dateiinhalt(datei) == neu);
  EXPECT_TRUE(Dateiinhalt(zweiter) == neu);
  struct stat nachher {};
  ASSERT_EQ(::stat(datei.c_str(), &nachher), 0);
  EXPECT_EQ(nachher.st_ino, vorher.st_ino);
  EXPECT_EQ(nachher.st_nlink, 2u);
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"D.WBP", "zweiter.wbp"}));
  // Killed midway.
  EXPECT_EQ(Im_Kind([&] {
              Ersatzdatei e;
              if (e.beginnen(datei.string()) != 0 || !e.an_ort()) return 1;
              if (e.schreiben(alt.data(), 500) != 0) return 2;
              ::_exit(0);
            }),
            0);
  EXPECT_TRUE(fs::exists(Journalname(datei.string())));
  EXPECT_EQ(Lesen(), static_cast<int64_t>(neu.size() / 84));
  EXPECT_TRUE(Dateiinhalt(zweiter) == neu);
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"D.WBP", "zweiter.wbp"}));
}

// The replacement name holds what cannot be removed (a folder), put there
// before the write began or while it ran: the new content goes into the
// file in place, the same file, and the folder stays.
TEST_F(Dateischutz_Test, Ein_belegter_Ersatzname_schreibt_an_Ort_und_Stelle) {
  const std::string belegt = Ersatzname(datei.string());
  for (const bool vorher_belegt : {true, false}) {
    SCOPED_TRACE(vorher_belegt ? "before" : "meanwhile");
    Bytes_schreiben(datei, alt);
    struct stat vorher {};
    ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);
    const std::string neu(3000, 'n');
    if (vorher_belegt) fs::create_directory(belegt);
    Ersatzdatei e;
    ASSERT_EQ(e.beginnen(datei.string()), 0);
    EXPECT_EQ(e.an_ort(), vorher_belegt);
    if (!vorher_belegt) fs::create_directory(belegt);
    ASSERT_EQ(e.schreiben(neu.data(), neu.size()), 0);
    EXPECT_EQ(e.abschliessen(), 0);
    EXPECT_TRUE(Dateiinhalt(datei) == neu);
    struct stat nachher {};
    ASSERT_EQ(::stat(datei.c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_ino, vorher.st_ino);
    EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"D.WBP", ".D.WBP-neu"}));
    fs::remove(belegt);
  }
}

// The file was deleted after its writer died: the journal beside the name
// belongs to no file. A file made anew under the name must not take it.
TEST_F(Dateischutz_Test, Ein_Journal_ohne_Datei_gilt_nicht_fuer_eine_neue) {
  struct Fall {
    const char* titel;
    std::function<int()> neu_machen;
  };
  const Fall faelle[] = {
      {"angelegt",
       [&] {
         Satzdatei d;
         if (int r = d.anlegen(datei.string())) return r;
         return d.anhaengen({"neu"});
       }},
      {"ganz geschrieben",
       [&] {
         Ersatzdatei e;
         if (int r = e.beginnen(datei.string())) return r;
         if (int r = e.satz_schreiben("neu")) return r;
         return e.abschliessen();
       }},
      {"ohne Ersetzen",
       [&] {
         Ersatzdatei e;
         if (int r = e.neu_beginnen(datei.string())) return r;
         if (int r = e.satz_schreiben("neu")) return r;
         return e.abschliessen_ohne_ersetzen();
       }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    test::Datei_schreiben(datei.string(), Zeilen(1000));
    Abgebrochen([](Satzdatei& d) { return d.kuerzen(0); });
    ASSERT_TRUE(fs::exists(Journalname(datei.string())));
    fs::remove(datei);
    ASSERT_EQ(f.neu_machen(), 0);
    EXPECT_EQ(Lesen(), 1);
    EXPECT_EQ(Dateiinhalt(datei).substr(0, 4), std::string("\x03neu", 4));
    EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
  }
}

// Names that leave no room for ".NAME-journal" and ".NAME-neu": the
// journal and replacement names keep within the 255 bytes a name may have,
// stay apart for names that differ only in their ends, never cut a UTF-8
// character, and are the same each time; a short name keeps its plain form.
TEST_F(Dateischutz_Test, Journalnamen_langer_Dateinamen_bleiben_in_der_Grenze) {
  const std::string kurz = (ordner / "D.WBP").string();
  EXPECT_EQ(Journalname(kurz), (ordner / ".D.WBP-journal").string());
  EXPECT_EQ(Ersatzname(kurz), (ordner / ".D.WBP-neu").string());
  std::set<std::string> namen;
  for (size_t laenge = 240; laenge <= 255; ++laenge)
    for (const std::string& stamm : {std::string(laenge - 4, 'a'),
                                     std::string(laenge - 5, 'a') + "b",
                                     // two-byte characters, the cut lands in one of them
                                     std::string(laenge % 2 ? 1 : 2, 'x') +
                                         [&] {
                                           std::string u;
                                           while (u.size() + 2 <= laenge - 6) u += "\xC3\xA4";
                                           return u;
                                         }()}) {
      const fs::path datei = ordner / (stamm + ".WBP");
      SCOPED_TRACE(datei.filename().string().size());
      for (const std::string& n : {Journalname(datei.string()), Ersatzname(datei.string())}) {
        const std::string name = fs::path(n).filename().string();
        EXPECT_EQ(fs::path(n).parent_path(), ordner);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name[0], '.');
        EXPECT_EQ(name.compare(1, 10, stamm, 0, 10), 0);
        for (size_t i = 0; i + 1 < name.size(); ++i)
          if ((static_cast<unsigned char>(name[i]) & 0xE0) == 0xC0) {
            EXPECT_EQ(static_cast<unsigned char>(name[i + 1]) & 0xC0, 0x80) << i;
          }
        EXPECT_TRUE(namen.insert(name).second) << name;
        // A file can be made under it.
        Bytes_schreiben(n, "x");
        EXPECT_TRUE(fs::exists(n));
        fs::remove(n);
      }
      EXPECT_EQ(Journalname(datei.string()), Journalname(datei.string()));
    }
}
