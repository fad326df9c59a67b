// Replays the fuzz corpus through the same invariant check as the fuzz
// target, and shows that the check itself refuses wrong results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/formel_invariante.h"

using namespace orvek;

// The invariant's setup runs once before all files, and the globals are reset only after the last
// file.
TEST(FormelKorpus, Jede_Eingabe_haelt_die_Invariante) {
  formel_invariante::Formel_variablen_anlegen();
  const std::filesystem::path ordner = std::filesystem::path(ORVEK_SOURCE_DIR) / "fuzz/corpus/formel";
  std::vector<std::filesystem::path> dateien;
  for (const auto& e : std::filesystem::directory_iterator(ordner))
    if (e.is_regular_file()) dateien.push_back(e.path());
  // An empty corpus would let the test pass without checking anything, so it stops here and names
  // the folder.
  ASSERT_FALSE(dateien.empty()) << ordner;
  // Sorting fixes the order of the checks whatever order the directory gives, so a failure repeats
  // the same way.
  std::sort(dateien.begin(), dateien.end());
  for (const auto& d : dateien) {
    std::ifstream ein(d, std::ios::binary);
    // Binary mode keeps every byte, including line endings, as the fuzz target sees them.
    const std::string eingabe((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
    // An empty string means the invariant held; anything else is the failure text, shown with the
    // file name.
    EXPECT_EQ(formel_invariante::Formel_pruefen(eingabe), "") << d.filename();
  }
  Globale_zuruecksetzen();
}

// The cases show the accepted form: right-aligned in at least 16 characters, exactly three
// decimals after a point, no sign on zero, no exponent, no trailing blank, and at most 30
// characters.
TEST(FormelKorpus, Zahlenergebnis_erkennt_die_Form) {
  for (const char* gut : {"           0.000", "          -2.500", "10000000000000000905969664.000",
                          "-1000000000000000000000000.000"})
    EXPECT_TRUE(formel_invariante::Zahlenergebnis(gut)) << gut;
  for (const char* schlecht : {"0.000", "          -0.000", "          12.50", "         12.5000",
                               "           1,000", "   10000000000000000000.000", "          1E+003",
                               "            .500", "           5.000 ", "100000000000000000000000000.000"})
    EXPECT_FALSE(formel_invariante::Zahlenergebnis(schlecht)) << schlecht;
}
