#pragma once
// The main window's view of a test or benchmark: it shows nothing.
#include <string>

#include "shell/hauptfenster.h"

namespace orvek::test {

struct Stille_Ansicht : Hauptansicht {
  void Befehle_setzen(const Befehlszustand&) override {}
  void Titel_setzen(const std::string&) override {}
  void Verbergen() override {}
  void Zeigen() override {}
  void Lauf_zeigen() override {}
  void Info_zeigen() override {}
  void Schliessen() override {}
};

}  // namespace orvek::test
