#pragma once
// Helpers for tests of the knowledge-base array and the variable store: a
// temporary knowledge-base file, a small loaded array, readable stack dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"
#include "gemeinsam/wissensbasisdatei.h"

namespace orvek::test {

class Wb_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Globale_zuruecksetzen();
    Modulart = 1;
    datei = (std::filesystem::temp_directory_path() /
             ("orvek_wb_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wbp"))
                .string();
  }
  void TearDown() override {
    Globale_zuruecksetzen();
    std::filesystem::remove(datei);
  }

  // Loads the lines into an array of 2 * max_zeilen + 1 records.
  void Laden(const std::vector<std::string>& zeilen, int max_zeilen = 100) {
    Datei_schreiben(datei, zeilen);
    ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
    Max_Zeilen = max_zeilen;
    Wissensbasis_laden();
    Programmdatei.schliessen();
  }

  // A loaded program of two lines, set up for a run: the stack starts empty
  // above the program lines.
  void Lauf_vorbereiten(int max_zeilen = 100) {
    Laden({Auffuellen("F FARBE", 82), Auffuellen("K", 82)}, max_zeilen);
    Letzte_Programmzeile = Letzter_Eintrag;
    Variablen_Basis = Letzter_Eintrag;
  }

  // Names (columns 1-30, trimmed) of the stack entries, bottom first.
  static std::vector<std::string> Stapelnamen() {
    std::vector<std::string> namen;
    for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
      namen.push_back(Rechts_kuerzen(Spalten(Wissensbasis_Feld[i], 1, 30)));
    return namen;
  }

  std::string datei;
};

}  // namespace orvek::test
