/*
 * Checks printer setup: the standard services refuse a PDF target, while the script platform
 * records every requested path and accepts one only once druckeinrichtung_annehmen is set.
 */
#include <gtest/gtest.h>

#include "platform/plattform.h"
#include "platform/skript/skript.h"

using namespace orvek;

TEST(Druckeinrichtung, StandardBrichtAb) {
  plattform::Standarddienste();
  EXPECT_FALSE(plattform::druckeinrichtung().Drucker_waehlen("/tmp/Orvek.pdf"));
}

TEST(Druckeinrichtung, SkriptZeichnetAufUndAntwortet) {
  skript::Skriptplattform p;
  // Refused, yet still recorded, as the later list shows.
  EXPECT_FALSE(plattform::druckeinrichtung().Drucker_waehlen("/a/Orvek.pdf"));
  p.druckeinrichtung_annehmen = true;
  EXPECT_TRUE(plattform::druckeinrichtung().Drucker_waehlen("/b/Orvek.pdf"));
  EXPECT_EQ(p.druckeinrichtungen, (std::vector<std::string>{"/a/Orvek.pdf", "/b/Orvek.pdf"}));
  EXPECT_EQ(&plattform::datenbank(), &plattform::Sqlite_datenbank());
}
