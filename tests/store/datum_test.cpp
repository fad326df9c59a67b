/*
 * Checks that Datumstext_lesen reads day.month[.year] texts, allowing blanks around each part, and
 * refuses dates the calendar lacks. A missing year takes the given current year, and a one- or
 * two-digit year is placed in a window around that year. Datumstext writes the result as
 * dd.mm.yyyy. Zeittext_lesen and Zeittext do the same for h[:m[:s]] times.
 */
#include <gtest/gtest.h>

#include "store/datum.h"

using namespace orvek;

namespace {

struct Datumsfall {
  const char* text;
  const char* ergebnis;  // "dd.mm.yyyy", nullptr when refused
};

TEST(Datum, TextsReadInTheCurrentYearsWindow) {
  // Only one- or two-digit years are windowed: "999" stays 0999, "0000" and five digits are
  // refused, and "1.2" takes 2026.
  const Datumsfall faelle[] = {
      {"15.01.2024", "15.01.2024"},
      {"1.2.2024", "01.02.2024"},
      {" 1 . 2 . 2024   ", "01.02.2024"},
      {"29.02.2024", "29.02.2024"},
      {"31.12.9999", "31.12.9999"},
      {"1.1. 999", "01.01.0999"},
      {"1.2", "01.02.2026"},
      {"1.2.75", "01.02.2075"},  // current year + 49
      {"1.2.76", "01.02.1976"},  // current year - 50
      {"1.2.0", "01.02.2000"},
      {"1.2.00", "01.02.2000"},
      {"31.02.2024", nullptr},
      {"29.02.2023", nullptr},
      {"29.02.1900", nullptr},
      {"0.1.2024", nullptr},
      {"1.13.2024", nullptr},
      {"1.1.0", "01.01.2000"},
      {"1.1.0000", nullptr},
      {"1.1.10000", nullptr},
      {"001.1.2024", nullptr},
      {"1.2.", nullptr},
      {"1", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"1.2.2024.5", nullptr},
      {"1/2/2024", nullptr},
      {"-1.2.2024", nullptr},
      {"1.2.20x4", nullptr},
      {"1 1.2.2024", nullptr},
  };
  for (const auto& f : faelle) {
    // With current year 2026 the window is 1976..2075.
    const auto d = Datumstext_lesen(f.text, 2026);
    if (!f.ergebnis) {
      EXPECT_FALSE(d) << f.text;
      continue;
    }
    // ASSERT stops this case before an empty result is dereferenced.
    ASSERT_TRUE(d) << f.text;
    EXPECT_EQ(Datumstext(*d), f.ergebnis) << f.text;
  }
}

TEST(Datum, WindowMovesWithTheCurrentYear) {
  // [current - 50, current + 49]
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.49", 2000)), "01.01.2049");
  // 2050 would be 2000 + 50, one past the window's top, so 1950.
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.50", 2000)), "01.01.1950");
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.50", 2001)), "01.01.2050");
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.98", 2049)), "01.01.2098");
  // 2099 exceeds 2049 + 49 = 2098, so the century before is taken.
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.99", 2049)), "01.01.1999");
  EXPECT_EQ(Datumstext(*Datumstext_lesen("1.1.5", 2026)), "01.01.2005");
}

TEST(Datum, TimeTexts) {
  const Datumsfall faelle[] = {
      {"9:30", "09:30:00"},    {"9", "09:00:00"},         {" 9 : 30 : 15 ", "09:30:15"},
      {"23:59:59", "23:59:59"}, {"0:0:0", "00:00:00"},    {"24:00", nullptr},
      {"12:60", nullptr},      {"12:30:60", nullptr},     {"  :15:30", nullptr},
      {"", nullptr},           {"1:2:3:4", nullptr},      {"123:00", nullptr},
      {"-1:00", nullptr},      {"9.30", nullptr},         {"9:", nullptr},
  };
  for (const auto& f : faelle) {
    // Missing minutes or seconds become zero; hours run 0..23, minutes and seconds 0..59, and a
    // blank hour is refused.
    const auto z = Zeittext_lesen(f.text);
    if (!f.ergebnis) {
      EXPECT_FALSE(z) << f.text;
      continue;
    }
    ASSERT_TRUE(z) << f.text;
    EXPECT_EQ(Zeittext(*z), f.ergebnis) << f.text;
  }
}

}  // namespace
