/*
 * Checks the input box: the script platform gives its queued answers in order, records every call
 * and cancels once they run out; after the script ends, the restored services also cancel,
 * returning the default.
 */
#include <gtest/gtest.h>

#include "platform/plattform.h"
#include "platform/skript/skript.h"

using namespace orvek;

TEST(Eingabe, Skript_antwortet_der_Reihe_nach_und_bricht_danach_ab) {
  {
    skript::Skriptplattform p;
    // The third answer's third field comes back as darstellbar false.
    p.eingabeantworten = {{true, "regel"}, {false, "verworfen"}, {true, "\xE4", false}};
    auto& e = plattform::eingabe();
    const auto a = e.Eingabebox("Suchen", "Bitte Suchtext eingeben", "alt");
    EXPECT_TRUE(a.bestaetigt);
    EXPECT_EQ(a.text, "regel");
    // Cancelled: the default comes back.
    EXPECT_EQ(e.Eingabebox("Suchen", "?", "alt").text, "alt");
    EXPECT_FALSE(e.Eingabebox("Suchen", "?", "alt").darstellbar);
    // The answers are used up: not confirmed, and the given default comes back.
    const auto leer = e.Eingabebox("Suchen", "?", "zuletzt");
    EXPECT_FALSE(leer.bestaetigt);
    EXPECT_EQ(leer.text, "zuletzt");
    // Four calls are recorded, including the one past the answers.
    ASSERT_EQ(p.eingaben.size(), 4u);
    EXPECT_EQ(p.eingaben[0].titel, "Suchen");
    EXPECT_EQ(p.eingaben[0].aufforderung, "Bitte Suchtext eingeben");
    EXPECT_EQ(p.eingaben[0].vorgabe, "alt");
  }
  // Every service is back after the script, the input box included: it
  // cancels.
  const auto a = plattform::eingabe().Eingabebox("Suchen", "?", "vorgabe");
  EXPECT_FALSE(a.bestaetigt);
  EXPECT_EQ(a.text, "vorgabe");
  plattform::Standarddienste();
  EXPECT_EQ(plattform::eingabe().Eingabebox("Suchen", "?", "v").text, "v");
}
