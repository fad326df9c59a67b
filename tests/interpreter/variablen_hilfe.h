#pragma once
// Runs J lines in the V task of a small knowledge base.
#include "lauf_hilfe.h"

namespace orvek::test {

// Errors are shown without the question for the trace window.
class Variablen_Test : public Lauf_Test {
 protected:
  void SetUp() override {
    Lauf_Test::SetUp();
    Modulart = 0;
  }
  // Loads the V task below: source lines through the checker, lines of 82
  // columns as they stand.
  void V_Laden(const std::vector<std::string>& j, int max_zeilen = 1000) {
    std::vector<std::string> zeilen;
    for (const auto& q : V_Aufgabe(j)) zeilen.push_back(q.size() == 82 ? q : P(q));
    Laden(zeilen, max_zeilen);
  }
  // A fresh run of the J lines (the next case of a table).
  void V_neu_starten(const std::vector<std::string>& j) {
    SetUp();
    V_Laden(j);
    Starten();
  }

  // One case of a table: J lines, then one variable's trimmed value (or
  // nothing when it must be missing) and the captions of the boxes shown.
  struct J_Fall {
    const char* name;
    std::vector<std::string> j;
    std::string variable;
    std::optional<std::string> wert;
    std::vector<std::string> titel = {};
  };
  void Faelle_pruefen(const std::vector<J_Fall>& faelle) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(f.name);
      V_neu_starten(f.j);
      EXPECT_EQ(Titel(), f.titel);
      EXPECT_EQ(Wert(f.variable), f.wert);
    }
  }
  // A rule A that fires and runs its V task with the J lines `j`; then the
  // goal. The first J line is line 8 (1-based).
  static std::vector<std::string> V_Aufgabe(const std::vector<std::string>& j) {
    std::vector<std::string> q = {"Z ZIEL",        "F START (99) . ja", "R A . ja",
                                  "U START (99) . ja", "R ZIEL . fertig", "U A (99) . ja",
                                  "V A . ja"};
    q.insert(q.end(), j.begin(), j.end());
    q.push_back("K ende");
    return q;
  }
};

// A J line in run form as the checker would never write it.
inline std::string J_roh(std::string_view a, char op, std::string_view b) {
  return Roh("J " + Auffuellen(a, 30) + std::string(6, ' ') + op + " " + Auffuellen(b, 30));
}

}  // namespace orvek::test
