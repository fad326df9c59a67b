#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

using Regelwerk = Lauf_Test;

TEST_F(Regelwerk, DerivesGoalThroughSubgoals) {
  Quelle({"Z ZIEL", "F START (99) . ja", "R ZIEL . erreicht", "U A (99) . ja",
          "R A . ja", "U START (50) . ja", "K ende"});
  Starten();
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"erreicht 50"});
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"START", "A", "ZIEL", "+UW"}));
  EXPECT_EQ(Wert("+UW"), "50");
  EXPECT_EQ(Taste, 13);
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_TRUE(Slots_leer());
  // Hourglass for the check and set-up, the arrow before the facts.
  EXPECT_EQ(pf->mauszeiger_log, (std::vector<std::string>{"Sanduhr", "Pfeil"}));
  // One message dispatched per rule examined.
  EXPECT_GT(pf->pumpenaufrufe, 0u);
}

// A: certainty of the variable the goal rule tests (made by a rule of weight
// `innen` on a fact), then the goal rule's weight `aussen`.
struct Sicherheitsfall {
  int innen, aussen;
  const char* erwartet;
};
void PrintTo(const Sicherheitsfall& f, std::ostream* os) {
  *os << "innen " << f.innen << ", aussen " << f.aussen << " -> " << f.erwartet;
}

class Sicherheiten : public Lauf_Test, public ::testing::WithParamInterface<Sicherheitsfall> {};

TEST_P(Sicherheiten, ShareIsWeightTimesCertaintyRoundedHalfToEven) {
  const auto f = GetParam();
  Quelle({"Z ZIEL", "F START (99) . ja", "R ZIEL . ok",
          "U A (" + std::to_string(f.aussen) + ") . ja", "R A . ja",
          "U START (" + std::to_string(f.innen) + ") . ja", "K"});
  Starten();
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{std::string("ok ") + f.erwartet});
}

INSTANTIATE_TEST_SUITE_P(Faelle, Sicherheiten,
                         ::testing::Values(Sicherheitsfall{99, 50, "50"},  // 99 counts as 100
                                           Sicherheitsfall{50, 33, "16"},  // 16.5 -> 16
                                           Sicherheitsfall{50, 35, "18"},  // 17.5 -> 18
                                           Sicherheitsfall{50, 50, "25"},
                                           Sicherheitsfall{0, 80, "00"},   // holds with share 0
                                           Sicherheitsfall{98, 99, "97"}),
                         [](const auto& info) {
                           return "innen" + std::to_string(info.param.innen) + "_aussen" +
                                  std::to_string(info.param.aussen);
                         });

TEST_F(Regelwerk, SumOfGroupsIsCappedAt99) {
  Quelle({"Z ZIEL", "F A (99) . ja", "F B (99) . ja", "F C (99) . ja", "R ZIEL . ok",
          "U A (60) . ja", "U B (30) . ja", "U C (40) . ja", "K"});
  Starten();
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
}

TEST_F(Regelwerk, OrGroups) {
  struct Fall {
    std::vector<std::string> bedingungen;
    const char* erwartet;  // nullptr: the rule fails
  } faelle[] = {
      // A U line that fails, the O line after it holds: the O line's share.
      {{"U A (40) . nein", "O B (70) . ja"}, "70"},
      // Both hold: the larger share.
      {{"U A (40) . ja", "O B (70) . ja"}, "70"},
      {{"U A (80) . ja", "O B (70) . ja"}, "80"},
      // Groups are and-ed.
      {{"U A (20) . ja", "O B (30) . nein", "U C (10) . ja"}, "30"},
      // No member holds: the rule fails.
      {{"U A (40) . nein", "O B (70) . nein"}, nullptr},
      {{"U A (40) . ja", "U B (70) . nein"}, nullptr},
      // A group holding only through weight-0 members still holds.
      {{"U A (0) . ja", "O B (0) . nein", "U C (30) . ja"}, "30"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.bedingungen[0] + " / " + f.bedingungen[1]);
    TearDown();
    SetUp();
    std::vector<std::string> q{"Z ZIEL", "F A (99) . ja", "F B (99) . ja", "F C (99) . ja",
                               "R ZIEL . ok"};
    q.insert(q.end(), f.bedingungen.begin(), f.bedingungen.end());
    q.push_back("K");
    Quelle(q);
    Starten();
    ASSERT_EQ(um->bildschirme.size(), 1u);
    if (f.erwartet)
      EXPECT_EQ(Ergebnisse(), std::vector<std::string>{std::string("ok ") + f.erwartet});
    else
      EXPECT_EQ(um->bildschirme[0].art, 3);
  }
}

TEST_F(Regelwerk, OrMemberWithoutValueBecomesSubgoalEvenWhenGroupHolds) {
  Quelle({"Z ZIEL", "F A (99) . ja", "R ZIEL . ok", "U A (50) . ja", "O B (50) . ja",
          "R B . ja", "U A (40) . ja", "K"});
  Starten();
  // B was derived first (40), then the goal rule sees both members.
  EXPECT_EQ(Sicherheit("B"), 40);
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 50"});
}

TEST_F(Regelwerk, KnowledgeBaseWithoutRulesOrGoal) {
  // No rule: straight to the final phase; no goal: result screen 3, facts
  // still stored.
  Quelle({"F A (99) . ja", "K"});
  Starten();
  ASSERT_EQ(um->bildschirme.size(), 1u);
  EXPECT_EQ(um->bildschirme[0].art, 3);
  EXPECT_EQ(Wert("A"), "ja");
  EXPECT_EQ(Zielname, " ");
}

TEST_F(Regelwerk, TwoGoalRulesBothFireAndRepeatedValueKeepsLastCertainty) {
  Quelle({"Z ZIEL", "F A (99) . ja", "R ZIEL . rot", "U A (30) . ja", "R ZIEL . blau",
          "U A (60) . ja", "R ZIEL . rot", "U A (90) . ja", "K"});
  Starten();
  // rot (30), blau (60), then rot again: its entry takes the last certainty.
  EXPECT_EQ(Ergebnisse(), (std::vector<std::string>{"rot 90", "blau 60"}));
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"A", "ZIEL", "ZIEL", "+UW"}));
  EXPECT_EQ(Wert("+UW"), "60");
}

TEST_F(Regelwerk, TheLastGoalLineCountsWhereverItStands) {
  // The goal lines stand among the others: the set-up, the goal entries and
  // the final phase take the name of the last one, with the indexes and
  // without.
  for (const bool ohne_indizes : {false, true}) {
    SCOPED_TRACE(ohne_indizes);
    SetUp();
    Quelle({"Z ANDERS", "F A (99) . ja", "R ZIEL . rot", "U A (30) . ja", "R ANDERS . x",
            "U A (99) . ja", "R ZIEL . blau", "U A (60) . ja", "Z ZIEL", "K"});
    Ohne_Indizes = ohne_indizes;
    Starten();
    EXPECT_EQ(Zielname, Auffuellen("ZIEL", 30));
    EXPECT_EQ(Ergebnisse(), (std::vector<std::string>{"rot 30", "blau 60"}));
    EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"A", "ZIEL", "ZIEL", "+UW"}));
    EXPECT_TRUE(pf->meldungen.empty());
  }
}

TEST_F(Regelwerk, GoalRuleWithTheNewestValueIsSkipped) {
  Quelle({"Z ZIEL", "F A (99) . ja", "R ZIEL . rot", "U A (30) . ja", "R ZIEL . rot",
          "U A (90) . ja", "K"});
  Starten();
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"rot 30"});
}

TEST_F(Regelwerk, EqualsRuleTakesTheNamedVariablesValue) {
  Quelle({"Z ZIEL", "F QUELLE (99) . Blau", "F A (99) . ja", "R FARBE = quelle",
          "U A (99) . ja", "R ZIEL = farbe", "U FARBE (80) . Blau", "K"});
  Starten();
  EXPECT_EQ(Wert("FARBE"), "Blau");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"Blau 80"});
}

TEST_F(Regelwerk, EqualsRuleWithMissingVariableIsError3AtTheRule) {
  Quelle({"Z ZIEL", "F A (99) . ja", "R ZIEL = fehlt", "U A (99) . ja", "K"});
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 2u);
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 3");
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  EXPECT_EQ(pf->meldungen[1].titel, "Dialogfenster anzeigen ?");
  EXPECT_FALSE(Wert("ZIEL"));
  EXPECT_TRUE(um->bildschirme.empty());
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Editorposition, 2);
  EXPECT_TRUE(Slots_leer());
}

TEST_F(Regelwerk, SecondFactOfOneNameIsError6AndNoRuleRuns) {
  Quelle({"Z ZIEL", "F A (99) . ja", "F A (99) . nein", "R ZIEL . ok", "U A (99) . ja", "K"});
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 3");
  EXPECT_EQ(pf->meldungen[0].text, "Variable bzw. Objekt schon belegt");
  EXPECT_EQ(pf->pumpenaufrufe, 0u);
  EXPECT_TRUE(um->bildschirme.empty());
}

TEST_F(Regelwerk, UnderivableSubgoalIsError14) {
  // No rule for B: reported at the condition that pushed it.
  Quelle({"Z ZIEL", "R ZIEL . ok", "U B (99) . ja", "K"});
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 3");
  EXPECT_EQ(pf->meldungen[0].text, "Regel konnte nicht erf\xFCllt werden");
  EXPECT_EQ(Taste, 27);

  // Rules for B that all fail: reported at the last rule of B examined.
  TearDown();
  SetUp();
  Quelle({"Z ZIEL", "F A (99) . nein", "R ZIEL . ok", "U B (99) . ja", "R B . ja",
          "U A (99) . ja", "R B . ja", "U A (50) . ja", "K"});
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 7");
}

TEST_F(Regelwerk, NumericConditions) {
  // [+N] holds 5 through a formula task triggered by START's rule.
  Quelle({"Z ZIEL", "F S (99) . ja", "F [GRENZE] (99) . (7)", "R START . ja", "U S (99) . ja",
          "R ZIEL . kleiner_gleich", "U START (99) . ja", "U [+N] (99) \xAB (5)",
          "U [+N] (99) < [GRENZE]", "R ZIEL . gleich", "U START (99) . ja", "U [+N] (99) = (5.0)",
          "R ZIEL . groesser", "U START (99) . ja", "U [+N] (99) > (5)", "R ZIEL . kleiner",
          "U START (99) . ja", "U [+N] (99) < (5)", "R ZIEL . mindestens", "U START (99) . ja",
          "U [+N] (99) \xBB (5)", "R ZIEL . ueber_grenze", "U START (99) . ja",
          "U [+N] (99) > [GRENZE]", "H START . ja", "M [+N] = ( (2) + (3) )", "K"});
  Starten();
  EXPECT_EQ(Ergebnisse(),
            (std::vector<std::string>{"kleiner_gleich 99", "gleich 99", "mindestens 99"}));
}

TEST_F(Regelwerk, MissingNumericOperandStopsTheRunBeforeTheRuleFires) {
  Quelle({"Z ZIEL", "F [A] (99) . (1)", "R X . ja", "U [A] (99) < [FEHLT]", "R ZIEL . ok",
          "U X (99) . ja", "H X . ja", "M [+SPUR] = ( (1) + (0) )", "K"});
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 4");
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  EXPECT_FALSE(Wert("X"));
  EXPECT_FALSE(Wert(Klammer("+SPUR")));
  EXPECT_TRUE(um->bildschirme.empty());
  EXPECT_TRUE(Slots_leer());
}

TEST_F(Regelwerk, TextOperandThatIsNoNumberMakesTheConditionFail) {
  Quelle({"Z ZIEL", "F A (99) . ja", "F [N] (99) . (1)", "R ZIEL . ok", "U [N] (99) < [+T]",
          "R ZIEL . anders", "U A (99) . ja", "K"});
  // [+T] holds a text: stored directly before the run's rules.
  um->bei_datenbasis = nullptr;
  pf->Bei_Pumpenaufruf(1, [] {
    Variable_speichern(Klammer("+T"), "ABC", "99", "02");
  });
  Starten();
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"anders 99"});
  EXPECT_TRUE(pf->meldungen.empty());
}

TEST_F(Regelwerk, TextConditionsCompareExactly) {
  Quelle({"Z ZIEL", "F FARBE (99) . rot", "F KOPIE (99) . rot", "F ANDERS (99) . blau",
          "R ZIEL . gross", "U FARBE (99) . ROT", "R ZIEL . gleich", "U FARBE (99) = kopie",
          "R ZIEL . verschieden", "U FARBE (99) # anders", "R ZIEL . fehlt", "U FARBE (99) = nichtda",
          "R ZIEL . nicht_blau", "U FARBE (99) | blau", "R ZIEL . fehlt_nicht",
          "U FARBE (99) # nichtda", "K"});
  Starten();
  EXPECT_EQ(Ergebnisse(), (std::vector<std::string>{"gleich 99", "verschieden 99", "nicht_blau 99"}));
}

TEST_F(Regelwerk, RuleCycleRunsUntilTheUserAborts) {
  Quelle({"Z ZIEL", "R ZIEL . ok", "U A (99) . ja", "R A . ja", "U B (99) . ja", "R B . ja",
          "U A (99) . ja", "K"});
  pf->Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  pf->Bei_Pumpenaufruf(5000, [this] { lauf->Abbruch_druecken(); });
  Starten();
  EXPECT_EQ(pf->pumpenaufrufe, 5000u);
  EXPECT_EQ(lauf->Zieltiefe(), TForm5::Zielstapel_Groesse);
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(Slots_leer());
  EXPECT_TRUE(um->bildschirme.empty());
}

TEST_F(Regelwerk, AbortQuestionInBothModules) {
  const std::vector<std::string> kb{"Z ZIEL", "F A (99) . ja", "R ZIEL . ok", "U A (99) . ja", "K"};
  // Programming module, Yes: the run stops; the trace question follows.
  Quelle(kb);
  pf->Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  pf->Antwort_fuer("Dialogfenster anzeigen ?", plattform::ID_YES);
  pf->Bei_Pumpenaufruf(1, [this] {
    lauf->Abbruch_druecken();
    lauf->Abbruch_druecken();  // twice: one question
  });
  Starten();
  EXPECT_EQ(Titel(), (std::vector<std::string>{"Programm beenden ?", "Dialogfenster anzeigen ?"}));
  EXPECT_EQ(pf->meldungen[0].text, "Bitte w\xE4hlen Sie aus");
  EXPECT_EQ(pf->meldungen[0].flags, plattform::Fragebox);
  EXPECT_EQ(um->datenbasis_anfragen, 1);
  EXPECT_TRUE(um->bildschirme.empty());
  EXPECT_EQ(Taste, 27);

  // Programming module, No: the run goes on; the trace question still comes.
  TearDown();
  SetUp();
  Quelle(kb);
  pf->Bei_Pumpenaufruf(1, [this] { lauf->Abbruch_druecken(); });
  Starten();
  EXPECT_EQ(Titel(), (std::vector<std::string>{"Programm beenden ?", "Dialogfenster anzeigen ?"}));
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});

  // User module: one question only.
  TearDown();
  SetUp();
  Modulart = 0;
  Quelle(kb);
  pf->Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  pf->Bei_Pumpenaufruf(1, [this] { lauf->Abbruch_druecken(); });
  Starten();
  EXPECT_EQ(Titel(), std::vector<std::string>{"Programm beenden ?"});
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(um->bildschirme.empty());
}

TEST_F(Regelwerk, ResultScreenRepeatsUntilAKeyAndAbortOnItStops) {
  Quelle({"Z ZIEL", "F A (99) . ja", "R ZIEL . rot", "U A (30) . ja", "R ZIEL . blau",
          "U A (60) . ja", "K"});
  int n = 0;
  um->antwort = [&n](const skript::Gezeigter_Bildschirm&) {
    ++n;
    Taste = n == 1 ? 32 : 27;  // first closed without a decision, then aborted
  };
  Starten();
  // The first value's screen twice, the second value never.
  EXPECT_EQ(Ergebnisse(), (std::vector<std::string>{"rot 30", "rot 30"}));
  EXPECT_EQ(um->protokoll,
            (std::vector<std::string>{"verbergen", "bildschirm 2", "zeigen", "verbergen",
                                      "bildschirm 2", "zeigen"}));
  EXPECT_TRUE(Slots_leer());
}

}  // namespace
}  // namespace orvek::test
