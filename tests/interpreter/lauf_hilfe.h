#pragma once
// Runs small knowledge bases: source lines through the line checker into a
// temporary file, loaded like the start command does, and run by TForm5 with
// the scripted platform and windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interpreter/tform5.h"
#include "platform/pfade.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"
#include "gemeinsam/dateien.h"
#include "gemeinsam/wissensbasisdatei.h"

namespace orvek::test {

// The run form of a source line; the checker must accept it.
inline std::string P(std::string_view quelle) { return Laufform(quelle); }

// A line in run form as it stands (for lines the checker refuses).
inline std::string Roh(std::string_view zeile) { return Auffuellen(zeile, 82); }

// "[" + name padded to 16 + "]", padded to 30.
inline std::string Klammer(std::string_view name) {
  return Auffuellen("[" + Auffuellen(name, 16) + "]", 30);
}

// A loop through the return task: rule A (line 5) fires, and the X task on
// line 18 returns to `ziel` (the Y line's name) until [+N] reaches 2.
inline std::vector<std::string> Ruecksprungschleife(const std::string& ziel) {
  return {"Z ZIEL",
          "F START (99) . ja",
          "R INIT . ja",
          "U START (99) . ja",
          "R A . ja",
          "U INIT (99) . ja",  // line 6
          "R B . ja",
          "U A (99) . ja",
          "U [+N] (99) < (2)",
          "R B . fertig",
          "U [+N] (99) \xBB (2)",
          "R ZIEL . ok",
          "U B (99) . fertig",
          "H INIT . ja",
          "M [+N] = ( (0) + (0) )",
          "H B . ja",
          "M [+N] = ( [+N] + (1) )",
          "X B . ja",  // line 18
          "Y " + ziel,
          "K"};
}

class Lauf_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    lauf.reset();
    Globale_zuruecksetzen();
    Modulart = 1;
    pf.reset();
    pf = std::make_unique<skript::Skriptplattform>();
    pf->max_pumpenaufrufe = 200'000;
    pf->max_meldungen = 1'000;
    um = std::make_unique<skript::Skriptumgebung>();
    um->max_bildschirme = 1'000;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    datei = (std::filesystem::temp_directory_path() /
             ("orvek_lauf_" + std::to_string(::getpid()) + "_" + name + ".wbp"))
                .string();
    // Run as the start command runs it: names resolve beside the file.
    plattform::Folgedatei_setzen(datei);
  }
  void TearDown() override {
    lauf.reset();
    Globale_zuruecksetzen();
    std::filesystem::remove(datei);
  }

  // Loads run-form lines the way the start command does.
  void Laden(const std::vector<std::string>& zeilen, int max_zeilen = 1000) {
    Datei_schreiben(datei, zeilen);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
    Max_Zeilen = max_zeilen;
    Wissensbasis_laden();
    Programmdatei.schliessen();
    Druckzeilen = -1;
    lauf = std::make_unique<TForm5>(*um);
  }
  // Source lines, every one checked.
  void Quelle(const std::vector<std::string>& quelle, int max_zeilen = 1000) {
    std::vector<std::string> zeilen;
    for (const auto& q : quelle) zeilen.push_back(P(q));
    Laden(zeilen, max_zeilen);
  }
  // A loaded program of one comment line with an empty stack above it, for
  // calling the run's parts directly.
  void Leerer_Stapel() {
    Quelle({"K"});
    Letzte_Programmzeile = Letzter_Eintrag;
    Variablen_Basis = Letzter_Eintrag;
    Taste = 32;
  }
  void Starten() { lauf->Starte(); }

  // The value of a variable (trailing blanks removed), or nothing.
  static std::optional<std::string> Wert(std::string_view name) {
    if (!Variable_suchen(name)) return std::nullopt;
    return Rechts_kuerzen(Variablenwert);
  }
  static int Sicherheit(std::string_view name) {
    return Variable_suchen(name) ? Variablensicherheit : -1;
  }
  // Names (columns 1-30, trimmed) of the stack entries, bottom first.
  static std::vector<std::string> Stapelnamen() {
    std::vector<std::string> namen;
    for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
      namen.push_back(Rechts_kuerzen(Spalten(Wissensbasis_Feld[i], 1, 30)));
    return namen;
  }
  // Captions of the boxes shown, in order.
  std::vector<std::string> Titel() const {
    std::vector<std::string> t;
    for (const auto& m : pf->meldungen) t.push_back(m.titel);
    return t;
  }
  // The goal values shown on result screens of kind 2: value and certainty.
  std::vector<std::string> Ergebnisse() const {
    std::vector<std::string> e;
    for (const auto& b : um->bildschirme)
      if (b.art == 2)
        e.push_back(Rechts_kuerzen(Spalten(b.loesungseintrag, 32, 61)) + " " +
                    Spalten(b.loesungseintrag, 62, 63));
    return e;
  }
  bool Slots_leer() const {
    for (int s : lauf->Aufgabenfeld)
      if (s != -1) return false;
    return true;
  }

  // Made anew by SetUp, so that a test may run several knowledge bases.
  std::unique_ptr<skript::Skriptplattform> pf;
  std::unique_ptr<skript::Skriptumgebung> um;
  std::unique_ptr<TForm5> lauf;
  std::string datei;
};

// A run test with a folder of its own, made afresh by each SetUp (a table's
// next case too) and removed at the end.
template <class Basis>
class Mit_Ordner : public Basis {
 protected:
  void SetUp() override {
    Basis::SetUp();
    if (!ordner.empty()) std::filesystem::remove_all(ordner);
    ordner = Neuer_Ordner("orvek_lauf");
  }
  void TearDown() override {
    Basis::TearDown();
    std::filesystem::remove_all(ordner);
  }
  std::filesystem::path ordner;
};

}  // namespace orvek::test
