// What lies beside a file under its journal's name, put there by someone
// else, left for another file, or left where it cannot be removed: only a
// journal that the file's writers made for this file is played back, and no
// access waits past the lock's time for it. Other users are other processes
// (setpriv), so the runner runs as a process of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gemeinsam/journal.h"
#include "gemeinsam/lauf_prozess.h"
#include "store/dateischutz.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

constexpr unsigned Besitzer = 1111, Mitglied = 2222, Fremder = 3333, Gruppe = 5000;
constexpr int Datenzeilen = 200;
constexpr uint64_t Laenge = uint64_t{Datenzeilen} * Satzgroesse;
// No access may take longer than the lock's time (10 s); one that hangs is
// killed after this and fails the test.
constexpr auto Frist = std::chrono::seconds(20);

// Old content of record 2, and of record 3, as a journal saves it.
const Journalabschnitt Gehackt{Satzgroesse, Satzbytes(Auffuellen("K GEHACKT", 82))};
const Journalabschnitt Zweiter{2 * Satzgroesse, Satzbytes(Auffuellen("K ZWEITER", 82))};

std::string Mit(std::string bytes, const Journalabschnitt& a) {
  bytes.replace(a.von, a.alt.size(), a.alt);
  return bytes;
}

// The file's bytes; only its length where it grew far past its records
// (a sparse file of a terabyte is not read).
std::string Inhalt(const fs::path& datei) {
  const uintmax_t n = fs::file_size(datei);
  return n > (uintmax_t{1} << 24) ? "<" + std::to_string(n) + " bytes>" : Dateiinhalt(datei);
}

fs::path Journal_von(const fs::path& datei) {
  return datei.parent_path() / ("." + datei.filename().string() + "-journal");
}

// The journal that a writer leaves when it is killed in the middle of its
// change: it begins the change while the file holds `vorher` (made
// `laenge` bytes long where given), saves the byte ranges `bereiche`, and
// dies; the file then gets `nachher` in place, the same inode. Returns the
// journal's bytes; the journal itself goes.
std::string Hinterlassen(const fs::path& datei, const std::string& vorher,
                         const std::vector<std::pair<uint64_t, uint64_t>>& bereiche,
                         const std::string& nachher, uint64_t laenge = 0) {
  Bytes_schreiben(datei, vorher);
  if (laenge != 0) fs::resize_file(datei, laenge);
  const pid_t kind = ::fork();
  if (kind == 0) {
    Geschuetzte_Datei d;
    if (d.oeffnen(datei.string(), true) != 0 || d.aenderung_beginnen() != 0) ::_exit(1);
    for (const auto& [von, bis] : bereiche)
      if (d.vormerken(von, bis) != 0) ::_exit(2);
    ::_exit(0);  // with the change open
  }
  int status = -1;
  EXPECT_EQ(::waitpid(kind, &status, 0), kind);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Bytes_schreiben(datei, nachher);
  const std::string journal = Dateiinhalt(Journal_von(datei));
  EXPECT_FALSE(journal.empty());
  fs::remove(Journal_von(datei));
  return journal;
}

// The length of a journal's head: what is not its `abschnitte` sections of
// one record each.
size_t Kopflaenge(const std::string& journal, size_t abschnitte) {
  return journal.size() - abschnitte * (Abschnittskopfgroesse + Satzgroesse);
}

std::string Gekippt(std::string bytes, size_t stelle) {
  bytes[stelle] ^= 1;
  return bytes;
}

class Fremdes_Journal : public Prozess_Test {
 protected:
  void SetUp() override {
    Prozess_Test::SetUp();
    fs::permissions(basis, fs::perms(0755));
  }

  // A folder open to all with the sticky bit (as /tmp), daten.WBP of
  // 1111:5000 in `modus`, and the knowledge bases LESER.WBP (shows the
  // record count as its goal) and ANHAENGEN.WBP (W 1025).
  fs::path Sticky_Ordner(const std::string& name, mode_t modus) {
    const fs::path ordner = basis / name;
    fs::create_directory(ordner);
    Zaehlende_wissensbasis(ordner / "LESER.WBP");
    Aufgabenwissensbasis(ordner / "ANHAENGEN.WBP", W_Aufgabe("= (\xBB)", 1025, "K$angehaengt"));
    const fs::path datei = ordner / "daten.WBP";
    Bytes_schreiben(datei, Datensaetze(Datenzeilen, "Kunde "));
    EXPECT_EQ(::chown(datei.c_str(), Besitzer, Gruppe), 0);
    EXPECT_EQ(::chmod(datei.c_str(), modus), 0);
    EXPECT_EQ(::chmod(ordner.c_str(), 01777), 0);
    return ordner;
  }

  // A run of `wissensbasis` in `ordner` as `uid` (root: 0; all but the
  // stranger in group 5000), which must end within the lock's time.
  Ende Als(unsigned uid, const fs::path& ordner, const std::string& wissensbasis) {
    Laufart art;
    if (uid != 0) art.vorher = Als_Nutzer(uid, std::to_string(uid == Fremder ? uid : Gruppe));
    const auto anfang = Uhr::now();
    const Ende e = Abwarten(Lauf_starten(ordner, (ordner / wissensbasis).string(), protokolle, art),
                            protokolle, Frist);
    EXPECT_LT(Uhr::now() - anfang, std::chrono::seconds(10)) << "longer than the lock's time";
    return e;
  }
};

void Besitz_geben(const fs::path& p, unsigned uid, mode_t modus) {
  const gid_t gid = uid == Mitglied ? Gruppe : uid;
  EXPECT_EQ(::lchown(p.c_str(), uid, gid), 0) << p;
  struct stat st {};
  if (::lstat(p.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    EXPECT_EQ(::chmod(p.c_str(), modus), 0);
  }
}

// What lies under the journal's name of daten.WBP (1111:5000 0664, 200
// records) in a sticky folder, against four accessors: its owner reading,
// a member of its group appending a line, root reading, and a user who may
// read the file but not write it. A journal that the file's writers made
// for it is played back (as far as its sections are whole), and whoever
// may not write the file cannot read it then; anything else is no journal:
// the file is read as it is, and a change that cannot remove the entry
// fails with error 20. No access takes longer than the lock's time.
TEST_F(Fremdes_Journal, OnlyAJournalOfTheFilesWritersIsPlayedBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  struct Fall {
    const char* name;
    unsigned ersteller;
    bool gilt;            // played back
    bool mitglied_raeumt;  // the group member may remove it
    // Makes the entry `journal` beside `datei` (as root).
    std::function<void(const fs::path& datei, const fs::path& journal)> machen;
    mode_t modus = 0664;
    // In a set-group-id folder of the file's group, which gives the entry
    // that group whoever makes it.
    bool gruppenordner = false;
  };
  const std::string alt = Datensaetze(Datenzeilen, "Kunde ");
  const std::string gespielt = Mit(alt, Gehackt);
  auto bytes = [](std::function<std::string(const fs::path&)> inhalt) {
    return [inhalt](const fs::path& datei, const fs::path& journal) {
      const std::string j = inhalt(datei);
      Bytes_schreiben(journal, j);
    };
  };
  // A writer's journal of record 2.
  auto einer = [&](const fs::path& d) { return Hinterlassen(d, gespielt, {{84, 168}}, alt); };
  // One of records 2 and 3, each a section of its own.
  auto beide = [&](const fs::path& d) {
    return Hinterlassen(d, Mit(gespielt, Zweiter), {{84, 168}, {168, 252}}, alt);
  };
  auto zweiter_kopf = [](const std::string& j) {
    return Kopflaenge(j, 2) + Abschnittskopfgroesse + Satzgroesse;
  };
  const Fall faelle[] = {
      {"a journal of a group member", Mitglied, true, true, bytes(einer)},
      {"cut inside a section", Mitglied, true, true,
       bytes([&](const fs::path& d) {
         const std::string j = beide(d);
         return j.substr(0, zweiter_kopf(j) + Abschnittskopfgroesse + 40);
       })},
      {"cut inside a section's check sum", Mitglied, true, true,
       bytes([&](const fs::path& d) {
         const std::string j = beide(d);
         return j.substr(0, zweiter_kopf(j) + 20);
       })},
      {"a wrong check sum of a section", Mitglied, true, true,
       bytes([&](const fs::path& d) {
         const std::string j = beide(d);
         return Gekippt(j, zweiter_kopf(j) + Abschnittskopfgroesse + 5);
       })},
      {"empty", Mitglied, false, true, bytes([](const fs::path&) { return std::string(); })},
      {"cut inside the head", Mitglied, false, true,
       bytes([&](const fs::path& d) { return beide(d).substr(0, 20); })},
      {"cut inside the head's check sum", Mitglied, false, true,
       bytes([&](const fs::path& d) {
         const std::string j = beide(d);
         return j.substr(0, Kopflaenge(j, 2) - 4);
       })},
      {"a wrong check sum of the head", Mitglied, false, true,
       bytes([&](const fs::path& d) {
         const std::string j = beide(d);
         return Gekippt(j, Kopflaenge(j, 2) - 5);
       })},
      // No writer makes this one: the journal's layout written by the test.
      {"a section past the old length", Mitglied, false, true,
       bytes([&](const fs::path& d) {
         const std::string j =
             Journalbytes(d, Laenge, {Gehackt, {Laenge - 10, std::string(Satzgroesse, 'x')}});
         EXPECT_EQ(Journalbytes(d, Laenge, {Gehackt}), einer(d)) << "the test's layout";
         return j;
       })},
      {"old length 0", Fremder, false, false,
       bytes([&](const fs::path& d) { return Hinterlassen(d, "", {{0, 0}}, alt); })},
      {"old length 2^40", Mitglied, false, true,
       bytes([&](const fs::path& d) {
         return Hinterlassen(d, gespielt, {{84, 168}}, alt, uint64_t{1} << 40);
       })},
      {"made for another file", Mitglied, false, true,
       bytes([&](const fs::path& d) {
         const fs::path anderes = d.parent_path() / "anderes.WBP";
         const std::string j = Hinterlassen(anderes, gespielt, {{84, 168}}, alt);
         fs::remove(anderes);
         return j;
       })},
      {"made by a user who may not write the file", Fremder, false, false, bytes(einer), 0644},
      {"writable by all", Mitglied, false, true, bytes(einer), 0666},
      {"unreadable", Fremder, false, false, bytes(einer), 0200},
      {"made by a user outside the group in a set-group-id folder", Fremder, false, false,
       bytes(einer), 0664, true},
      {"a folder", Mitglied, false, false,
       [](const fs::path&, const fs::path& j) { fs::create_directory(j); }, 0775},
      {"a FIFO", Mitglied, false, true,
       [](const fs::path&, const fs::path& j) { ASSERT_EQ(::mkfifo(j.c_str(), 0664), 0); }},
      {"a link to a journal of a group member", Mitglied, false, true,
       [&](const fs::path& d, const fs::path& j) {
         const fs::path ziel = d.parent_path() / "ziel";
         Bytes_schreiben(ziel, einer(d));
         Besitz_geben(ziel, Mitglied, 0664);
         fs::create_symlink(ziel, j);
       }},
  };
  const std::string angehaengt = Satzbytes(Auffuellen("K angehaengt", 82));
  int nr = 0;
  for (const Fall& f : faelle) {
    for (const unsigned wer : {Besitzer, Mitglied, 0u, Fremder}) {
      SCOPED_TRACE(std::string(f.name) + ", as " + std::to_string(wer));
      const fs::path ordner = Sticky_Ordner("fall" + std::to_string(++nr), 0664);
      const fs::path datei = ordner / "daten.WBP";
      const fs::path journal = ordner / ".daten.WBP-journal";
      if (f.gruppenordner) {
        ASSERT_EQ(::chown(ordner.c_str(), 0, Gruppe), 0);
        ASSERT_EQ(::chmod(ordner.c_str(), 03777), 0);
      }
      f.machen(datei, journal);
      Besitz_geben(journal, f.ersteller, f.modus);
      if (f.gruppenordner) {
        ASSERT_EQ(::lchown(journal.c_str(), f.ersteller, Gruppe), 0);
      }
      const std::string erwartet = f.gilt ? gespielt : alt;
      if (wer == Mitglied) {
        const Ende e = Als(wer, ordner, "ANHAENGEN.WBP");
        if (f.gilt || f.mitglied_raeumt) {
          EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
          EXPECT_EQ(e.fehler, "");
          EXPECT_TRUE(Inhalt(datei) == erwartet + angehaengt);
        } else {
          EXPECT_NE(e.fehler.find("Zugriff auf Wissensbasis"), std::string::npos) << e.fehler;
          EXPECT_TRUE(Inhalt(datei) == alt);
        }
      } else if (wer == Fremder && f.gilt) {
        // May read the file but not write it: cannot play the journal
        // back, and reads no half change.
        const Ende e = Als(wer, ordner, "LESER.WBP");
        EXPECT_NE(e.fehler.find("Zugriff auf Wissensbasis"), std::string::npos) << e.fehler;
        EXPECT_TRUE(Inhalt(datei) == alt);
      } else {
        const Ende e = Als(wer, ordner, "LESER.WBP");
        EXPECT_EQ(e.aus, Anzahl_ausgabe(erwartet)) << e.fehler;
        EXPECT_EQ(e.fehler, "");
        EXPECT_TRUE(Inhalt(datei) == erwartet);
      }
    }
  }
}

// A half change: record 1 deleted (W 1030) and the rest moved up, but the
// file not yet cut; the journal beside it, made by `uid` (group 5000 for a
// group member) with the mode a writer gives it.
std::string Halb_geloescht(const fs::path& datei, unsigned uid, mode_t modus) {
  const std::string alt = Dateiinhalt(datei);
  const std::string halb = alt.substr(Satzgroesse) + alt.substr(alt.size() - Satzgroesse);
  Bytes_schreiben(Journal_von(datei), Hinterlassen(datei, alt, {{0, alt.size()}}, halb));
  Besitz_geben(Journal_von(datei), uid, modus);
  return alt;
}

// A killed change's journal that the next accessor may play back but not
// remove (a sticky folder and another user's journal, a folder that took
// its write access away) is ended another way: the access ends within the
// lock's time with the old file, also when the file is the knowledge base
// that the runner loads, and the next change goes through.
TEST_F(Fremdes_Journal, AJournalThatCannotBeRemovedIsEndedOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  struct Fall {
    const char* name;
    unsigned schreiber;  // whose change was killed
    mode_t datei_modus, journal_modus, ordner_modus;
    unsigned ordner_besitzer;
  };
  const Fall faelle[] = {
      {"a group member's journal in a sticky folder", Mitglied, 0664, 0664, 01777, 0},
      {"root's journal in root's folder", 0, 0666, 0666, 0755, 0},
      {"her own journal in her folder made read-only", Besitzer, 0644, 0644, 0555, Besitzer},
  };
  int nr = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const fs::path ordner = Sticky_Ordner("fall" + std::to_string(++nr), f.datei_modus);
    Wissensbasis(ordner / "LAUF.WBP", {"J +X . eins"});
    // The knowledge base itself, changed by the same kind of kill.
    const fs::path wb = ordner / "LAUF.WBP";
    ASSERT_EQ(::chown(wb.c_str(), Besitzer, Gruppe), 0);
    ASSERT_EQ(::chmod(wb.c_str(), f.datei_modus), 0);
    const std::string alt = Halb_geloescht(ordner / "daten.WBP", f.schreiber, f.journal_modus);
    const std::string wb_alt = Halb_geloescht(wb, f.schreiber, f.journal_modus);
    ASSERT_EQ(::chown(ordner.c_str(), f.ordner_besitzer, f.ordner_besitzer), 0);
    ASSERT_EQ(::chmod(ordner.c_str(), f.ordner_modus), 0);

    const Ende l = Als(Besitzer, ordner, "LESER.WBP");
    EXPECT_EQ(l.aus, Anzahl_ausgabe(alt)) << l.fehler;
    EXPECT_EQ(l.fehler, "");
    EXPECT_TRUE(Inhalt(ordner / "daten.WBP") == alt);
    const Ende w = Als(Besitzer, ordner, "LAUF.WBP");
    EXPECT_EQ(w.aus, "fertig 99\n") << w.fehler;
    EXPECT_TRUE(Dateiinhalt(wb) == wb_alt);
    // Nothing is played back any more, and the changes that follow go
    // through: the owner's takes over what stays under the name.
    const std::string angehaengt = Satzbytes(Auffuellen("K angehaengt", 82));
    const Ende a = Als(Besitzer, ordner, "ANHAENGEN.WBP");
    EXPECT_EQ(a.aus, "fertig 99\n") << a.fehler;
    EXPECT_TRUE(Inhalt(ordner / "daten.WBP") == alt + angehaengt);
    const Ende b = Als(f.schreiber, ordner, "ANHAENGEN.WBP");
    EXPECT_EQ(b.aus, "fertig 99\n") << b.fehler;
    EXPECT_TRUE(Inhalt(ordner / "daten.WBP") == alt + angehaengt + angehaengt);
    EXPECT_EQ(Als(Besitzer, ordner, "LESER.WBP").aus,
              Anzahl_ausgabe(Dateiinhalt(ordner / "daten.WBP")));
  }
}

// A file with a second name in its folder: what lies beside the other name
// is judged as what lies beside its own. A group member's journal there
// that the owner may not remove is played back once and ended; an entry
// that is no journal is passed over. Either way the owner's read ends
// within the lock's time.
TEST_F(Fremdes_Journal, WhatLiesBesideAnotherNameIsJudgedTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  const std::string alt = Datensaetze(Datenzeilen, "Kunde ");
  const std::string gespielt = Mit(alt, Gehackt);
  for (const bool journal : {true, false}) {
    SCOPED_TRACE(journal ? "a journal" : "no journal");
    const fs::path ordner = Sticky_Ordner(journal ? "journal" : "leer", 0664);
    const fs::path datei = ordner / "daten.WBP", zweit = ordner / "zweit.WBP";
    ASSERT_EQ(::link(datei.c_str(), zweit.c_str()), 0);
    Bytes_schreiben(Journal_von(zweit),
                    journal ? Hinterlassen(zweit, gespielt, {{84, 168}}, alt) : std::string());
    Besitz_geben(Journal_von(zweit), Mitglied, 0664);
    const Ende e = Als(Besitzer, ordner, "LESER.WBP");
    EXPECT_EQ(e.aus, Anzahl_ausgabe(alt)) << e.fehler;
    EXPECT_EQ(e.fehler, "");
    EXPECT_TRUE(Inhalt(datei) == (journal ? gespielt : alt));
    EXPECT_EQ(fs::file_size(Journal_von(zweit)), 0u);
  }
}

// A user who may not write the file but may put an entry beside it (a
// sticky folder) makes a journal in the right layout: record 2 "K
// GEHACKT", old length 0, old length 2^40. Neither the owner reading her
// file (0644) nor root reading a read-only one (0444) plays it back.
TEST_F(Fremdes_Journal, AJournalOfSomeoneWhoMayNotWriteTheFileIsNotPlayedBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  const std::string alt = Datensaetze(Datenzeilen, "Kunde ");
  const std::string gespielt = Mit(alt, Gehackt);
  const std::pair<const char*, std::function<std::string(const fs::path&)>> faelle[] = {
      {"K GEHACKT", [&](const fs::path& d) { return Hinterlassen(d, gespielt, {{84, 168}}, alt); }},
      {"old length 0", [&](const fs::path& d) { return Hinterlassen(d, "", {{0, 0}}, alt); }},
      {"old length 2^40", [&](const fs::path& d) {
         return Hinterlassen(d, gespielt, {{84, 168}}, alt, uint64_t{1} << 40);
       }}};
  int nr = 0;
  for (const auto& [name, journal_machen] : faelle) {
    for (const auto& [wer, modus] : {std::pair{Besitzer, 0644u}, std::pair{0u, 0444u}}) {
      SCOPED_TRACE(std::string(name) + ", as " + std::to_string(wer));
      const fs::path ordner = Sticky_Ordner("fall" + std::to_string(++nr), modus);
      const fs::path datei = ordner / "daten.WBP";
      const fs::path journal = ordner / ".daten.WBP-journal";
      Bytes_schreiben(journal, journal_machen(datei));
      // A member of the file's group, which may not write it.
      Besitz_geben(journal, Mitglied, 0644);
      const Ende e = Als(wer, ordner, "LESER.WBP");
      EXPECT_EQ(e.aus, Anzahl_ausgabe(alt)) << e.fehler;
      EXPECT_EQ(e.fehler, "");
      EXPECT_TRUE(Inhalt(datei) == alt);
    }
  }
}

// A journal left by a killed change stays beside the name when another file
// comes under the name: moved there by a run (J "U") or by hand (a backup
// put back with mv). It belongs to the file that had the name and is never
// played onto the one that has it now.
TEST_F(Fremdes_Journal, AJournalIsNeverPlayedOntoAnotherFileUnderItsName) {
  fs::permissions(basis, fs::perms(0700));
  struct Fall {
    const char* name;
    std::function<void(const fs::path& ordner)> hinlegen;
  };
  const Fall faelle[] = {
      {"J +A U +B after the file was moved away",
       [&](const fs::path& ordner) {
         fs::rename(ordner / "daten.WBP", ordner / "bewegt.WBP");
         Wissensbasis(ordner / "BEWEGEN.WBP",
                      {"J +A . andere.WBP", "J +B . daten.WBP", "J +A U +B"});
         const Ende e = Laufen(ordner, (ordner / "BEWEGEN.WBP").string(), protokolle);
         EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
       }},
      {"mv",
       [](const fs::path& ordner) { fs::rename(ordner / "andere.WBP", ordner / "daten.WBP"); }},
  };
  int nr = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const fs::path ordner = basis / ("fall" + std::to_string(++nr));
    fs::create_directory(ordner);
    Zaehlende_wissensbasis(ordner / "LESER.WBP");
    Bytes_schreiben(ordner / "daten.WBP", Datensaetze(1000, "Alt "));
    Halb_geloescht(ordner / "daten.WBP", 0, 0644);
    const std::string andere = Datensaetze(5, "Sicherung ");
    Bytes_schreiben(ordner / "andere.WBP", andere);
    f.hinlegen(ordner);
    const Ende e = Laufen(ordner, (ordner / "LESER.WBP").string(), protokolle);
    EXPECT_EQ(e.aus, "5 99\n") << e.fehler;
    EXPECT_TRUE(Inhalt(ordner / "daten.WBP") == andere);
    EXPECT_FALSE(fs::exists(ordner / ".daten.WBP-journal"));
  }
}

}  // namespace
}  // namespace orvek::test
