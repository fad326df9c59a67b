#pragma once
// The README's sections, for tests that follow what it tells a user to do.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvek::test {

// The lines of the README's section "## <titel>", without its heading.
inline std::vector<std::string> Readme_abschnitt(const std::string& titel) {
  std::ifstream f(std::filesystem::path(ORVEK_SOURCE_DIR) / "README.md");
  std::vector<std::string> zeilen;
  std::string zeile;
  bool drin = false;
  while (std::getline(f, zeile)) {
    if (zeile.rfind("## ", 0) == 0) {
      if (drin) break;
      drin = zeile == "## " + titel;
    } else if (drin) {
      zeilen.push_back(zeile);
    }
  }
  return zeilen;
}

}  // namespace orvek::test
