// The sample knowledge base in examples/: its run form is what the line
// checker makes of its text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "store/cp1252.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"

using namespace orvek;

TEST(Beispiel, Laufform_entspricht_dem_Quelltext) {
  const std::string ordner = std::string(ORVEK_SOURCE_DIR) + "/examples/";
  std::ifstream quelle(ordner + "haustier.txt", std::ios::binary);
  ASSERT_TRUE(quelle);
  std::vector<std::string> erwartet;
  std::string zeile;
  while (std::getline(quelle, zeile)) {
    std::string lauf;
    Zeile_pruefen(utf8_zu_cp1252(zeile), lauf);
    ASSERT_EQ(Fehler_Code, 0) << zeile;
    erwartet.push_back(lauf);
  }
  Satzdatei wbp;
  ASSERT_EQ(wbp.oeffnen(ordner + "HAUSTIER.WBP", Satzdatei::Modus::Lesen), 0);
  int64_t n = 0;
  ASSERT_EQ(wbp.anzahl(n), 0);
  ASSERT_EQ(n, static_cast<int64_t>(erwartet.size()))
      << "examples/HAUSTIER.WBP is stale: cmake --build build --target beispiele";
  for (int64_t i = 0; i < n; ++i) {
    std::string satz;
    ASSERT_EQ(wbp.lesen(i, satz), 0);
    EXPECT_EQ(satz, erwartet[static_cast<size_t>(i)]) << "line " << i + 1;
  }
}
