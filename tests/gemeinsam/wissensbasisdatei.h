#pragma once
// Knowledge-base files for tests: lines written as 84-byte records, source
// lines checked into their run form first. The plain file helpers come
// with it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gemeinsam/dateien.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"

namespace orvek::test {

// Writes the lines as they stand, one record each.
inline void Datei_schreiben(const std::string& pfad, const std::vector<std::string>& zeilen) {
  Satzdatei d;
  ASSERT_EQ(d.erstellen(pfad), 0);
  for (size_t i = 0; i < zeilen.size(); ++i)
    ASSERT_EQ(d.schreiben(static_cast<int64_t>(i), zeilen[i]), 0);
  ASSERT_EQ(d.schliessen(), 0);
}

// The run form of a source line; the checker must accept it.
inline std::string Laufform(std::string_view quelle) {
  std::string r;
  Zeile_pruefen(quelle, r);
  EXPECT_EQ(Fehler_Code, 0) << "refused: " << quelle;
  return r;
}

// Source lines through the checker into a knowledge-base file.
inline void Quelle_schreiben(const std::string& pfad, const std::vector<std::string>& quelle) {
  std::vector<std::string> zeilen;
  for (const auto& q : quelle) zeilen.push_back(Laufform(q));
  Datei_schreiben(pfad, zeilen);
}

// The bytes of one record holding `zeile`.
inline std::string Satzbytes(std::string_view zeile) {
  char satz[Satzgroesse];
  Satz_kodieren(zeile, satz);
  return std::string(satz, Satzgroesse);
}

// `n` records "K <praefix><i>" (comment lines in run form) as the bytes of
// a file.
inline std::string Datensaetze(int n, const std::string& praefix) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(n) * Satzgroesse);
  for (int i = 0; i < n; ++i)
    bytes += Satzbytes(Auffuellen("K " + praefix + std::to_string(i), 82));
  return bytes;
}

}  // namespace orvek::test
