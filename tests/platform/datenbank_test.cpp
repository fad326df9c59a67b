// The database service on real SQLite files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "gemeinsam/lauf_prozess.h"
#include "gemeinsam/sqlite_datei.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/plattform.h"

namespace orvek::test {
namespace {

using Werte = std::vector<std::string>;

class Datenbank_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ordner = Neuer_Ordner("orvek_datenbank");
    datei = (ordner / "kunden.db").string();
    Kundendatei(datei);
  }
  void TearDown() override { std::filesystem::remove_all(ordner); }

  plattform::Datenbankergebnis Abfrage(const std::string& sql, bool zeilen = true,
                                       size_t hoechstens = 1000) {
    return plattform::Sqlite_datenbank().Ausfuehren(datei, sql, zeilen, hoechstens);
  }

  std::filesystem::path ordner;
  std::string datei;
};

TEST_F(Datenbank_Test, SelectGivesEveryValueAsText) {
  const auto e = Abfrage("SELECT name, ort, umsatz, nr FROM kunden ORDER BY nr");
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.spalten, 4);
  // Texts in CP1252, NULL as "", reals and integers as SQLite writes them.
  EXPECT_EQ(e.werte, (Werte{"M\xFCller", "K\xF6ln", "12.5", "1",  //
                            "Meier", "", "12.0", "2",             //
                            "Schmidt", "Bonn", "", "3"}));
}

TEST_F(Datenbank_Test, SqlTextIsCp1252AndBlobsKeepTheirBytes) {
  Sqlite_ausfuehren(datei, "CREATE TABLE b (x BLOB); INSERT INTO b VALUES (x'41004200FC');");
  auto e = Abfrage("SELECT nr FROM kunden WHERE name = 'M\xFCller'");
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.werte, Werte{"1"});
  e = Abfrage("SELECT x FROM b");
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.werte, Werte{"A B \xFC"});
  // A text holding NUL bytes: blanks there too.
  e = Abfrage("SELECT CAST(x'41004200' AS TEXT)");
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.werte, Werte{"A B "});
}

TEST_F(Datenbank_Test, SelectWithoutMatchGivesColumnsAndNoRows) {
  const auto e = Abfrage("select name, nr from kunden where nr > 10");
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.spalten, 2);
  EXPECT_TRUE(e.werte.empty());
}

TEST_F(Datenbank_Test, StatementWithoutRowsChangesTheFile) {
  const auto e = Abfrage("UPDATE kunden SET ort = 'D\xFCren' WHERE nr = 2", false);
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(e.spalten, 0);
  EXPECT_TRUE(e.werte.empty());
  EXPECT_EQ(Sqlite_spalte(datei, "SELECT ort FROM kunden WHERE nr = 2"), Werte{"D\xC3\xBCren"});
}

TEST_F(Datenbank_Test, OnlyOneStatementRuns) {
  // A second statement is refused before the first one runs; blanks,
  // comments and semicolons after one statement are not a second.
  struct Fall {
    const char* sql;
    bool ok;
  } faelle[] = {
      {"DELETE FROM kunden WHERE nr = 1; DELETE FROM kunden WHERE nr = 2", false},
      {"DELETE FROM kunden WHERE nr = 1;DROP TABLE kunden;", false},
      {"DELETE FROM kunden WHERE nr = 1; kaputt", false},
      {"UPDATE kunden SET nr = nr ;  -- fertig\n ;  ", true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.sql);
    const auto e = Abfrage(f.sql, false);
    EXPECT_EQ(e.ok, f.ok) << e.fehler;
    EXPECT_EQ(Sqlite_spalte(datei, "SELECT count(*) FROM kunden"), Werte{"3"});
  }
}

// SQLite stops reading at a NUL byte: the text before it alone must not run
// (here it would delete every row).
TEST_F(Datenbank_Test, NulInTheTextIsRefusedUnrun) {
  using namespace std::string_literals;
  for (const std::string& sql : {"DELETE FROM kunden\0 WHERE nr = 1"s, "\0DELETE FROM kunden"s,
                                 "DELETE FROM kunden WHERE nr = 1;\0DELETE FROM kunden"s}) {
    SCOPED_TRACE(sql.size());
    EXPECT_FALSE(Abfrage(sql, false).ok);
    EXPECT_EQ(Sqlite_spalte(datei, "SELECT count(*) FROM kunden"), Werte{"3"});
  }
}

TEST_F(Datenbank_Test, RowStatementWithoutColumnsIsRefusedUnrun) {
  const auto e = Abfrage("SAVEPOINT s", true);
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(e.spalten, 0);
  // Run as a statement without rows, it is accepted.
  EXPECT_TRUE(Abfrage("SAVEPOINT s", false).ok);
}

TEST_F(Datenbank_Test, OnlyExistingFilesByAbsoluteNameAreOpened) {
  const std::string fehlt = (ordner / "fehlt.db").string();
  const std::string kein_sqlite = (ordner / "text.db").string();
  Datei_schreiben(kein_sqlite, {"K keine Datenbank"});
  for (const std::string& name :
       {fehlt, std::string(), std::string(":memory:"), std::string("kunden.db"), "file:" + datei,
        ordner.string(), kein_sqlite}) {
    SCOPED_TRACE(name);
    const auto e =
        plattform::Sqlite_datenbank().Ausfuehren(name, "SELECT nr FROM kunden", true, 10);
    EXPECT_FALSE(e.ok);
  }
  EXPECT_FALSE(std::filesystem::exists(fehlt));
  EXPECT_FALSE(std::filesystem::exists("kunden.db"));
}

TEST_F(Datenbank_Test, FailingStatementIsAnError) {
  for (const char* sql : {"SELECT * FROM gibtsnicht", "SELEKT 1", "", "  -- nur Kommentar",
                          "INSERT INTO kunden (nr) VALUES ('x', 'y')"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(Abfrage(sql, sql[0] == 'S').ok);
  }
}

TEST_F(Datenbank_Test, MoreValuesThanAskedForAreNotRead) {
  auto e = Abfrage("SELECT name, nr FROM kunden", true, 6);
  EXPECT_TRUE(e.ok);
  EXPECT_EQ(e.werte.size(), 6u);
  e = Abfrage("SELECT name, nr FROM kunden", true, 5);
  EXPECT_FALSE(e.ok);
  EXPECT_TRUE(e.zu_gross);
  EXPECT_TRUE(e.werte.empty());
}

// Values whose text is more than the room could hold are counted, not
// copied: a table of large values must not fill the memory first.
TEST_F(Datenbank_Test, TextBeyondTheRoomIsCountedNotCopied) {
  Sqlite_ausfuehren(datei,
                    "CREATE TABLE lang AS WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL "
                    "SELECT i + 1 FROM z WHERE i < 10) SELECT i, printf('%01000d', i) AS t FROM z");
  auto e = Abfrage("SELECT i, t FROM lang", true, 20);
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_TRUE(e.abgeschnitten);
  EXPECT_EQ(e.zeilen, 10u);
  ASSERT_EQ(e.werte.size(), 2u);
  EXPECT_EQ(e.werte[0], "1");
  EXPECT_EQ(e.werte[1], std::string(999, '0') + "1");
  // Room enough: every row copied.
  e = Abfrage("SELECT i, t FROM lang", true, 1000);
  ASSERT_TRUE(e.ok) << e.fehler;
  EXPECT_FALSE(e.abgeschnitten);
  EXPECT_EQ(e.zeilen, 10u);
  EXPECT_EQ(e.werte.size(), 20u);
}

// The side files SQLite makes itself (a journal, a WAL and its index) work
// in every journal mode and are gone once the statement has run.
TEST_F(Datenbank_Test, SideFilesOfEveryJournalModeWorkAndGo) {
  for (const char* modus : {"DELETE", "TRUNCATE", "PERSIST", "WAL", "DELETE"}) {
    SCOPED_TRACE(modus);
    auto e = Abfrage(std::string("PRAGMA journal_mode = ") + modus);
    ASSERT_TRUE(e.ok) << e.fehler;
    e = Abfrage("UPDATE kunden SET nr = nr + 1", false);
    ASSERT_TRUE(e.ok) << e.fehler;
    e = Abfrage("SELECT count(*) FROM kunden");
    ASSERT_TRUE(e.ok) << e.fehler;
    EXPECT_EQ(e.werte, Werte{"3"});
  }
  EXPECT_EQ(Sqlite_spalte(datei, "SELECT min(nr) FROM kunden"), Werte{"6"});
  // PERSIST leaves its journal on purpose until DELETE removes it.
  EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"kunden.db"});
}

TEST_F(Datenbank_Test, WaitsForALockHeldBriefly) {
  sqlite3* andere = nullptr;
  ASSERT_EQ(sqlite3_open(datei.c_str(), &andere), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(andere, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread freigabe([andere] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(andere, "COMMIT", nullptr, nullptr, nullptr);
  });
  const auto e = Abfrage("UPDATE kunden SET nr = nr + 10", false);
  freigabe.join();
  sqlite3_close(andere);
  EXPECT_TRUE(e.ok) << e.fehler;
  EXPECT_EQ(Sqlite_spalte(datei, "SELECT min(nr) FROM kunden"), Werte{"11"});
}

// Two users beside each other in a sticky folder: A (1111) owns the
// database konto.db there (0644, one row 'A'); B (2222), who cannot write
// it, plants names beside it. A's runs query it from a knowledge base of
// hers in that folder; her private folder holds a file of hers.
class Geteilte_Datenbank : public Prozess_Test {
 protected:
  static constexpr unsigned A = 1111, B = 2222;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    Prozess_Test::SetUp();
    std::filesystem::permissions(basis, std::filesystem::perms(0755));
    geteilt = basis / "geteilt";
    privat = basis / "privat";
    std::filesystem::create_directory(geteilt);
    ASSERT_EQ(::chmod(geteilt.c_str(), 01777), 0);
    std::filesystem::create_directory(privat);
    ASSERT_EQ(::chmod(privat.c_str(), 0700), 0);
    Von(privat, A);
    profil = privat / "profil";
    Bytes_schreiben(profil, "export PATH=/usr/bin\n");
    Von(profil, A);
    db = (geteilt / "konto.db").string();
  }

  // The database, in WAL mode when asked; its bytes as they stand.
  void Datenbank_anlegen(bool wal = false) {
    Sqlite_ausfuehren(db, std::string(wal ? "PRAGMA journal_mode = WAL;" : "") +
                              "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('A');");
    ASSERT_EQ(::chmod(db.c_str(), 0644), 0);
    Von(db, A);
    alt = Dateiinhalt(db);
  }

  static void Von(const std::filesystem::path& p, unsigned nutzer) {
    ASSERT_EQ(::lchown(p.c_str(), nutzer, nutzer), 0) << p;
  }

  // A runs `sql` (no blanks but single ones, at most 30 characters) on the
  // database named `name` in the folder; a run that does not end in time
  // fails the test.
  Ende Als_A(const std::string& sql, const std::string& name = "konto.db") {
    std::string text = sql;
    for (char& c : text)
      if (c == ' ') c = '$';
    const std::filesystem::path wb = geteilt / "KB.WBP";
    Wissensbasis(wb, {"J ++DB . " + name, "J ++SQL . " + text, "J ++DB \xC4 ++SQL"});
    Von(wb, A);
    const Ende e = Abwarten(
        Lauf_starten(geteilt, wb.string(), protokolle,
                     {.vorher = Als_Nutzer(A, std::to_string(A))}),
        protokolle, std::chrono::seconds(30));
    std::filesystem::remove(wb);
    return e;
  }

  static bool Sql_gescheitert(const Ende& e) {
    return e.fehler == "[Orvek] Fehler beim ausf\xC3\xBChren der SQL-Anwei\xC3\x9F" "ung\n" &&
           e.aus == "fertig 99\n";
  }

  std::filesystem::path geteilt, privat, profil;
  std::string db, alt;
};

// B's hot journal, made from his own copy: A's query must not play it back
// into her database (it did: the file then held 'B').
TEST_F(Geteilte_Datenbank, AnotherUsersHotJournalIsNotPlayedBack) {
  Datenbank_anlegen();
  const std::string journal =
      Heisses_journal_aus_kopie(db, (basis / "kopie.db").string(), "UPDATE t SET v = 'B'");
  ASSERT_GT(journal.size(), 512u);
  Bytes_schreiben(db + "-journal", journal);
  ASSERT_EQ(::chmod((db + "-journal").c_str(), 0666), 0);
  Von(db + "-journal", B);
  for (const char* sql : {"SELECT v FROM t", "UPDATE t SET v = 'C'"}) {
    SCOPED_TRACE(sql);
    const Ende e = Als_A(sql);
    EXPECT_TRUE(Sql_gescheitert(e)) << e.aus << e.fehler;
    EXPECT_TRUE(Dateiinhalt(db) == alt);
    EXPECT_TRUE(Dateiinhalt(db + "-journal") == journal);
  }
  // Once B's file is gone, the database is A's as before.
  std::filesystem::remove(db + "-journal");
  const Ende e = Als_A("UPDATE t SET v = 'C'");
  EXPECT_EQ(e.fehler, "");
  EXPECT_EQ(Sqlite_spalte(db, "SELECT v FROM t"), std::vector<std::string>{"C"});
}

// A hot journal that one who may write the database left is played back
// as before: its owner's, root's, a member's of its group where that may
// write it (a group given by the folder proves nothing), anyone's where all
// may write it. The folder is a group folder without the sticky bit, so
// that A can remove the journal after playing it back.
TEST_F(Geteilte_Datenbank, AHotJournalOfOneWhoMayWriteIsPlayedBack) {
  constexpr unsigned C = 3333, Gruppe = 5000;
  const struct Fall {
    const char* name;
    unsigned uid, gid;
    mode_t modus, ordner;
    bool gespielt;
  } faelle[] = {
      {"the owner", A, A, 0644, 0777, true},
      {"root", 0, 0, 0644, 0777, true},
      {"a member of the group that may write", C, Gruppe, 0664, 0777, true},
      {"a member of a group that may not write", C, Gruppe, 0644, 0777, false},
      {"the group given by the folder", C, Gruppe, 0664, 02777, false},
      {"anyone where all may write", C, C, 0666, 0777, true},
      {"another user", C, C, 0664, 0777, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(geteilt);
    std::filesystem::create_directory(geteilt);
    ASSERT_EQ(::chown(geteilt.c_str(), 0, Gruppe), 0);
    ASSERT_EQ(::chmod(geteilt.c_str(), f.ordner), 0);
    Datenbank_anlegen();
    ASSERT_EQ(::chown(db.c_str(), A, Gruppe), 0);
    ASSERT_EQ(::chmod(db.c_str(), f.modus), 0);
    Bytes_schreiben(db + "-journal", Heisses_journal_aus_kopie(db, (basis / "kopie.db").string(),
                                                               "UPDATE t SET v = 'B'"));
    ASSERT_EQ(::chown((db + "-journal").c_str(), f.uid, f.gid), 0);
    ASSERT_EQ(::chmod((db + "-journal").c_str(), 0666), 0);
    const Ende e = Als_A("SELECT v FROM t");
    if (f.gespielt) {
      EXPECT_EQ(e.fehler, "");
      EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
      EXPECT_EQ(Sqlite_spalte(db, "SELECT v FROM t"), std::vector<std::string>{"B"});
    } else {
      EXPECT_TRUE(Sql_gescheitert(e)) << e.aus << e.fehler;
      EXPECT_TRUE(Dateiinhalt(db) == alt);
    }
  }
}

// B's WAL beside a database in rollback mode: A's query must not read it,
// nor write its pages into the database when it closes (it did, silently).
TEST_F(Geteilte_Datenbank, AnotherUsersWalIsNotRead) {
  Datenbank_anlegen();
  const std::string wal =
      Wal_aus_kopie(db, (basis / "kopie.db").string(), "UPDATE t SET v = 'B'");
  ASSERT_GT(wal.size(), 32u);
  Bytes_schreiben(db + "-wal", wal);
  ASSERT_EQ(::chmod((db + "-wal").c_str(), 0644), 0);
  Von(db + "-wal", B);
  const Ende e = Als_A("SELECT v FROM t");
  EXPECT_TRUE(Sql_gescheitert(e)) << e.aus << e.fehler;
  EXPECT_TRUE(Dateiinhalt(db) == alt);
  EXPECT_TRUE(Dateiinhalt(db + "-wal") == wal);
}

// A FIFO at the journal's name is refused, not waited on (the query used
// to wait in open() for a writer that never came).
TEST_F(Geteilte_Datenbank, FifoAtTheJournalIsRefusedNotWaitedOn) {
  Datenbank_anlegen();
  ASSERT_EQ(::mkfifo((db + "-journal").c_str(), 0666), 0);
  Von(db + "-journal", B);
  const Ende e = Als_A("SELECT v FROM t");
  EXPECT_TRUE(Sql_gescheitert(e)) << e.aus << e.fehler;
  EXPECT_TRUE(Dateiinhalt(db) == alt);
}

// Names that B plants at each side file's name: none of them is used, nothing
// waits, no byte lands outside the database and its own side files, and a
// statement either runs as it would (where SQLite never looks at the name)
// or fails with the SQL message, the database as it was.
TEST_F(Geteilte_Datenbank, PlantedSideFilesAreNeverUsed) {
  enum Art { Link_auf_eigene, Link_ins_leere, Link_anderer_Fall, Fifo, Ordner, Fremde_Datei };
  const char* const artnamen[] = {"link to her file", "dangling link", "link in another case",
                                  "FIFO",             "folder",        "his regular file"};
  for (const char* endung : {"-journal", "-wal", "-shm"}) {
    const bool wal_modus = std::string(endung) == "-shm";
    for (Art art : {Link_auf_eigene, Link_ins_leere, Link_anderer_Fall, Fifo, Ordner, Fremde_Datei}) {
      for (const char* sql : {"SELECT v FROM t", "UPDATE t SET v = 'C'"}) {
        SCOPED_TRACE(std::string(endung) + ", " + artnamen[art] + ", " + sql);
        std::filesystem::remove_all(geteilt);
        std::filesystem::create_directory(geteilt);
        ASSERT_EQ(::chmod(geteilt.c_str(), 01777), 0);
        std::filesystem::remove(privat / "neu");
        Datenbank_anlegen(wal_modus);
        const std::string name = art == Link_anderer_Fall ? "KONTO.DB" : "konto.db";
        const std::filesystem::path gepflanzt = geteilt / (name + endung);
        std::string fremd;
        switch (art) {
          case Link_auf_eigene:
          case Link_anderer_Fall:
            std::filesystem::create_symlink(profil, gepflanzt);
            break;
          case Link_ins_leere:
            std::filesystem::create_symlink(privat / "neu", gepflanzt);
            break;
          case Fifo:
            ASSERT_EQ(::mkfifo(gepflanzt.c_str(), 0666), 0);
            break;
          case Ordner:
            std::filesystem::create_directory(gepflanzt);
            break;
          case Fremde_Datei:
            fremd = std::string(endung) == "-journal"
                        ? Heisses_journal_aus_kopie(db, (basis / "kopie.db").string(),
                                                    "UPDATE t SET v = 'B'")
                    : std::string(endung) == "-wal"
                        ? Wal_aus_kopie(db, (basis / "kopie.db").string(), "UPDATE t SET v = 'B'")
                        : std::string(32768, 'x');
            Bytes_schreiben(gepflanzt, fremd);
            ASSERT_EQ(::chmod(gepflanzt.c_str(), 0666), 0);
            break;
        }
        Von(gepflanzt, B);

        const Ende e = Als_A(sql, name);
        // SQLite never looks at a name in another case, nor through a
        // dangling link at the WAL of a database in rollback mode, nor at a
        // journal that a query without changes finds missing.
        const bool unbenutzt =
            art == Link_anderer_Fall ||
            (art == Link_ins_leere && std::string(endung) == "-wal") ||
            (art == Link_ins_leere && std::string(endung) == "-journal" && sql[0] == 'S');
        if (unbenutzt) {
          EXPECT_EQ(e.fehler, "");
          EXPECT_EQ(e.aus, "fertig 99\n");
          // SQLite removed its own side files by their names.
          EXPECT_EQ(Eintragsnamen(geteilt),
                    (std::set<std::string>{"konto.db", gepflanzt.filename().string()}));
        } else {
          EXPECT_TRUE(Sql_gescheitert(e)) << e.aus << e.fehler;
          EXPECT_TRUE(Dateiinhalt(db) == alt);
        }
        // Nothing written through a link, nothing made where one points.
        EXPECT_EQ(Dateiinhalt(profil), "export PATH=/usr/bin\n");
        EXPECT_EQ(Eintragsnamen(privat), std::set<std::string>{"profil"});
        struct stat st {};
        ASSERT_EQ(::lstat(gepflanzt.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, B);
        if (art == Fifo) {
          EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        if (art == Ordner) {
          EXPECT_TRUE(std::filesystem::is_empty(gepflanzt));
        }
        if (art == Fremde_Datei) {
          EXPECT_TRUE(Dateiinhalt(gepflanzt) == fremd);
        }
        // Whatever else lies in the folder is A's.
        for (const auto& eintrag : std::filesystem::directory_iterator(geteilt)) {
          if (eintrag.path() == gepflanzt) continue;
          ASSERT_EQ(::lstat(eintrag.path().c_str(), &st), 0);
          EXPECT_EQ(st.st_uid, A) << eintrag.path();
          EXPECT_TRUE(S_ISREG(st.st_mode)) << eintrag.path();
        }
      }
    }
  }
}

TEST(Datenbankdienst, EveryPlatformHasTheSqliteService) {
  plattform::Standarddienste();
  EXPECT_EQ(&plattform::datenbank(), &plattform::Sqlite_datenbank());
}

}  // namespace
}  // namespace orvek::test
