// The generated workloads of the benchmarks and of the comparison with other
// systems: the run derives the goal values their own evaluator expects.
#include "../../bench/arbeitslasten.h"
#include "interpreter/lauf_hilfe.h"

namespace orvek::test {
namespace {

// The expected values are the product over 100 with halves going to the even neighbour: 33 * 50 /
// 100 = 16.5 gives 16, 35 * 50 / 100 = 17.5 gives 18, and 99 counts as 100, so 50 with 99 gives
// 50.
TEST(Arbeitslasten, Anteil_rundet_halbe_zur_geraden_Zahl_und_nimmt_99_als_100) {
  EXPECT_EQ(last::Anteil(50, 99), 50);
  EXPECT_EQ(last::Anteil(33, 50), 16);
  EXPECT_EQ(last::Anteil(35, 50), 18);
  EXPECT_EQ(last::Anteil(60, 77), 46);
  EXPECT_EQ(last::Anteil(0, 99), 0);
}

TEST(Arbeitslasten, Breit_hat_eigene_Fakten_und_verschiedene_Sicherheiten) {
  EXPECT_EQ(last::Ergebnis(last::Art::Breit, 7),
            (std::vector<std::string>{"W1 21", "W2 43", "W3 23", "W5 25", "W6 59", "W7 27"}));
  const std::vector<std::string> q = last::Quelle(last::Art::Breit, 8);
  EXPECT_EQ(std::count(q.begin(), q.end(), "F FA8 (99) . ja"), 1);
  EXPECT_EQ(std::count(q.begin(), q.end(), "F FB8 (99) . nein"), 1);
}

// One workload kind and the size handed to both its source and its evaluator.
struct Fall {
  last::Art art;
  long n;
};

class Arbeitslast_Lauf : public Lauf_Test, public ::testing::WithParamInterface<Fall> {};

// The run must end with an empty title and the same goal values the workload's own evaluator
// computes for kind and size.
TEST_P(Arbeitslast_Lauf, Liefert_die_erwarteten_Zielwerte) {
  const Fall f = GetParam();
  Quelle(last::Quelle(f.art, f.n), 20'000);
  Starten();
  EXPECT_TRUE(Titel().empty());
  EXPECT_EQ(Ergebnisse(), last::Ergebnis(f.art, f.n));
}

// The Ketten sizes cover a single link and two whole chains plus a remainder of seven.
INSTANTIATE_TEST_SUITE_P(Arten, Arbeitslast_Lauf,
                         ::testing::Values(Fall{last::Art::Kette, 30}, Fall{last::Art::Baum, 40},
                                           Fall{last::Art::Baum, 41}, Fall{last::Art::Breit, 12},
                                           Fall{last::Art::Ketten, 1},
                                           Fall{last::Art::Ketten, 2 * last::Ketten_Glieder + 7}));

}  // namespace
}  // namespace orvek::test
