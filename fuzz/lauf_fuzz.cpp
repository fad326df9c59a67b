// libFuzzer target: the input becomes a knowledge base that is loaded and
// run to the end headless (see lauf_invariante.h). Build and run it with
// scripts/fuzz.sh lauf.
//
// The runs may write, move and delete files: each input runs in a fresh
// folder below a temp folder of its own, and the kernel refuses this
// process any change outside that temp folder and the folder it was
// started in (where libFuzzer keeps its corpus and findings; give those as
// absolute paths, as scripts/fuzz.sh does). Without that protection the
// target does not run.
#include <limits.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lauf_invariante.h"
#include "sandkasten.h"

namespace {
std::string wurzel;

// What the last input left behind goes; the empty temp folder itself stays
// (removing it is a change outside the sandbox).
void Aufraeumen() {
  std::error_code f;
  for (const auto& e : std::filesystem::directory_iterator(wurzel, f))
    std::filesystem::remove_all(e.path(), f);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char start[PATH_MAX];
  wurzel = orvek::sandkasten::Neuer_Ordner("orvek_fuzz_lauf");
  if (!::getcwd(start, sizeof start) || wurzel.empty() ||
      !orvek::sandkasten::Schreiben_nur_in({wurzel, start})) {
    std::fprintf(stderr, "The run target needs Landlock to keep its runs in %s.\n", wurzel.c_str());
    std::error_code f;
    if (!wurzel.empty()) std::filesystem::remove(wurzel, f);
    // 77: the seed replay among the tests counts this as skipped.
    std::_Exit(77);
  }
  std::atexit(Aufraeumen);
  std::fprintf(stderr, "Runs write only below %s and %s.\n", wurzel.c_str(), start);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  const std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
  const std::string ordner = orvek::sandkasten::Frischer_Laufordner(wurzel);
  if (ordner.empty()) {
    std::fprintf(stderr, "no fresh folder in %s\n", wurzel.c_str());
    std::abort();
  }
  const std::string v = orvek::lauf_invariante::Lauf_pruefen(eingabe, ordner);
  if (!v.empty()) {
    std::fprintf(stderr, "Invariante verletzt: %s\n", v.c_str());
    std::abort();
  }
  return 0;
}
