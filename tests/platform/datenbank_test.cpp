// The database service on real SQLite files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

TEST(Datenbankdienst, EveryPlatformHasTheSqliteService) {
  plattform::Standarddienste();
  EXPECT_EQ(&plattform::datenbank(), &plattform::Sqlite_datenbank());
}

}  // namespace
}  // namespace orvek::test
