// Loads a knowledge base and returns from main with its lines still in the
// array, so that the array is released by the destructors of the globals.
// Built with AddressSanitizer over a store built with it. Prints the number
// of lines loaded.
//   geladen_beenden datei.WBP
#include <cstdio>
#include <exception>

#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/wissensbasis.h"

int main(int argc, char** argv) {
  using namespace orvek;
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s datei.WBP\n", argv[0]);
    return 2;
  }
  if (int r = Programmdatei.oeffnen(argv[1], Satzdatei::Modus::Lesen)) {
    std::fprintf(stderr, "%s: nicht lesbar (Fehler %d)\n", argv[1], r);
    return 1;
  }
  try {
    Max_Zeilen = Zeilenlimit;
    Wissensbasis_laden();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: nicht geladen: %s\n", argv[1], e.what());
    return 1;
  }
  Programmdatei.schliessen();
  std::printf("%d\n", Letzter_Eintrag + 1);
  return 0;
}
