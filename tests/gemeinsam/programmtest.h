#pragma once
// Fixtures of the programming module's tests: fresh globals, a scripted
// platform and a temp folder of the test's own that holds the program's
// path; the editor's tests also get the editor's state reset and a file to
// edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/wissensbasis.h"

namespace orvek::test {

class Programm_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Globale_zuruecksetzen();
    Modulart = 1;
    const char* suite = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
    ordner = Neuer_Ordner(std::string("orvek_") + suite);
    programm = (ordner / "orvekpro").string();
  }
  void TearDown() override {
    Wissensbasis_freigeben();
    Globale_zuruecksetzen();
    Modulart = 1;
    std::filesystem::remove_all(ordner);
  }

  skript::Skriptplattform sp;
  std::filesystem::path ordner;
  std::string programm;
};

class Editor_Programm_Test : public Programm_Test {
 protected:
  void SetUp() override {
    Programm_Test::SetUp();
    Editor_zuruecksetzen();
    datei = (ordner / "ed.wbp").string();
  }
  void TearDown() override {
    Programm_Test::TearDown();
    Editor_zuruecksetzen();
  }
  // Writes the lines as records and opens the file as the main window does.
  void Oeffnen(const std::vector<std::string>& zeilen,
               Satzdatei::Modus modus = Satzdatei::Modus::Lesen_Schreiben) {
    Datei_schreiben(datei, zeilen);
    ASSERT_EQ(Programmdatei.oeffnen(datei, modus), 0);
  }
  // Lines "K 1" .. "K n" (another prefix in place of "K ").
  [[nodiscard]] static std::vector<std::string> Nummeriert(int n,
                                                          const std::string& praefix = "K ") {
    std::vector<std::string> z;
    for (int i = 1; i <= n; ++i) z.push_back(praefix + std::to_string(i));
    return z;
  }

  std::string datei;
};

}  // namespace orvek::test
