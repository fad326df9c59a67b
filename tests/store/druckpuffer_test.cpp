/*
 * Tests the shared print buffer. Druckpuffer_loeschen refills it with 10000 empty lines and sets
 * Druckzeilen to -1. Druckpuffer_anfuegen stores at index Druckzeilen + 1 and grows the buffer
 * past 10000 lines. Druckpuffer_belegt tells whether any line was added since clearing.
 */
#include <gtest/gtest.h>

#include "store/druckpuffer.h"
#include "store/globale.h"

using namespace orvek;

namespace {
class Druckpuffer_Test : public ::testing::Test {
 protected:
  // The buffer is global, so it is reset both before and after each test to keep state from
  // passing between tests.
  void SetUp() override { Globale_zuruecksetzen(); }
  void TearDown() override { Globale_zuruecksetzen(); }
};
}  // namespace

TEST_F(Druckpuffer_Test, Loeschen_gibt_10000_leere_Zeilen) {
  EXPECT_FALSE(Druckpuffer_belegt());  // program start
  Druckpuffer_anfuegen("alt");
  Druckpuffer_loeschen();
  EXPECT_EQ(Druckzeilen, -1);
  ASSERT_EQ(Druckpuffer.size(), 10000u);
  for (const auto& z : Druckpuffer) ASSERT_TRUE(z.empty());
  EXPECT_FALSE(Druckpuffer_belegt());
}

TEST_F(Druckpuffer_Test, Eine_Zeile_gilt_als_belegt) {
  Druckpuffer_loeschen();
  Druckpuffer_anfuegen("Zeile 1");
  EXPECT_EQ(Druckzeilen, 0);
  EXPECT_TRUE(Druckpuffer_belegt());
  // A longer line is stored cut to 83 characters.
  Druckpuffer_anfuegen(std::string(90, 'x'));
  EXPECT_EQ(Druckzeilen, 1);
  EXPECT_EQ(Druckpuffer[0], "Zeile 1");
  EXPECT_EQ(Druckpuffer[1], std::string(83, 'x'));  // a record's 83 characters
}

TEST_F(Druckpuffer_Test, Waechst_ueber_10000_Zeilen) {
  Druckpuffer_loeschen();
  for (int i = 0; i < 10005; ++i) Druckpuffer_anfuegen(std::to_string(i));
  EXPECT_EQ(Druckzeilen, 10004);
  EXPECT_GE(Druckpuffer.size(), 10005u);
  EXPECT_EQ(Druckpuffer[9999], "9999");
  EXPECT_EQ(Druckpuffer[10004], "10004");
  Druckpuffer_loeschen();
  // Clearing brings an enlarged buffer back to exactly 10000 lines.
  EXPECT_EQ(Druckpuffer.size(), 10000u);
}

TEST_F(Druckpuffer_Test, Zeile_des_Puffers_selbst_anfuegen_wenn_er_waechst) {
  Druckpuffer_loeschen();
  for (int i = 0; i < 10000; ++i) Druckpuffer_anfuegen("Zeile " + std::to_string(i));
  // The argument points into the buffer that must now grow; the copy is expected to survive that
  // growth.
  Druckpuffer_anfuegen(Druckpuffer[3]);
  EXPECT_EQ(Druckzeilen, 10000);
  EXPECT_EQ(Druckpuffer[10000], "Zeile 3");
}

TEST_F(Druckpuffer_Test, Anfuegen_an_einen_freigegebenen_Puffer) {
  Druckpuffer.clear();
  Druckpuffer.shrink_to_fit();
  Druckzeilen = -1;
  Druckpuffer_anfuegen("a");
  EXPECT_EQ(Druckzeilen, 0);
  EXPECT_EQ(Druckpuffer[0], "a");
}
