#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

using Aufgaben = Lauf_Test;

// SCHRITT1 sets [+LS] through its H task, SCHRITT2 runs a B task whose
// "= (H)" block stores [+K] = [+LS] * 10.
std::vector<std::string> Blockbasis(const std::string& ls) {
  return {"Z ZIEL",
          "F START (99) . ja",
          "R SCHRITT1 . ja",
          "U START (99) . ja",
          "R SCHRITT2 . ja",
          "U SCHRITT1 (99) . ja",
          "R ZIEL . fertig",
          "U SCHRITT2 (99) . ja",
          "H SCHRITT1 . ja",
          "M [+LS] = ( (" + ls + ") + (0) )",
          "B SCHRITT2 . ja",
          "= (H)",  // line 12
          "M [+K] = ( [+LS] * (10) )",
          "K ende"};
}

TEST_F(Aufgaben, BlockLoopRepeatsByLsAndResetsIt) {
  Quelle(Blockbasis("2.6"));
  Haltezeile = 12;  // the "= (H)" header: each time its block has run
  std::vector<std::string> werte;
  um->bei_datenbasis = [&werte] {
    werte.push_back(*Wert(Klammer("+LS")) + "/" + *Wert(Klammer("+K")));
  };
  Starten();
  EXPECT_EQ(werte, (std::vector<std::string>{Zahlenform(1) + "/" + Zahlenform(10),
                                             Zahlenform(2) + "/" + Zahlenform(20),
                                             Zahlenform(3) + "/" + Zahlenform(30)}));
  EXPECT_EQ(Wert(Klammer("+LS")), "(           1.000)");
  EXPECT_EQ(Wert(Klammer("+K")), "(          30.000)");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
  EXPECT_EQ(um->haltepunkte, 3);
}

TEST_F(Aufgaben, BlockLoopRunsOnceWithoutPositiveLs) {
  for (const char* ls : {"-5", "0.4"}) {
    SCOPED_TRACE(ls);
    SetUp();
    Quelle(Blockbasis(ls));
    Starten();
    // Run once with the value as it stood, not rewritten.
    EXPECT_EQ(Wert(Klammer("+LS")), Zahlenform(ls[0] == '-' ? -5.0 : 0.4));
    EXPECT_EQ(Wert(Klammer("+K")), Zahlenform(ls[0] == '-' ? -50.0 : 4.0));
  }
  // Without [+LS]: once, and [+LS] is not created.
  SetUp();
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . fertig",
          "U A (99) . ja", "B A . ja", "= (H)", "M [+K] = ( (1) + (1) )", "K"});
  Starten();
  EXPECT_FALSE(Wert(Klammer("+LS")));
  EXPECT_EQ(Wert(Klammer("+K")), Zahlenform(2.0));
}

TEST_F(Aufgaben, HugeLsIsClampedAndTheAbortStillWorks) {
  Quelle(Blockbasis("999999999999"));
  pf->Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  pf->Bei_Pumpenaufruf(50, [this] { lauf->Abbruch_druecken(); });
  Starten();
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(pf->pumpenaufrufe, 50u);
  EXPECT_TRUE(Slots_leer());
}

TEST_F(Aufgaben, BlocksRunInOrderAndGLinesAreSkipped) {
  // A formula block ends at the G line; the block runner passes over it.
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . fertig",
          "U A (99) . ja", "B A . ja", "= (H)", "M [+X] = ( (1) + (0) )", "G BILD (1) (2)",
          "M [+Z] = ( (5) + (0) )", "= (H)", "M [+Y] = ( [+X] + (1) )", "= (H)",
          "M [+X] = ( [+Y] * (10) )", "K"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert(Klammer("+X")), Zahlenform(20.0));
  EXPECT_EQ(Wert(Klammer("+Y")), Zahlenform(2.0));
  EXPECT_FALSE(Wert(Klammer("+Z")));
}

TEST_F(Aufgaben, OnlyTheLastMatchingTaskLineOfALetterRuns) {
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . fertig",
          "U A (99) . ja", "H A . ja", "M [+X] = ( (1) + (0) )", "H A | nein",
          "M [+X] = ( (2) + (0) )", "H A . JA", "M [+X] = ( (3) + (0) )", "K"});
  Starten();
  EXPECT_EQ(Wert(Klammer("+X")), Zahlenform(2.0));
}

TEST_F(Aufgaben, TriggerTestByOperator) {
  // The goal entries in the final phase trigger nothing but C and N; call the
  // trigger test directly after a run that built the trigger entries.
  Quelle({"F VERGLEICH (99) . rot", "H FARBE . rot", "M [+A] = ( (1) + (0) )",
          "V FARBE | rot", "J +A . x", "\xAB FARBE = vergleich", "W D (1) (2)",
          "\xBB FARBE # vergleich", "W D (1) (2)", "X FARBE = fehlt", "Y A", "C FARBE # fehlt",
          "T x", "N FARBE . ROT", "T x", "K"});
  Starten();
  struct Fall {
    const char* wert;
    std::array<int, 11> slots;
  } faelle[] = {
      {"rot", {1, -1, -1, -1, -1, -1, -1, -1, 5, -1, -1}},
      {"blau", {-1, -1, -1, -1, -1, -1, -1, 7, -1, 3, -1}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wert);
    const int p = Variable_speichern(Auffuellen("FARBE", 30), f.wert, "99", "01");
    lauf->Aufgaben(p);
    EXPECT_EQ(lauf->Aufgabenfeld, f.slots);
  }
}

// INIT sets [+N] := 0; B concludes "ja" and counts [+N] up, and its X task
// returns to A until [+N] reaches 2; then B concludes "fertig".
TEST_F(Aufgaben, ReturnTaskCutsBackAndDerivesAgain) {
  // The target named directly, or by a text variable that holds its name.
  for (const std::string ziel : {"A", "+SPRUNG"}) {
    SCOPED_TRACE(ziel);
    SetUp();
    if (ziel[0] == '+')
      pf->Bei_Pumpenaufruf(
          1, [] { Variable_speichern(Auffuellen("+SPRUNG", 30), "a", "99", "02"); });
    Quelle(Ruecksprungschleife(ziel));
    Haltezeile = 5;  // the rule of A: each time it fires
    std::vector<int> tiefen;
    um->bei_datenbasis = [&] { tiefen.push_back(lauf->Zieltiefe()); };
    Starten();
    EXPECT_EQ(um->haltepunkte, 3);
    std::vector<std::string> namen{"START", "INIT", Rechts_kuerzen(Klammer("+N")), "A", "B",
                                   "ZIEL", "+UW"};
    if (ziel[0] == '+') namen.insert(namen.begin() + 1, "+SPRUNG");
    EXPECT_EQ(Stapelnamen(), namen);
    EXPECT_EQ(Wert("B"), "fertig");
    EXPECT_EQ(Wert(Klammer("+N")), Zahlenform(2.0));
    EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
    // Every derivation of A starts again from the goal: ZIEL, B, A.
    EXPECT_EQ(tiefen, (std::vector<int>{3, 3, 3}));
  }
}

TEST_F(Aufgaben, ReturnTaskErrors) {
  // Target that is a fact: error 10; a missing target: error 11.
  for (auto [ziel, text] : {std::pair{"START", "Der R\xFC" "cksprung auf diese Datenbasisposition ist unzul\xE4ssig"},
                            std::pair{"NIRGENDS", "Sprungvariable ist nicht vorhanden"}}) {
    SCOPED_TRACE(ziel);
    SetUp();
    Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . ok",
            "U A (99) . ja", "X A . ja", std::string("Y ") + ziel, "K"});
    Starten();
    ASSERT_FALSE(pf->meldungen.empty());
    EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 8");
    EXPECT_EQ(pf->meldungen[0].text, text);
    EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"START", "A"}));
    EXPECT_TRUE(um->bildschirme.empty());
  }
}

TEST_F(Aufgaben, BreakpointsHideTheWindowAroundTheTraceWindow) {
  const std::vector<std::string> kb{"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja",
                                    "R ZIEL . ok", "U A (99) . ja", "R NIE . ja",
                                    "U START (99) . nein", "H A . ja", "M [+X] = ( (7) + (0) )",
                                    "K"};
  struct Fall {
    int zeile, erwartet;
  } faelle[] = {{3, 1}, {5, 1}, {7, 0}, {0, 0}, {9, 1}, {2, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeile);
    SetUp();
    Quelle(kb);
    Haltezeile = f.zeile;
    bool formel_gelaufen = false;
    um->bei_datenbasis = [&] { formel_gelaufen = Wert(Klammer("+X")).has_value(); };
    Starten();
    EXPECT_EQ(um->haltepunkte, f.erwartet);
    if (f.erwartet) {
      EXPECT_EQ(um->protokoll[0], "verbergen");
      EXPECT_EQ(um->protokoll[1], "datenbasis");
      EXPECT_EQ(um->protokoll[2], "zeigen");
    }
    // On the H task line the trace window opens after its formulas ran.
    if (f.zeile == 9) {
      EXPECT_TRUE(formel_gelaufen);
    }
  }
}

// A rule that triggers every kind of task runs them in one order: B, V, H,
// C, N, then X. Each task's breakpoint comes after it ran, X's before it, and
// B's task line has none. X returns to A, which is then derived as "nein"
// and triggers nothing.
TEST_F(Aufgaben, AFiredRuleRunsItsTasksInOrder) {
  const std::vector<std::string> kb{"Z ZIEL",
                                    "F START (99) . ja",
                                    "R INIT . ja",
                                    "U START (99) . ja",
                                    "R A . ja",
                                    "U INIT (99) . ja",
                                    "U [+N] (99) < (1)",
                                    "R A . nein",
                                    "U [+N] (99) \xBB (1)",
                                    "R ZIEL . ok",
                                    "U A (99) | zzz",
                                    "H INIT . ja",
                                    "M [+N] = ( (0) + (0) )",
                                    "X A . ja",  // line 14
                                    "Y A",
                                    "N A . ja",  // line 16
                                    "T Schirm",
                                    "C A . ja",
                                    "T Druckzeile",
                                    "H A . ja",  // line 20
                                    "M [+H] = ( [+B] + (1) )",  // [+B] from the B task's block
                                    "M [+N] = ( [+N] + (1) )",
                                    "V A . ja",  // line 23
                                    "J +V . v",
                                    "B A . ja",  // line 25
                                    "= (V)",
                                    "J [+B] . (1)",
                                    "K"};
  struct Stand {
    bool v, h;
    size_t schirme;
  };
  struct Fall {
    int zeile;
    bool haelt;
    Stand stand;  // at the breakpoint
  } faelle[] = {
      {23, true, {true, false, 0}}, {20, true, {true, true, 0}}, {16, true, {true, true, 1}},
      {14, true, {true, true, 1}},  {25, false, {}},
  };
  auto stand = [&] {
    return Stand{Wert("+V").has_value(), Wert(Klammer("+H")).has_value(), um->bildschirme.size()};
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeile);
    SetUp();
    Quelle(kb);
    Haltezeile = f.zeile;
    std::vector<Stand> gesehen;
    um->bei_datenbasis = [&] { gesehen.push_back(stand()); };
    // At the screen B, V, H and C have run.
    um->antwort = [&](const skript::Gezeigter_Bildschirm& b) {
      if (b.art == 1) {
        EXPECT_EQ(Wert(Klammer("+H")), Zahlenform(2.0));
        EXPECT_EQ(Wert("+V"), "v");
      }
      Taste = 13;
    };
    Starten();
    EXPECT_TRUE(pf->meldungen.empty());
    ASSERT_EQ(gesehen.size(), f.haelt ? 1u : 0u);
    if (f.haelt) {
      EXPECT_EQ(gesehen[0].v, f.stand.v);
      EXPECT_EQ(gesehen[0].h, f.stand.h);
      EXPECT_EQ(gesehen[0].schirme, f.stand.schirme);
    }
    // X ran last: its return cut off A with the tasks' variables above it.
    EXPECT_EQ(Wert("A"), "nein");
    EXPECT_FALSE(Wert("+V").has_value());
    EXPECT_FALSE(Wert(Klammer("+H")).has_value());
    EXPECT_EQ(um->bildschirme.size(), 2u);  // the task's screen and the result
  }
}

TEST_F(Aufgaben, NoBreakpointWithoutABreakpointLine) {
  // Haltezeile 0 names no line, not the line before the first.
  Leerer_Stapel();
  Haltezeile = 0;
  lauf->Haltepunkt(-1);
  lauf->Haltepunkt(0);
  EXPECT_EQ(um->haltepunkte, 0);
  EXPECT_TRUE(um->protokoll.empty());
  Haltezeile = 1;
  lauf->Haltepunkt(0);
  EXPECT_EQ(um->haltepunkte, 1);
}

TEST_F(Aufgaben, RetiredDatabaseTasksOnlyReport) {
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . ok",
          "U A (99) . ja", "K"});
  // A "<" task line on A followed by its D line, as old files hold them.
  std::vector<std::string> zeilen;
  for (int i = 0; i <= Letzter_Eintrag; ++i) zeilen.push_back(Wissensbasis_Feld.zeile(i));
  zeilen.insert(zeilen.end() - 1,
                {Roh(Auffuellen("< A", 38) + ". ja"), Roh("D irgendwas")});
  Laden(zeilen);
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, "Fehler beim ausf\xFChren von alten Datenbankanweissungen");
  EXPECT_EQ(pf->meldungen[0].flags, 0u);
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
}

TEST_F(Aufgaben, FullArrayIsError24AndStopsTheRun) {
  // Each pass of the block loop stores another [+X{n}]; the array of
  // 2 * 12 + 1 records fills up.
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . ok",
          "U A (99) . ja", "H START2 . x", "M [+LS] = ( (50) + (0) )", "B A . ja", "= (H)",
          "M [+X{+LS}] = ( [+LS] + (0) )", "K"},
         12);
  // [+LS] set before the run's rules.
  pf->Bei_Pumpenaufruf(1, [] { Variable_speichern(Klammer("+LS"), Zahlenform(50), "99", "02"); });
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Wissensbasis zu gro\xDF");
  EXPECT_EQ(pf->meldungen[0].text.rfind("Die maximal zul\xE4ssige Zeilenanzahl", 0), 0u);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Letzter_Eintrag, Feldgroesse - 1);
  EXPECT_TRUE(um->bildschirme.empty());
}

}  // namespace
}  // namespace orvek::test

namespace orvek::test {
namespace {

TEST_F(Aufgaben, ErrorInABlockStopsBeforeTheNextBlock) {
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . ok",
          "U A (99) . ja", "B A . ja", "= (H)", "M [+A] = ( (1) / (0) )", "= (H)",
          "M [+B] = ( (1) + (0) )", "K"});
  Starten();
  ASSERT_FALSE(pf->meldungen.empty());
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 9");
  EXPECT_FALSE(Wert(Klammer("+B")));
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(um->bildschirme.empty());
}

TEST_F(Aufgaben, EmptyBlockFollowedByALaterHeaderInTableOrder) {
  // "= (V)" without J lines, then "= (H)": the H header also matches at the
  // V header's line (no runner, one more breakpoint test there), then runs
  // at its own line.
  Quelle({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . ok",
          "U A (99) . ja", "B A . ja", "= (V)", "= (H)", "M [+A] = ( (4) + (0) )", "K"});
  Haltezeile = 8;
  Starten();
  EXPECT_EQ(um->haltepunkte, 2);
  EXPECT_EQ(Wert(Klammer("+A")), Zahlenform(4));
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
}

TEST_F(Aufgaben, RetiredDatabaseBlocksOnlyReport) {
  std::vector<std::string> zeilen{
      P("Z ZIEL"),       P("F START (99) . ja"), P("R A . ja"),     P("U START (99) . ja"),
      P("R ZIEL . ok"),  P("U A (99) . ja"),     P("B A . ja"),     Roh("= (<)"),
      Roh("D alt"),      Roh("= (>)"),           Roh("D alt"),      P("= (H)"),
      P("M [+A] = ( (1) + (0) )"),               P("K")};
  Laden(zeilen);
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 2u);
  EXPECT_EQ(pf->meldungen[1].text, pf->meldungen[0].text);
  EXPECT_EQ(pf->meldungen[0].text, "Fehler beim ausf\xFChren von alten Datenbankanweissungen");
  EXPECT_EQ(Wert(Klammer("+A")), Zahlenform(1));
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"ok 99"});
}

}  // namespace
}  // namespace orvek::test
