// The indexed rule engine against the plain one: generated knowledge bases
// with or- and and-groups, subgoals, copied values, numeric conditions,
// formula, screen, block and return tasks, missing operands and goals
// without rules, cycles and breakpoints, run both ways; everything the run
// shows or leaves behind must be the same.
#include <algorithm>
#include <random>
#include <sstream>

#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

class Generator {
 public:
  explicit Generator(uint32_t saat) : zufall_(saat) {}

  std::vector<std::string> Wissensbasis() {
    const int subziele = 2 + Zahl(6), fakten = 2 + Zahl(4), zahlen = 1 + Zahl(3);
    std::vector<std::string> q{"Z ZIEL"};
    for (int i = 0; i < fakten; ++i)
      if (Zahl(8) != 0) q.push_back("F F" + N(i) + " (" + N(50 + Zahl(50)) + ") . " + Wert());
    for (int i = 0; i < zahlen; ++i)
      if (Zahl(4) != 0) q.push_back("F [W" + N(i) + "] (99) . (" + N(Zahl(10)) + ")");
    // Every subgoal and the goal get one or two rules, in a shuffled order.
    std::vector<int> koepfe;
    for (int k = -1; k < subziele; ++k)
      for (int n = 1 + Zahl(2); n > 0; --n) koepfe.push_back(k);
    std::shuffle(koepfe.begin(), koepfe.end(), zufall_);
    for (const int kopf : koepfe) {
      const std::string name = kopf < 0 ? "ZIEL" : "S" + N(kopf);
      if (Zahl(8) == 0)
        q.push_back("R " + name + " = F" + N(Zahl(fakten + 1)));
      else
        q.push_back("R " + name + " . " + Wert());
      const int bedingungen = 1 + Zahl(3);
      for (int b = 0; b < bedingungen; ++b) {
        const std::string buchstabe = b > 0 && Zahl(3) == 0 ? "O " : "U ";
        const std::string gewicht = " (" + N(Zahl(10) == 0 ? 0 : 1 + Zahl(99)) + ") ";
        switch (Zahl(5)) {
          case 0: {  // numeric
            static const char* ops[] = {"=", "<", ">", "\xAB", "\xBB"};
            const std::string rechts = Zahl(3) == 0 ? "[W" + N(Zahl(zahlen + 1)) + "]"
                                                    : "(" + N(Zahl(10)) + ")";
            q.push_back(buchstabe + "[W" + N(Zahl(zahlen)) + "]" + gewicht + ops[Zahl(5)] + " " +
                        rechts);
            break;
          }
          case 1: {  // compared with another variable
            q.push_back(buchstabe + "F" + N(Zahl(fakten)) + gewicht + (Zahl(2) ? "= F" : "# F") +
                        N(Zahl(fakten + 1)));
            break;
          }
          case 2:
          case 3: {  // a subgoal; mostly further down, sometimes a cycle
            const int s = Zahl(8) == 0 ? Zahl(subziele + 1)
                          : kopf + 1 < subziele ? kopf + 1 + Zahl(subziele - kopf - 1)
                                                : subziele - 1;
            q.push_back(buchstabe + "S" + N(s) + gewicht + (Zahl(5) ? ". " : "| ") + Wert());
            break;
          }
          default:
            q.push_back(buchstabe + "F" + N(Zahl(fakten + (Zahl(4) == 0))) + gewicht + (Zahl(5) ? ". " : "| ") +
                        Wert());
        }
      }
    }
    const int aufgaben = Zahl(7);
    for (int a = 0; a < aufgaben; ++a) {
      const std::string ausloeser = "S" + N(Zahl(subziele)) + " . " + Wert();
      switch (Zahl(5)) {
        case 0:
          q.push_back("H " + ausloeser);
          q.push_back("M [+C" + N(a) + "] = ( [W" + N(Zahl(zahlen + 1)) + "] + (1) )");
          break;
        case 1:
          q.push_back("N " + ausloeser);
          q.push_back("T Bildschirm " + N(a));
          break;
        case 2:
          q.push_back("B " + ausloeser);
          q.push_back("= (H)");
          q.push_back("M [+B" + N(a) + "] = ( (" + N(a) + ") * (2) )");
          break;
        default:
          // A return always shows a screen too, so that a return loop ends
          // when the screens are no longer answered.
          q.push_back("X " + ausloeser);
          q.push_back("Y S" + N(Zahl(subziele)));
          q.push_back("N " + ausloeser);
          q.push_back("T Rueckkehr " + N(a));
      }
    }
    if (Zahl(2)) {
      q.push_back("N ZIEL . " + Wert());
      q.push_back("T Ergebnis");
    }
    q.push_back("K ende");
    return q;
  }

  int Zahl(int n) { return static_cast<int>(zufall_() % static_cast<uint32_t>(n)); }

 private:
  static std::string N(int i) { return std::to_string(i); }
  std::string Wert() {
    static const char* werte[] = {"ja", "nein", "rot"};
    return werte[Zahl(3)];
  }
  std::mt19937 zufall_;
};

struct Verlauf {
  std::vector<std::string> stapel, meldungen, bildschirme, protokoll;
  int taste = 0, editorposition = 0;
  bool operator==(const Verlauf&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Verlauf& v) {
  auto liste = [&](const char* name, const std::vector<std::string>& l) {
    o << name << ":\n";
    for (const auto& z : l) o << "  " << z << "\n";
  };
  liste("stapel", v.stapel);
  liste("meldungen", v.meldungen);
  liste("bildschirme", v.bildschirme);
  liste("protokoll", v.protokoll);
  return o << "taste " << v.taste << " editorposition " << v.editorposition << "\n";
}

class Differenz : public Lauf_Test {
 protected:
  Verlauf Laufen(const std::vector<std::string>& quelle, bool ohne_indizes, int haltezeile) {
    SetUp();
    Quelle(quelle);
    Ohne_Indizes = ohne_indizes;
    Haltezeile = haltezeile;
    pf->standardantwort_ja_nein = plattform::ID_YES;
    pf->max_pumpenaufrufe = 2'000'000;
    // A cycle of subgoals deepens the goal stack without end: abort it.
    pf->bei_jedem_pumpenaufruf = [this] {
      if (lauf->Zieltiefe() > 40) lauf->Abbruch_druecken();
    };
    // Screens are answered until there were many; then the run stops.
    um->antwort = [this](const skript::Gezeigter_Bildschirm&) {
      if (um->bildschirme.size() < 25) Taste = 13;
    };
    Starten();
    Verlauf v;
    for (int i = Variablen_Basis + 1; i <= Letzter_Eintrag; ++i)
      v.stapel.push_back(Wissensbasis_Feld.zeile(i));
    for (const auto& m : pf->meldungen)
      v.meldungen.push_back(m.titel + "|" + m.text + "|" + std::to_string(m.antwort));
    for (const auto& b : um->bildschirme) {
      std::string s = std::to_string(b.art) + "|" + b.loesungseintrag;
      for (const auto& z : b.puffer) s += "|" + Rechts_kuerzen(z);
      v.bildschirme.push_back(s);
    }
    v.protokoll = um->protokoll;
    v.taste = Taste;
    v.editorposition = Editorposition;
    return v;
  }
};

TEST_F(Differenz, Indizes_aendern_kein_Ergebnis) {
  int mit_ziel = 0, mit_fehler = 0, abgebrochen = 0;
  for (uint32_t saat = 1; saat <= 400; ++saat) {
    Generator g(saat);
    const std::vector<std::string> quelle = g.Wissensbasis();
    const int haltezeile = g.Zahl(3) == 0 ? 1 + g.Zahl(static_cast<int>(quelle.size())) : 0;
    const Verlauf literal = Laufen(quelle, true, haltezeile);
    if (HasFatalFailure()) return;
    const Verlauf indiziert = Laufen(quelle, false, haltezeile);
    if (HasFatalFailure()) return;
    std::ostringstream kb;
    for (const auto& z : quelle) kb << z << "\n";
    ASSERT_EQ(indiziert, literal) << "seed " << saat << "\n" << kb.str();
    for (const auto& b : literal.bildschirme) mit_ziel += b[0] == '2';
    for (const auto& m : literal.meldungen) {
      mit_fehler += m.rfind("Fehlermeldung", 0) == 0;
      abgebrochen += m.rfind("Programm beenden", 0) == 0;
    }
  }
  // The generated runs cover goal values, run-time errors and aborts.
  EXPECT_GT(mit_ziel, 20);
  EXPECT_GT(mit_fehler, 20);
  EXPECT_GT(abgebrochen, 5);
}

}  // namespace
}  // namespace orvek::test
