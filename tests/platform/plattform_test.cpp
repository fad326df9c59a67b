// The beep and the wait, on the installed services.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/plattform.h"
#include "platform/skript/skript.h"

using namespace orvek;
using plattform::Signalton;
using plattform::Warten;

TEST(Signalton, Piept_ueber_die_Plattform) {
  skript::Skriptplattform p;
  Signalton();
  Signalton();
  EXPECT_EQ(p.piepse, 2);
}

TEST(Warten, Schlaeft_auf_der_Uhr_ohne_Nachrichten) {
  skript::Skriptplattform p;
  const uint64_t start = p.ticks;
  Warten(300);
  EXPECT_GT(p.ticks - start, 300u);
  EXPECT_LE(p.ticks - start, 302u);
  EXPECT_EQ(p.pumpenaufrufe, 0u);

  // Zero waits until the clock has moved once.
  const uint64_t vorher = p.ticks;
  Warten(0);
  EXPECT_GT(p.ticks, vorher);

  // A clock that also advances by itself: the wait ends once more than the
  // time has passed, sleeping only for what is left.
  p.tick_schritt = 50;
  const uint64_t davor = p.ticks;
  p.geschlafen = 0;
  Warten(120);
  EXPECT_GT(p.ticks - davor, 120u);
  EXPECT_LT(p.geschlafen, 120u);
}

TEST(Warten, Echte_Uhr) {
  const auto start = std::chrono::steady_clock::now();
  Warten(20);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}
