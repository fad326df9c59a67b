#pragma once
// SQLite database files for tests, made and read through the C API.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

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

}  // namespace orvek::test
