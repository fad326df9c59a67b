// Runs a fuzz target's inputs without libFuzzer: every file named, and every
// file in every folder named (in name order), once through
// LLVMFuzzerTestOneInput, after LLVMFuzzerInitialize where the target has
// one. A target stops the process itself when an input breaks an invariant.
//   fuzz_<name> datei_oder_ordner...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Absolute names: a target may change its current folder when it starts.
  std::vector<fs::path> eingaben;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = fs::absolute(argv[i]);
    if (!fs::is_directory(p)) {
      eingaben.push_back(p);
      continue;
    }
    std::vector<fs::path> inhalt;
    for (const auto& e : fs::directory_iterator(p))
      if (e.is_regular_file()) inhalt.push_back(e.path());
    std::sort(inhalt.begin(), inhalt.end());
    eingaben.insert(eingaben.end(), inhalt.begin(), inhalt.end());
  }
  if (eingaben.empty()) {
    std::fprintf(stderr, "Aufruf: %s datei_oder_ordner... (keine Eingaben gefunden)\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const auto& p : eingaben) {
    std::ifstream f(p, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "%s: nicht lesbar\n", p.c_str());
      return 1;
    }
    const std::string daten((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(daten.data()), daten.size());
  }
  std::printf("%zu Eingaben\n", eingaben.size());
  return 0;
}
