// The indexed rule engine against the plain one: generated knowledge bases
// with or- and and-groups, subgoals, copied values, numeric conditions,
// formula, screen, block, variable, print and return tasks, long texts and
// goal lists moving goal entries, missing operands and goals without rules,
// cycles (also past a full goal stack) and breakpoints, run both ways; what
// the run shows, leaves behind, and holds in its shared fields whenever a
// window could read them must be the same.
#include <algorithm>
#include <random>
#include <sstream>

#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

// The random choices of both generators, from one seed.
class Zufallsquelle {
 public:
  explicit Zufallsquelle(uint32_t saat) : zufall_(saat) {}
  int Zahl(int n) { return static_cast<int>(zufall_() % static_cast<uint32_t>(n)); }

 protected:
  static std::string N(int i) { return std::to_string(i); }
  std::string Wert() {
    static const char* werte[] = {"ja", "nein", "rot"};
    return werte[Zahl(3)];
  }
  // A screen task a-th on the trigger `ausloeser` ("name . value").
  static void Bildschirm(std::vector<std::string>& q, const std::string& ausloeser, int a) {
    q.push_back("N " + ausloeser);
    q.push_back("T Bildschirm " + N(a));
  }
  std::mt19937 zufall_;
};

class Generator : public Zufallsquelle {
 public:
  using Zufallsquelle::Zufallsquelle;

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
            const std::string rechts =
                Zahl(3) == 0 ? "[W" + N(Zahl(zahlen + 1)) + "]" : "(" + N(Zahl(10)) + ")";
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
            const int s = Zahl(8) == 0          ? Zahl(subziele + 1)
                          : kopf + 1 < subziele ? kopf + 1 + Zahl(subziele - kopf - 1)
                                                : subziele - 1;
            q.push_back(buchstabe + "S" + N(s) + gewicht + (Zahl(5) ? ". " : "| ") + Wert());
            break;
          }
          default:
            q.push_back(buchstabe + "F" + N(Zahl(fakten + (Zahl(4) == 0))) + gewicht +
                        (Zahl(5) ? ". " : "| ") + Wert());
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
        case 1: Bildschirm(q, ausloeser, a); break;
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
};

// Knowledge bases that mostly reach their goal, with many tasks on the way:
// every subgoal has a rule that always fires, the goal has several rules
// whose values differ (so goal values are concluded again and again), and
// the tasks write long texts that grow and shrink below goal entries, build
// goal lists, set the block repeat count, show message boxes and screens,
// print, compute numbers that conditions test, and return through a text
// variable. Names hold bytes above 0x7F; task lines test with "|", "=" and
// "#"; some knowledge bases have no goal line.
class Aufgabengenerator : public Zufallsquelle {
 public:
  using Zufallsquelle::Zufallsquelle;

  std::vector<std::string> Wissensbasis() {
    subziele_ = 2 + Zahl(6);
    fakten_ = 2 + Zahl(3);
    std::vector<std::string> q;
    if (Zahl(10) != 0) q.push_back("Z ZIEL");
    for (int i = 0; i < fakten_; ++i)
      q.push_back("F F" + N(i) + " (" + N(50 + Zahl(50)) + ") . " + Wert());
    q.push_back("F [W0] (99) . (" + N(Zahl(10)) + ")");
    // (kopf, fallback): the goal is -1; a fallback rule always fires.
    std::vector<std::pair<int, bool>> koepfe;
    for (int n = 2 + Zahl(4); n > 0; --n) koepfe.push_back({-1, false});
    for (int k = 0; k < subziele_; ++k) {
      for (int n = Zahl(3); n > 0; --n) koepfe.push_back({k, false});
      koepfe.push_back({k, true});
    }
    std::shuffle(koepfe.begin(), koepfe.end(), zufall_);
    for (const auto& [kopf, fallback] : koepfe) {
      const std::string name = kopf < 0 ? "ZIEL" : S(kopf);
      if (kopf < 0 && Zahl(6) == 0)
        q.push_back("R ZIEL = +R");  // whatever +R holds by then, or error 3
      else if (kopf >= 0 && Zahl(10) == 0)
        q.push_back("R " + name + " = F" + N(Zahl(fakten_)));
      else
        q.push_back("R " + name + " . " + Wert());
      if (fallback) {
        q.push_back("U F0 (" + N(40 + Zahl(60)) + ") | zzz");
        continue;
      }
      for (int b = 0, n = 1 + Zahl(3); b < n; ++b) Bedingung(q, kopf, b > 0);
    }
    for (int a = 0, n = 2 + Zahl(8); a < n; ++a) Aufgabe(q, a);
    for (int n = Zahl(3); n > 0; --n) {
      q.push_back((Zahl(2) ? "N ZIEL . " : "C ZIEL . ") + Wert());
      q.push_back("T Ergebnis " + N(n));
    }
    q.push_back("K ende");
    return q;
  }

 private:
  // Subgoal names; some with bytes above 0x7F, which sort after the others.
  static std::string S(int k) {
    return k % 3 == 1 ? "S\xC4" + N(k) : k % 3 == 2 ? "\xD6S" + N(k) : "S" + N(k);
  }
  std::string Gewicht() { return " (" + N(Zahl(8) == 0 ? 0 : 1 + Zahl(99)) + ") "; }

  // Conditions of a rule for `kopf` lean on subgoals further down (the goal
  // on any subgoal), so that a run rarely cycles.
  void Bedingung(std::vector<std::string>& q, int kopf, bool oder_moeglich) {
    const std::string b = oder_moeglich && Zahl(3) == 0 ? "O " : "U ";
    switch (Zahl(8)) {
      case 0:
        q.push_back(b + "F" + N(Zahl(fakten_)) + Gewicht() + (Zahl(2) ? "= F" : "# F") +
                    N(Zahl(fakten_)));
        break;
      case 1: {
        static const char* ops[] = {"=", "<", ">", "\xAB", "\xBB"};
        // [+C0] is computed by formula tasks, [W0] a fact.
        const std::string links = Zahl(8) == 0 ? "[+C0]" : "[W0]";
        const std::string rechts = Zahl(8) == 0 ? "[+C0]" : "(" + N(Zahl(10)) + ")";
        q.push_back(b + links + Gewicht() + ops[Zahl(5)] + " " + rechts);
        break;
      }
      case 2:
        q.push_back(b + "F" + N(Zahl(fakten_)) + Gewicht() + (Zahl(2) ? ". " : "| ") + Wert());
        break;
      default: {
        if (kopf + 1 >= subziele_) {
          q.push_back(b + "F0" + Gewicht() + "| zzz");
          break;
        }
        const int s = kopf + 1 + Zahl(subziele_ - kopf - 1);
        q.push_back(b + S(s) + Gewicht() + (Zahl(3) ? "| " : ". ") + Wert());
      }
    }
  }

  // A task line on a subgoal value, with its lines.
  void Aufgabe(std::vector<std::string>& q, int a) {
    const std::string objekt = S(Zahl(subziele_));
    std::string test;
    switch (Zahl(5)) {
      case 0:
        test = " . " + Wert();
        break;
      case 1:
        test = " = F" + N(Zahl(fakten_));
        break;
      case 2:
        test = " # F" + N(Zahl(fakten_));
        break;
      default:
        test = " | zzz";  // every value
    }
    const std::string ausloeser = objekt + test;
    switch (Zahl(7)) {
      case 0:
        q.push_back("H " + ausloeser);
        q.push_back("M [+C0] = ( [W0] + (" + N(Zahl(4)) + ") )");
        break;
      case 1: Bildschirm(q, ausloeser, a); break;
      case 2:
        q.push_back("B " + ausloeser);
        q.push_back("= (V)");
        Variablenbefehle(q);
        if (Zahl(2)) {
          q.push_back("= (H)");
          q.push_back("M [+B" + N(a) + "] = ( [W0] + (" + N(a) + ") )");
        }
        break;
      case 3:
        q.push_back("C " + ausloeser);
        q.push_back("T gedruckt " + N(a));
        break;
      case 4: {
        // A return; a screen with it ends a loop of returns when the
        // screens are no longer answered.
        q.push_back("X " + ausloeser);
        const int ziel = Zahl(6);
        q.push_back(ziel == 0 ? "Y +R" : ziel == 1 ? "Y " + S(Zahl(subziele_)) : "Y " + objekt);
        q.push_back("N " + ausloeser);
        q.push_back("T Rueckkehr " + N(a));
        break;
      }
      default:
        q.push_back("V " + ausloeser);
        Variablenbefehle(q);
    }
  }

  void Variablenbefehle(std::vector<std::string>& q) {
    for (int n = 1 + Zahl(4); n > 0; --n) {
      switch (Zahl(8)) {
        case 0:
        case 1:  // a long text grows: the entries above it move up
          q.push_back("J ++T - abcdefghijklmnopqrstuvwxy" + N(Zahl(10)) + "$" + N(Zahl(10)));
          break;
        case 2:  // and shrinks to one part: the entries above it move down
          q.push_back("J ++T . kurz");
          break;
        case 3:  // the goal list: long texts written among the goal entries
          q.push_back("J +Q Q (" + N(1 + Zahl(3)) + ")");
          break;
        case 4:
          q.push_back("J +R . " + (Zahl(3) ? S(Zahl(subziele_)) : Wert()));
          break;
        case 5:
          q.push_back("J [+LS] . (" + N(1 + Zahl(3)) + ")");
          break;
        case 6:
          q.push_back("J +K . Hinweis");
          q.push_back("J +K M ++T");
          break;
        default:
          // Now and then the end of the run, or its restart, in a task.
          q.push_back(Zahl(12) == 0 ? (Zahl(2) ? "J +X E +X" : "J +X N +X")
                                    : "J ++ZIELE{1} . ersetzt");
      }
    }
  }

  int subziele_ = 0, fakten_ = 0;
};

struct Verlauf {
  std::vector<std::string> stapel, meldungen, bildschirme, protokoll, speicherungen, druck,
      zustaende;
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
  liste("speicherungen", v.speicherungen);
  liste("druck", v.druck);
  liste("zustaende", v.zustaende);
  return o << "taste " << v.taste << " editorposition " << v.editorposition << "\n";
}

// The shared state that the trace window, the tasks and later code may read.
std::string Zustand(const TForm5& lauf) {
  std::string z;
  for (const std::string* t :
       {&Zielname, &Aktuelles_Ziel, &Suchname, &Suchwert, &Regelname, &Regelwert, &Wertfeld,
        &Zahlenfeld, &Operatorzeichen, &Regeloperator, &Operandentext, &Such_Ergebnis,
        &Regel_gescheitert, &Bedingungsbuchstabe, &Befehlsbuchstabe, &Variablenwert,
        &Loesungseintrag})
    z += Rechts_kuerzen(*t) + "|";
  for (int i : {Fehler_Code, Regel_Sicherheit, Gewicht, Treffersicherheit, Gruppenbeitrag,
                Zielwert_gezeigt, Fundstelle, Variablensicherheit, Variablenart, Feldindex,
                Letzter_Eintrag, Variablen_Basis, Letzte_Programmzeile, Bildschirmart,
                static_cast<int>(Taste), Editorposition, Haltezeile, static_cast<int>(Neustart)})
    z += std::to_string(i) + "|";
  for (double x : {Zahlenwert, Operandenwert, Erster_Operand, Zweiter_Operand, Formelergebnis})
    z += Zahlenform(x) + "|";
  z += "tiefe " + std::to_string(lauf.Zieltiefe()) + ":";
  for (int i = 1; i <= lauf.Zieltiefe(); ++i) z += Rechts_kuerzen(lauf.Zielstapel(i)) + ",";
  z += "|text " + Rechts_kuerzen(lauf.Text) + "|slots";
  for (int s : lauf.Aufgabenfeld) z += " " + std::to_string(s);
  return z;
}

class Differenz : public Lauf_Test {
 protected:
  // `voller_stapel`: a cycle is aborted only once the goal stack is full and
  // a subgoal could not be pushed any more; else at depth 40.
  Verlauf Laufen(const std::vector<std::string>& quelle, bool ohne_indizes, int haltezeile,
                 bool voller_stapel = false) {
    Verlauf v;
    SetUp();
    Quelle(quelle);
    Ohne_Indizes = ohne_indizes;
    Haltezeile = haltezeile;
    pf->standardantwort_ja_nein = plattform::ID_YES;
    pf->max_pumpenaufrufe = 2'000'000;
    // A cycle of subgoals deepens the goal stack without end: abort it.
    pf->bei_jedem_pumpenaufruf = [this, voller_stapel] {
      const int t = lauf->Zieltiefe();
      // A rule that needs its own name fills the stack with one name: it is
      // aborted as soon as the stack is full.
      const bool voll =
          t == TForm5::Zielstapel_Groesse &&
          (Aktuelles_Ziel != lauf->Zielstapel(t) || lauf->Zielstapel(t - 1) == lauf->Zielstapel(t));
      if (voller_stapel ? voll : t > 40) lauf->Abbruch_druecken();
    };
    // Screens are answered until there were many; then the run stops.
    um->antwort = [this, &v](const skript::Gezeigter_Bildschirm&) {
      v.zustaende.push_back("bildschirm " + Zustand(*lauf));
      if (um->bildschirme.size() < 25) Taste = 13;
    };
    // What a trace window would show, at a breakpoint or after an error.
    um->bei_datenbasis = [this, &v] {
      v.zustaende.push_back("datenbasis " + Zustand(*lauf));
      std::string s;
      for (int i = 1; i <= Anzahl_Speicherungen; ++i)
        s += Rechts_kuerzen(Letzte_Speicherungen[i]) + "|";
      v.zustaende.push_back(s);
    };
    Starten();
    v.zustaende.push_back("ende " + Zustand(*lauf));
    for (int i = 1; i <= Anzahl_Speicherungen; ++i)
      v.speicherungen.push_back(Letzte_Speicherungen[i]);
    for (int i = 0; i <= Druckzeilen; ++i) v.druck.push_back(Druckpuffer[static_cast<size_t>(i)]);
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
  // Runs the knowledge base of seed `saat` with the literal scan and with
  // the indexes; the two runs must agree. `literal` is the first.
  void Beide_Wege(const std::vector<std::string>& quelle, uint32_t saat, int haltezeile,
                  bool voller_stapel, Verlauf& literal) {
    literal = Laufen(quelle, true, haltezeile, voller_stapel);
    if (HasFatalFailure()) return;
    const Verlauf indiziert = Laufen(quelle, false, haltezeile, voller_stapel);
    if (HasFatalFailure()) return;
    std::ostringstream kb;
    for (const auto& z : quelle) kb << z << "\n";
    ASSERT_EQ(indiziert, literal) << "seed " << saat << "\n" << kb.str();
  }
};

TEST_F(Differenz, Indizes_aendern_kein_Ergebnis_mit_Aufgaben) {
  int mit_ziel = 0, ziel_mehrfach = 0, verschoben = 0, ruecksprung = 0;
  for (uint32_t saat = 1; saat <= 1500; ++saat) {
    Aufgabengenerator g(saat);
    const std::vector<std::string> quelle = g.Wissensbasis();
    const int haltezeile = g.Zahl(3) == 0 ? 1 + g.Zahl(static_cast<int>(quelle.size())) : 0;
    Verlauf literal;
    Beide_Wege(quelle, saat, haltezeile, false, literal);
    if (HasFatalFailure()) return;
    for (const auto& b : literal.bildschirme) mit_ziel += b[0] == '2';
    int ziele = 0;
    bool lang = false, ueber_lang = false;
    for (const auto& z : literal.stapel) {
      if (z.rfind("ZIEL ", 0) == 0) ziele += 1, ueber_lang = ueber_lang || lang;
      lang = lang || z.rfind("++", 0) == 0;
    }
    ziel_mehrfach += ziele >= 2;
    verschoben += ueber_lang;
    for (const auto& b : literal.bildschirme)
      ruecksprung += b.find("Rueckkehr") != std::string::npos;
  }
  // The runs cover goal values, several values of the goal, goal entries
  // above long texts and returns.
  EXPECT_GT(mit_ziel, 100);
  EXPECT_GT(ziel_mehrfach, 100);
  EXPECT_GT(verschoben, 50);
  EXPECT_GT(ruecksprung, 50);
}

TEST_F(Differenz, Indizes_aendern_kein_Ergebnis) {
  int mit_ziel = 0, mit_fehler = 0, abgebrochen = 0, stapel_voll = 0;
  for (uint32_t saat = 1; saat <= 400; ++saat) {
    Generator g(saat);
    const std::vector<std::string> quelle = g.Wissensbasis();
    const int haltezeile = g.Zahl(3) == 0 ? 1 + g.Zahl(static_cast<int>(quelle.size())) : 0;
    const bool voller_stapel = g.Zahl(8) == 0;
    Verlauf literal;
    Beide_Wege(quelle, saat, haltezeile, voller_stapel, literal);
    if (HasFatalFailure()) return;
    for (const auto& b : literal.bildschirme) mit_ziel += b[0] == '2';
    for (const auto& z : literal.zustaende)
      stapel_voll += z.find("|tiefe 1000:") != std::string::npos;
    for (const auto& m : literal.meldungen) {
      mit_fehler += m.rfind("Fehlermeldung", 0) == 0;
      abgebrochen += m.rfind("Programm beenden", 0) == 0;
    }
  }
  // The generated runs cover goal values, run-time errors and aborts.
  EXPECT_GT(mit_ziel, 20);
  EXPECT_GT(mit_fehler, 20);
  EXPECT_GT(abgebrochen, 5);
  EXPECT_GT(stapel_voll, 0);
}

}  // namespace
}  // namespace orvek::test
