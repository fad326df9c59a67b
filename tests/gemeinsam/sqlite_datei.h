#pragma once
// SQLite database files for tests, made and read through the C API.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"

namespace orvek::test {

// Runs the statements (UTF-8) on a new or existing file.
inline void Sqlite_ausfuehren(const std::string& pfad, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(pfad.c_str(), &db), SQLITE_OK);
  char* fehler = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &fehler);
  const std::string text = fehler ? fehler : "";
  sqlite3_free(fehler);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The first column of every row of a query (UTF-8; NULL as "<NULL>").
inline std::vector<std::string> Sqlite_spalte(const std::string& pfad, const std::string& sql) {
  std::vector<std::string> r;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(pfad.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
  while (s && sqlite3_step(s) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    r.push_back(t ? t : "<NULL>");
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return r;
}

// The customer table of the tests: a name with an umlaut, a NULL, numbers.
inline void Kundendatei(const std::string& pfad) {
  Sqlite_ausfuehren(pfad,
                    "CREATE TABLE kunden (name TEXT, ort TEXT, umsatz REAL, nr INTEGER);"
                    "INSERT INTO kunden VALUES ('M\xC3\xBCller', 'K\xC3\xB6ln', 12.5, 1);"
                    "INSERT INTO kunden VALUES ('Meier', NULL, 12, 2);"
                    "INSERT INTO kunden VALUES ('Schmidt', 'Bonn', NULL, 3);");
}

// Side files as another user makes them from his own copy of `datenbank`
// (the copy lies beside `kopie`), after `aenderung` ran on the copy:
// A rollback journal left hot by a writer that did not end: played back, it
// turns the database into the changed copy.
inline std::string Heisses_journal_aus_kopie(const std::string& datenbank, const std::string& kopie,
                                            const std::string& aenderung) {
  std::filesystem::copy_file(datenbank, kopie, std::filesystem::copy_options::overwrite_existing);
  Sqlite_ausfuehren(kopie, aenderung);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(kopie.c_str(), &db), SQLITE_OK);
  // Without syncs the head is whole from the first page on.
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN; DELETE FROM t;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  const std::string journal = Dateiinhalt(kopie + "-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return journal;
}

// A WAL that holds the change.
inline std::string Wal_aus_kopie(const std::string& datenbank, const std::string& kopie,
                                 const std::string& aenderung) {
  std::filesystem::copy_file(datenbank, kopie, std::filesystem::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(kopie.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, aenderung.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string wal = Dateiinhalt(kopie + "-wal");
  sqlite3_close(db);
  return wal;
}

}  // namespace orvek::test
