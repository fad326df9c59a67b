/*
 * Checks the structure test that runs before the interpreter executes a knowledge base. Each
 * Strukturfall names the lines to load, the expected code and the reported line. The parameterized
 * test loads and starts each case, then compares the single warning box, the key, the editor
 * position, the beep and the cursor log against the case. A structure error must stop the run
 * before the rule engine, so no pump calls and no screens appear. A passing case must reach the
 * engine. Two fixture tests cover an empty knowledge base and a second start.
 */
#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

// One row of the table; befehl and erwartet stay null unless a case gives them, and a null skips
// that comparison.
struct Strukturfall {
  const char* name;
  std::vector<std::string> zeilen;  // run form
  // Any nonzero code is an error: 8 makes the message start with "Die  Verwendung", and every
  // other nonzero code makes it start with "Ihre Wissensbasis".
  int code;                         // 0: passes
  // The editor position is this value minus one, so zeile 3 puts the cursor on position 2.
  int zeile;                        // 1-based line reported
  // Where given: the command letter and the expected letter the check
  // leaves behind.
  const char* befehl = nullptr;
  const char* erwartet = nullptr;
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Strukturfall& f, std::ostream* os) { *os << f.name; }

std::vector<Strukturfall> Faelle() {
  return {
      {"rule followed by O", {P("Z ZIEL"), P("R ZIEL . a"), P("O A (50) . b"), P("K")}, 9, 3, "O", "U"},
      {"B followed by J", {P("B X . a"), P("J +A . b"), P("K")}, 9, 2},
      {"B followed by header", {P("B X . a"), P("= (V)"), P("J +A . b"), P("K")}, 0, 0, "K", " "},
      {"V, J, T: only the next line is tested",
       {P("V X . a"), P("J +A . b"), P("T text"), P("K")}, 0, 0},
      {"ends with a T line", {P("N X . a"), P("T text")}, 9, 2},
      {"one comment line", {P("K")}, 9, 1},
      {"H needs M", {P("H X . a"), P("K")}, 9, 2, "K", "M"},
      {"X needs Y", {P("X X . a"), P("T y"), P("K")}, 9, 2},
      {"read task \xAB needs W", {P("\xAB X . a"), P("K")}, 9, 2},
      {"retired < needs D", {Roh(Auffuellen("< X", 38) + ". a"), P("K")}, 9, 2},
      {"U line on the goal", {P("Z ZIEL"), P("R A . x"), P("U ZIEL (50) . b"), P("K")}, 8, 3},
      {"V line on the goal", {P("Z ZIEL"), P("V ZIEL . b"), P("J +A . b"), P("K")}, 8, 2},
      {"goal on Z, R, C, N, T and K lines",
       {P("Z ZIEL"), P("R ZIEL . a"), P("U A (1) . b"), P("C ZIEL . a"), P("T x"),
        P("N ZIEL . a"), Roh("T ZIEL"), Roh("K ZIEL")},
       0, 0},
      {"the last Z line is the goal",
       {P("Z ZIEL"), P("Z ANDERS"), P("V ZIEL . b"), P("J +A . b"), P("F ANDERS (1) . x"), P("K")},
       8, 5},
      {"goal first line", {P("Z ZIEL"), P("F ZIEL (1) . x"), P("K")}, 8, 2},
      {"a misuse of an earlier goal name does not count",
       {P("Z ALT"), P("V ALT . b"), P("J +A . b"), P("Z ZIEL"), P("K")}, 0, 0},
      {"misuse before and behind the last Z line: the first is reported",
       {P("Z ALT"), P("F ZIEL (1) . x"), P("Z ZIEL"), P("F ZIEL (1) . y"), P("K")}, 8, 2},
      {"goal misuse reported before an earlier broken order",
       {P("Z ANDERS"), P("R A . x"), P("O B (1) . b"), P("Z ZIEL"), P("U ZIEL (50) . b"), P("K")}, 8,
       5},
  };
}

// Joins the Lauf_Test fixture with gtest's parameter access, so each table row becomes its own
// test.
class Strukturpruefung : public Lauf_Test, public ::testing::WithParamInterface<Strukturfall> {};

TEST_P(Strukturpruefung, ReportsTheFirstViolation) {
  const auto& f = GetParam();
  Laden(f.zeilen);
  Starten();
  // befehl and erwartet are compared only where a case sets them, because most rows leave them
  // null.
  if (f.befehl) {
    EXPECT_EQ(Befehlsbuchstabe, f.befehl);
  }
  if (f.erwartet) {
    EXPECT_EQ(Erwarteter_Buchstabe, f.erwartet);
  }
  // A passing base must leave Pruef_Fehler at "0" and show that the engine ran, by either a pump
  // call or a screen.
  if (f.code == 0) {
    EXPECT_EQ(Pruef_Fehler, "0");
    EXPECT_GT(pf->pumpenaufrufe + um->bildschirme.size(), 0u) << "the rule engine ran";
    return;
  }
  // ASSERT rather than EXPECT, so the test stops here and meldungen[0] is never read from an empty
  // vector.
  ASSERT_EQ(pf->meldungen.size(), 1u) << "no trace question after a structure error";
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: " + std::to_string(f.zeile));
  // rfind(prefix, 0) == 0 is a starts-with test; a code of 9 must begin with "Ihre Wissensbasis".
  EXPECT_EQ(pf->meldungen[0].text.rfind(f.code == 8 ? "Die  Verwendung" : "Ihre Wissensbasis", 0), 0u);
  EXPECT_EQ(pf->meldungen[0].flags, plattform::Warnbox);
  EXPECT_EQ(Taste, 32);
  EXPECT_EQ(Pruef_Fehler, "1");
  // For example, a case with zeile 2 expects Editorposition 1.
  EXPECT_EQ(Editorposition, f.zeile - 1);
  EXPECT_EQ(pf->piepse, 1);
  // No run: no trigger entries, no facts, no rule examined, no screen.
  EXPECT_EQ(pf->pumpenaufrufe, 0u);
  EXPECT_TRUE(um->bildschirme.empty());
  // The cursor switches to the hourglass while checking and back to the arrow, with nothing in
  // between.
  EXPECT_EQ(pf->mauszeiger_log, (std::vector<std::string>{"Sanduhr", "Pfeil"}));
}

INSTANTIATE_TEST_SUITE_P(Faelle, Strukturpruefung, ::testing::ValuesIn(Faelle()),
                         [](const auto& info) {
                           std::string n;
                           // Any character that is not an ASCII letter becomes '_', because gtest
                           // accepts only letters, digits and underscores in parameter names, so
                           // "B followed by J" becomes "B_followed_by_J".
                           for (char c : std::string(info.param.name))
                             n += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? c : '_';
                           return n;
                         });

// An empty base has no structure to break, so no message appears and only the result screen of
// kind 3 is shown.
TEST_F(Lauf_Test, EmptyKnowledgeBasePassesAndShowsNoSolution) {
  Laden({});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  ASSERT_EQ(um->bildschirme.size(), 1u);
  EXPECT_EQ(um->bildschirme[0].art, 3);
}

// A lone comment line is a structure error, but the second Starten adds no second message, so it
// does no new check.
TEST_F(Lauf_Test, SecondStartDoesNothing) {
  Quelle({"K"});
  Starten();
  Starten();
  EXPECT_EQ(pf->meldungen.size(), 1u);
}

}  // namespace
}  // namespace orvek::test
