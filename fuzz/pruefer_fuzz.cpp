// libFuzzer target: one input is one line given to the line checker.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pruefer_invariante.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t laenge) {
  const std::string_view zeile(reinterpret_cast<const char*>(daten), laenge);
  const std::string verletzung = orvek::pruefer_invariante::Verletzung(zeile);
  if (!verletzung.empty()) {
    std::fprintf(stderr, "Invariante verletzt: %s\n", verletzung.c_str());
    std::abort();
  }
  return 0;
}
