// libFuzzer target: the input's lines become the T lines of a screen task;
// every page is built, checked, answered and written back. Build and run it
// with scripts/fuzz.sh bildschirm.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bildschirm_invariante.h"
#include "platform/skript/skript.h"
#include "sandkasten.h"

namespace {
orvek::skript::Skriptplattform* plattform = nullptr;
std::string ordner;
void Aufraeumen() {
  std::error_code f;
  std::filesystem::remove_all(ordner, f);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The screens read a button bitmap from the current folder; they write
  // nothing.
  ordner = orvek::sandkasten::Neuer_Ordner("orvek_fuzz_bildschirm");
  if (ordner.empty() || ::chdir(ordner.c_str()) != 0) {
    std::fprintf(stderr, "no temp folder\n");
    std::abort();
  }
  std::ofstream("knopf.bmp", std::ios::binary) << "BM\x36\x01";
  std::atexit(Aufraeumen);
  plattform = new orvek::skript::Skriptplattform;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  const std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
  plattform->meldungen.clear();
  const std::string v =
      orvek::bildschirm_invariante::Bildschirme_pruefen(eingabe, groesse % 2 ? 1 : 0);
  if (!v.empty()) {
    std::fprintf(stderr, "Invariante verletzt: %s\n", v.c_str());
    std::abort();
  }
  return 0;
}
