#pragma once
// Generated knowledge bases for measuring the rule engine, as source lines
// and as the same facts and rules for CLIPS (forward chaining) and for
// SWI-Prolog (backward chaining); all three compute the certainties the way
// the engine does, so they print the same goal values.
//   Kette:  the goal needs S1, S_k needs S_k+1, the last the fact START.
//   Baum:   the goal needs S1, S_k needs S_2k and S_2k+1; past N a leaf is
//           a fact of its own (L_k).
//   Breit:  one goal, one value per rule from one or two facts of its own
//           (four lines a rule, so that 100000 rules stay within the line
//           limit); every fourth rule needs a fact that holds "nein" and
//           fails.
//   Ketten: the goal needs H1, H_j needs the head of chain j and H_j+1; a
//           chain is Ketten_Glieder links, each needing the next and a fact
//           of its own. N links in all; the goal stack stays below 1000.
// Every name but START (Kette) and ZIEL is used by one rule or one fact.
// Facts hold with certainty 99; the weights vary from rule to rule (except
// in Kette), so the derived certainties do too.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvek::last {

enum class Art { Kette, Baum, Breit, Ketten };

inline bool Art_lesen(const std::string& name, Art& art) {
  if (name == "kette") art = Art::Kette;
  else if (name == "baum") art = Art::Baum;
  else if (name == "breit") art = Art::Breit;
  else if (name == "ketten") art = Art::Ketten;
  else return false;
  return true;
}

constexpr long Ketten_Glieder = 250;

// A knowledge base of facts and of rules whose conditions are and-ed
// ("U" lines, each its own group) and test for the value "ja".
struct Bedingung {
  std::string name;
  int gewicht;
};
struct Regel {
  std::string kopf, wert;
  std::vector<Bedingung> bedingungen;
};
struct Fakt {
  std::string name, wert;
};
struct Basis {
  std::vector<Fakt> fakten;
  std::vector<Regel> regeln;
};

// The share of a condition that holds: weight x certainty / 100, 99 taken
// as 100, an exact half going to the even neighbour.
inline int Anteil(int gewicht, int sicherheit) {
  const int c = sicherheit == 99 ? 100 : sicherheit;
  const int p = gewicht * c, q = p / 100, r = p % 100;
  return r > 50 || (r == 50 && q % 2 == 1) ? q + 1 : q;
}

namespace detail {
inline std::string N(long k) { return std::to_string(k); }
// A weight from `ab` to `ab` + `breite` - 1 that varies with k.
inline int Gewicht(long k, int ab, int breite) { return ab + static_cast<int>(k % breite); }
}  // namespace detail

inline Basis Aufbauen(Art art, long n) {
  using detail::Gewicht;
  using detail::N;
  Basis b;
  switch (art) {
    case Art::Kette:
      b.fakten.push_back({"START", "ja"});
      b.regeln.push_back({"ZIEL", "erreicht", {{"S1", 60}, {"START", 40}}});
      for (long k = 1; k <= n; ++k)
        b.regeln.push_back({"S" + N(k), "ja", {{k < n ? "S" + N(k + 1) : "START", 60}, {"START", 40}}});
      break;
    case Art::Baum: {
      auto teil = [&](long k) {
        if (k <= n) return "S" + N(k);
        b.fakten.push_back({"L" + N(k), "ja"});
        return "L" + N(k);
      };
      b.regeln.push_back({"ZIEL", "erreicht", {{teil(1), 99}}});
      for (long k = 1; k <= n; ++k) {
        std::string links = teil(2 * k), rechts = teil(2 * k + 1);
        b.regeln.push_back(
            {"S" + N(k), "ja", {{links, Gewicht(k, 50, 29)}, {rechts, Gewicht(7 * k, 30, 23)}}});
      }
      break;
    }
    case Art::Breit:
      for (long k = 1; k <= n; ++k) {
        Regel r{"ZIEL", "W" + N(k), {{"FA" + N(k), Gewicht(k, 20, 31)}}};
        b.fakten.push_back({"FA" + N(k), "ja"});
        if (k % 2 == 0) {
          r.bedingungen.push_back({"FB" + N(k), Gewicht(3 * k, 15, 37)});
          b.fakten.push_back({"FB" + N(k), k % 4 == 0 ? "nein" : "ja"});
        }
        b.regeln.push_back(std::move(r));
      }
      break;
    case Art::Ketten: {
      const long ketten = std::max(1L, (n + Ketten_Glieder - 1) / Ketten_Glieder);
      b.regeln.push_back({"ZIEL", "erreicht", {{"H1", 99}}});
      for (long j = 1; j <= ketten; ++j) {
        const std::string kopf = "C" + N(j) + "_1";
        if (j < ketten)
          b.regeln.push_back(
              {"H" + N(j), "ja", {{kopf, Gewicht(j, 55, 13)}, {"H" + N(j + 1), Gewicht(j, 35, 11)}}});
        else
          b.regeln.push_back({"H" + N(j), "ja", {{kopf, 99}}});
        const long glieder = std::min(Ketten_Glieder, n - (j - 1) * Ketten_Glieder);
        for (long i = 1; i <= std::max(1L, glieder); ++i) {
          const std::string g = "G" + N(j) + "_" + N(i);
          b.fakten.push_back({g, "ja"});
          if (i < glieder)
            b.regeln.push_back({"C" + N(j) + "_" + N(i), "ja",
                                {{"C" + N(j) + "_" + N(i + 1), Gewicht(j + i, 60, 31)},
                                 {g, Gewicht(7 * j + i, 10, 23)}}});
          else
            b.regeln.push_back({"C" + N(j) + "_" + N(i), "ja", {{g, Gewicht(j, 50, 40)}}});
        }
      }
      break;
    }
  }
  return b;
}

inline std::string Zwei_Ziffern(int c) { return (c < 10 ? "0" : "") + std::to_string(c); }

inline std::vector<std::string> Quelle(Art art, long n) {
  const Basis b = Aufbauen(art, n);
  std::vector<std::string> q{"Z ZIEL"};
  for (const Fakt& f : b.fakten)
    q.push_back("F " + f.name + " (99) . " + f.wert);
  for (const Regel& r : b.regeln) {
    q.push_back("R " + r.kopf + " . " + r.wert);
    for (const Bedingung& c : r.bedingungen)
      q.push_back("U " + c.name + " (" + Zwei_Ziffern(c.gewicht) + ") . ja");
  }
  q.push_back("K ende");
  return q;
}

// The goal values the run shows, one "value certainty" line each, in the
// order it derives them: every goal rule whose conditions hold, in file
// order (no workload has two rules for another name).
inline std::vector<std::string> Ergebnis(Art art, long n) {
  const Basis b = Aufbauen(art, n);
  std::unordered_map<std::string, const Fakt*> fakten;
  std::unordered_map<std::string, const Regel*> regeln;
  for (const Fakt& f : b.fakten) fakten.emplace(f.name, &f);
  for (const Regel& r : b.regeln)
    if (r.kopf != "ZIEL") regeln.emplace(r.kopf, &r);
  // Certainty of a name that holds "ja", -1 when it does not; the deepest
  // chain first, so that no call goes deep.
  std::unordered_map<std::string, int> wert;
  auto ja = [&](const std::string& name) -> int {
    if (auto f = fakten.find(name); f != fakten.end())
      return f->second->wert == "ja" ? 99 : -1;
    auto w = wert.find(name);
    return w == wert.end() ? -1 : w->second;
  };
  auto regel_wert = [&](const Regel& r) {
    int summe = 0;
    for (const Bedingung& c : r.bedingungen) {
      const int s = ja(c.name);
      if (s < 0) return -1;
      summe += Anteil(c.gewicht, s);
    }
    return std::min(summe, 99);
  };
  for (auto r = b.regeln.rbegin(); r != b.regeln.rend(); ++r)
    if (r->kopf != "ZIEL" && r->wert == "ja") wert[r->kopf] = regel_wert(*r);
  std::vector<std::string> e;
  for (const Regel& r : b.regeln)
    if (r.kopf == "ZIEL")
      if (const int s = regel_wert(r); s >= 0) e.push_back(r.wert + " " + Zwei_Ziffern(s));
  if (e.empty()) e.push_back("keine Loesung");
  return e;
}

// The same knowledge base for CLIPS: facts (s (n name) (w value) (c
// certainty)), each rule a fact of the template for its number of
// conditions, one inference rule per template. Load the text with (load*)
// or its image with (bload), then (reset) and (run).
inline std::string Clips(Art art, long n) {
  using detail::N;
  const Basis b = Aufbauen(art, n);
  size_t hoechstens = 1;
  for (const Regel& r : b.regeln) hoechstens = std::max(hoechstens, r.bedingungen.size());
  std::string c =
      "(deftemplate s (slot n) (slot w) (slot c))\n"
      "(deffunction anteil (?g ?c)\n"
      "  (bind ?p (* ?g (if (= ?c 99) then 100 else ?c)))\n"
      "  (bind ?q (div ?p 100)) (bind ?r (mod ?p 100))\n"
      "  (if (or (> ?r 50) (and (= ?r 50) (= (mod ?q 2) 1))) then (+ ?q 1) else ?q))\n"
      "(defrule ziel (s (n ZIEL) (w ?w) (c ?c))\n"
      "  => (printout t ?w \" \" (if (< ?c 10) then (str-cat \"0\" ?c) else ?c) crlf))\n";
  for (size_t m = 1; m <= hoechstens; ++m) {
    std::string slots, muster, summe;
    for (size_t i = 1; i <= m; ++i) {
      slots += " (slot a" + N(static_cast<long>(i)) + ") (slot g" + N(static_cast<long>(i)) + ")";
      muster += " (a" + N(static_cast<long>(i)) + " ?a" + N(static_cast<long>(i)) + ") (g" +
                N(static_cast<long>(i)) + " ?g" + N(static_cast<long>(i)) + ")";
      summe += " (anteil ?g" + N(static_cast<long>(i)) + " ?c" + N(static_cast<long>(i)) + ")";
    }
    c += "(deftemplate regel" + N(static_cast<long>(m)) + " (slot kopf) (slot wert)" + slots + ")\n";
    c += "(defrule ableiten" + N(static_cast<long>(m)) + " (regel" + N(static_cast<long>(m)) +
         " (kopf ?k) (wert ?w)" + muster + ")\n ";
    for (size_t i = 1; i <= m; ++i)
      c += " (s (n ?a" + N(static_cast<long>(i)) + ") (w ja) (c ?c" + N(static_cast<long>(i)) + "))";
    c += "\n  => (assert (s (n ?k) (w ?w) (c (min 99 (+ 0" + summe + "))))))\n";
  }
  c += "(deffacts start";
  for (const Fakt& f : b.fakten)
    c += "\n (s (n " + f.name + ") (w " + f.wert + ") (c 99))";
  for (const Regel& r : b.regeln) {
    c += "\n (regel" + N(static_cast<long>(r.bedingungen.size())) + " (kopf " + r.kopf +
         ") (wert " + r.wert + ")";
    for (size_t i = 0; i < r.bedingungen.size(); ++i)
      c += " (a" + N(static_cast<long>(i + 1)) + " " + r.bedingungen[i].name + ") (g" +
           N(static_cast<long>(i + 1)) + " " + N(r.bedingungen[i].gewicht) + ")";
    c += ")";
  }
  return c + ")\n";
}

// The same knowledge base for SWI-Prolog, derived backwards as the engine
// does: f(Name, Value, Certainty) for facts, r(Head, Value, Conditions) for
// rules. `main` prints every goal value; consult the text or its compiled
// form (.qlf) and call main.
inline std::string Prolog(Art art, long n) {
  using detail::N;
  const Basis b = Aufbauen(art, n);
  std::string p =
      "hat(N, W, C) :- f(N, W, C), !.\n"
      "hat(N, W, C) :- r(N, W, Bs), bed(Bs, 0, S), C is min(99, S).\n"
      "bed([], S, S).\n"
      "bed([c(N, G)|Bs], S0, S) :- hat(N, ja, C), anteil(G, C, A), S1 is S0 + A, bed(Bs, S1, S).\n"
      "anteil(G, C0, A) :-\n"
      "  ( C0 =:= 99 -> C = 100 ; C = C0 ), P is G * C, Q is P // 100, R is P mod 100,\n"
      "  ( ( R > 50 ; R =:= 50, Q mod 2 =:= 1 ) -> A is Q + 1 ; A = Q ).\n"
      "main :- forall(hat('ZIEL', W, C),\n"
      "               ( C < 10 -> format(\"~w 0~d~n\", [W, C]) ; format(\"~w ~d~n\", [W, C]) )).\n";
  for (const Fakt& f : b.fakten) p += "f('" + f.name + "', '" + f.wert + "', 99).\n";
  for (const Regel& r : b.regeln) {
    p += "r('" + r.kopf + "', '" + r.wert + "', [";
    for (size_t i = 0; i < r.bedingungen.size(); ++i)
      p += (i ? ", c('" : "c('") + r.bedingungen[i].name + "', " + N(r.bedingungen[i].gewicht) + ")";
    p += "]).\n";
  }
  return p;
}

}  // namespace orvek::last
