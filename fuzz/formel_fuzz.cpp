// libFuzzer target for the formula text evaluator: build and run it with
// scripts/fuzz.sh formel.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formel_invariante.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvek::formel_invariante::Formel_variablen_anlegen();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
  std::string fehler = orvek::formel_invariante::Formel_pruefen(eingabe);
  if (!fehler.empty()) {
    std::fprintf(stderr, "%s\n", fehler.c_str());
    std::abort();
  }
  return 0;
}
