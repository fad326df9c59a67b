// Variable commands: goal list and run control.
#include "interpreter/aufgaben.h"
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

class Zielliste : public Variablen_Test {
 protected:
  // V tasks at lines 1, 3, 5, 7 and 9 (0-based), each with one "Q" line:
  // mode 1, 2, 3, 4 and the mode held by [+MODUS].
  void Vorbereiten(bool mit_ziel = true) {
    std::vector<std::string> q;
    if (mit_ziel) q.push_back("Z TIER");
    else q.push_back("K kein Ziel");
    for (const char* b : {"(1)", "(2)", "(3)", "(1.5)", "[+MODUS]"}) {
      q.push_back("V A . ja");
      q.push_back(std::string("J +X Q ") + b);
    }
    q.push_back("K");
    Quelle(q);
    Letzte_Programmzeile = Letzter_Eintrag;
    Variablen_Basis = Letzter_Eintrag;
    Zielname = mit_ziel ? Auffuellen("TIER", 30) : " ";
    Taste = 32;
  }
  void Ziel(const char* wert, const char* sicherheit) {
    ASSERT_GE(Variable_speichern(Zielname, wert, sicherheit, "01"), 0);
  }
  // Runs the "Q" line of the task at `zeile`.
  void Q(int zeile) {
    lauf->Aufgabenfeld[TForm5::Slot_V] = zeile;
    Variablenbefehl(*lauf);
  }
  static std::string Element(const char* wert, const char* sicherheit) {
    return Auffuellen(wert, 30) + " " + sicherheit;
  }
  // Elements 1..n and the count.
  static void Liste_pruefen(const std::vector<std::string>& erwartet) {
    for (size_t k = 0; k < erwartet.size(); ++k) {
      const std::string name = "++ZIELE{" + std::to_string(k + 1) + "}";
      EXPECT_EQ(Wert(name), erwartet[k]) << name;
    }
    EXPECT_EQ(Wert(Klammer("+ANZ_ZIELE")), Zahlenform(static_cast<double>(erwartet.size())));
  }
};

TEST_F(Zielliste, ThreeOrders) {
  Vorbereiten();
  Ziel("Hund", "60");
  Ziel("Katze", "85");
  Ziel("Maus", "60");
  const std::string hund = Element("Hund", "60"), katze = Element("Katze", "85"),
                    maus = Element("Maus", "60");
  Q(1);
  Liste_pruefen({hund, katze, maus});
  Q(3);
  Liste_pruefen({hund, maus, katze});
  Q(5);
  Liste_pruefen({katze, hund, maus});
  EXPECT_TRUE(pf->meldungen.empty());
  // The certainty digits stand at characters 32-33; each element carries
  // its entry's certainty.
  ASSERT_TRUE(Variable_suchen("++ZIELE{1}"));
  EXPECT_EQ(Variablenwert.substr(31, 2), "85");
  EXPECT_EQ(Variablensicherheit, 85);
}

TEST_F(Zielliste, SecondListAfterANewGoalValue) {
  Vorbereiten();
  Ziel("Hund", "60");
  Ziel("Katze", "85");
  Q(1);
  Liste_pruefen({Element("Hund", "60"), Element("Katze", "85")});
  Ziel("Maus", "70");
  Q(1);
  Liste_pruefen({Element("Hund", "60"), Element("Katze", "85"), Element("Maus", "70")});
  Q(5);
  Liste_pruefen({Element("Katze", "85"), Element("Maus", "70"), Element("Hund", "60")});
  // Nothing listed twice, nothing lost: every goal value is on the stack once.
  int ziele = 0;
  for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
    ziele += Spalten(Wissensbasis_Feld[i], 1, 30) == Zielname;
  EXPECT_EQ(ziele, 3);
}

TEST_F(Zielliste, NothingListed) {
  const std::string keine = "Keine Ziele gefunden !";
  // Mode 1.5: no list; an earlier longer list keeps its further elements.
  Vorbereiten();
  Ziel("Hund", "60");
  Ziel("Katze", "85");
  Q(1);
  Q(7);
  Liste_pruefen({});
  EXPECT_EQ(Wert("++ZIELE{1}"), keine);
  EXPECT_EQ(Wert("++ZIELE{2}"), Element("Katze", "85"));
  EXPECT_TRUE(pf->meldungen.empty());
  // A missing mode variable: error 3, no list.
  SetUp();
  Vorbereiten();
  Ziel("Hund", "60");
  Q(9);
  EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung in Zeile: 11"});
  EXPECT_EQ(Wert("++ZIELE{1}"), keine);
  Liste_pruefen({});
  // No goal line.
  SetUp();
  Vorbereiten(false);
  Variable_speichern(Auffuellen("TIER", 30), "Hund", "60", "01");
  Q(1);
  EXPECT_EQ(Wert("++ZIELE{1}"), keine);
  Liste_pruefen({});
}

TEST_F(Zielliste, ModeFromABracketName) {
  Vorbereiten();
  Ziel("Hund", "10");
  Ziel("Katze", "20");
  Variable_speichern(Klammer("+MODUS"), Zahlenform(3), "99", "02");
  Q(9);
  Liste_pruefen({Element("Katze", "20"), Element("Hund", "10")});
}

using Laufsteuerung = Variablen_Test;

TEST_F(Laufsteuerung, EndAndRestartLetTheTaskFinish) {
  for (const char* op : {"E", "N"}) {
    SCOPED_TRACE(op);
    V_neu_starten({"J +A . eins", std::string("J +X ") + op + " +X", "J +B . zwei"});
    EXPECT_TRUE(pf->meldungen.empty());
    EXPECT_EQ(Wert("+B"), "zwei");
    EXPECT_EQ(Taste, 27);
    EXPECT_EQ(Neustart, op[0] == 'N');
    // The run ends with the task: no goal, no result screen.
    EXPECT_TRUE(um->bildschirme.empty());
  }
}

}  // namespace
}  // namespace orvek::test
