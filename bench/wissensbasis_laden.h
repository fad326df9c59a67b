#pragma once
// Knowledge bases for the benchmarks: source lines checked into their run
// form, and a file loaded into the array as a run loads it.
#include <stdexcept>
#include <string>

#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/wissensbasis.h"

namespace orvek::bench {

// The run form of a source line; a refused line throws.
inline std::string Pruefen(const std::string& quelle) {
  std::string r;
  Zeile_pruefen(quelle, r);
  if (Fehler_Code != 0) throw std::runtime_error("refused: " + quelle);
  return r;
}

// Resets the globals and loads `datei` as the program of a run.
inline void Laden(const std::string& datei) {
  Globale_zuruecksetzen();
  Modulart = 0;
  Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen);
  Max_Zeilen = Zeilenlimit;
  Wissensbasis_laden();
  Programmdatei.schliessen();
  Folgedatei = datei;
}

}  // namespace orvek::bench
