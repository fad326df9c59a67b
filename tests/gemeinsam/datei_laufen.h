#pragma once
// A knowledge-base file run headless from start to end, as the start
// command runs it, with a function that answers each screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/wissensbasis.h"

namespace orvek::test {

// Loads `datei` under `modulart` and runs it; `antwort` sees each screen and
// sets Taste. Returns the messages shown; afterwards the array is freed, the
// globals are reset and Modulart is 1 again.
inline std::vector<skript::Gezeigte_Meldung> Datei_laufen(
    const std::string& datei, int modulart,
    const std::function<void(const skript::Gezeigter_Bildschirm&)>& antwort) {
  Globale_zuruecksetzen();
  Modulart = modulart;
  Max_Zeilen = Zeilenlimit;
  EXPECT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
  Wissensbasis_laden();
  Programmdatei.schliessen();
  skript::Skriptplattform sp;
  skript::Skriptumgebung umgebung;
  umgebung.antwort = antwort;
  TForm5 lauf(umgebung);
  lauf.Starte();
  Wissensbasis_freigeben();
  Globale_zuruecksetzen();
  Modulart = 1;
  return sp.meldungen;
}

}  // namespace orvek::test
