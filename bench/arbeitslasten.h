#pragma once
// Generated knowledge bases for measuring the rule engine, as source lines
// and as the same rules for CLIPS (forward chaining; the goal values it
// prints are the ones the run shows).
//   Kette: the goal needs S1, S_k needs S_k+1, the last a fact (N rules).
//   Baum: the goal needs S1, S_k needs S_2k and S_2k+1, leaves are facts.
//   Breit: one goal, one value per rule from two or three facts; every
//          fourth rule needs a fact that does not hold and fails.
#include <string>
#include <vector>

namespace orvek::last {

enum class Art { Kette, Baum, Breit };

inline bool Art_lesen(const std::string& name, Art& art) {
  if (name == "kette") art = Art::Kette;
  else if (name == "baum") art = Art::Baum;
  else if (name == "breit") art = Art::Breit;
  else return false;
  return true;
}

namespace detail {
inline std::string N(long k) { return std::to_string(k); }
// Facts of the wide base: F0..F99 hold "ja", F100 holds "nein".
constexpr int Breit_Fakten = 100;
inline long Fakt(long k, int i) { return (k * 7 + i * 13) % Breit_Fakten; }
}  // namespace detail

inline std::vector<std::string> Quelle(Art art, long n) {
  using detail::N;
  std::vector<std::string> q{"Z ZIEL", "F START (99) . ja"};
  auto teil = [&](long k) { return k <= n ? "S" + N(k) : std::string("START"); };
  switch (art) {
    case Art::Kette:
    case Art::Baum:
      q.push_back("R ZIEL . erreicht");
      q.push_back("U S1 (60) . ja");
      q.push_back("U START (40) . ja");
      for (long k = 1; k <= n; ++k) {
        q.push_back("R S" + N(k) + " . ja");
        q.push_back("U " + teil(art == Art::Baum ? 2 * k : k + 1) + " (60) . ja");
        q.push_back("U " + teil(art == Art::Baum ? 2 * k + 1 : n + 1) + " (40) . ja");
      }
      break;
    case Art::Breit:
      for (int i = 0; i < detail::Breit_Fakten; ++i) q.push_back("F F" + N(i) + " (99) . ja");
      q.push_back("F F" + N(detail::Breit_Fakten) + " (99) . nein");
      for (long k = 1; k <= n; ++k) {
        q.push_back("R ZIEL . W" + N(k));
        q.push_back("U F" + N(detail::Fakt(k, 1)) + " (50) . ja");
        if (k % 2 == 0) q.push_back("U F" + N(detail::Fakt(k, 2)) + " (30) . ja");
        q.push_back("U F" + N(k % 4 == 0 ? detail::Breit_Fakten : detail::Fakt(k, 3)) + " (" +
                    (k % 2 == 0 ? "19" : "49") + ") . ja");
      }
      break;
  }
  q.push_back("K ende");
  return q;
}

// The goal values the run shows, one "value certainty" line each, in the
// order it derives them.
inline std::vector<std::string> Ergebnis(Art art, long n) {
  if (art != Art::Breit) return {"erreicht 99"};
  std::vector<std::string> e;
  for (long k = 1; k <= n; ++k)
    if (k % 4 != 0) e.push_back("W" + detail::N(k) + " 99");
  return e;
}

// The same rules for CLIPS, as facts of one inference rule for each number
// of conditions: a value holds when every fact it needs holds. Load the text
// with (load*), then (reset) and (run).
inline std::string Clips(Art art, long n) {
  using detail::N;
  std::string c =
      "(deftemplate s (slot n) (slot w))\n"
      "(deftemplate regel2 (slot kopf) (slot wert) (slot a) (slot b))\n"
      "(deftemplate regel3 (slot kopf) (slot wert) (slot a) (slot b) (slot c))\n"
      "(defrule ableiten2 (regel2 (kopf ?k) (wert ?w) (a ?a) (b ?b))\n"
      "  (s (n ?a) (w ja)) (s (n ?b) (w ja)) => (assert (s (n ?k) (w ?w))))\n"
      "(defrule ableiten3 (regel3 (kopf ?k) (wert ?w) (a ?a) (b ?b) (c ?c))\n"
      "  (s (n ?a) (w ja)) (s (n ?b) (w ja)) (s (n ?c) (w ja)) => (assert (s (n ?k) (w ?w))))\n"
      "(defrule ziel (s (n ZIEL) (w ?w)) => (printout t ?w \" 99\" crlf))\n"
      "(deffacts start (s (n START) (w ja))";
  auto teil = [&](long k) { return k <= n ? "S" + N(k) : std::string("START"); };
  switch (art) {
    case Art::Kette:
    case Art::Baum:
      c += "\n (regel2 (kopf ZIEL) (wert erreicht) (a S1) (b START))";
      for (long k = 1; k <= n; ++k)
        c += "\n (regel2 (kopf S" + N(k) + ") (wert ja) (a " +
             teil(art == Art::Baum ? 2 * k : k + 1) + ") (b " +
             teil(art == Art::Baum ? 2 * k + 1 : n + 1) + "))";
      break;
    case Art::Breit:
      for (int i = 0; i < detail::Breit_Fakten; ++i) c += "\n (s (n F" + N(i) + ") (w ja))";
      c += "\n (s (n F" + N(detail::Breit_Fakten) + ") (w nein))";
      for (long k = 1; k <= n; ++k) {
        const std::string letzte = "F" + N(k % 4 == 0 ? detail::Breit_Fakten : detail::Fakt(k, 3));
        if (k % 2 == 0)
          c += "\n (regel3 (kopf ZIEL) (wert W" + N(k) + ") (a F" + N(detail::Fakt(k, 1)) +
               ") (b F" + N(detail::Fakt(k, 2)) + ") (c " + letzte + "))";
        else
          c += "\n (regel2 (kopf ZIEL) (wert W" + N(k) + ") (a F" + N(detail::Fakt(k, 1)) +
               ") (b " + letzte + "))";
      }
      break;
  }
  return c + ")\n";
}

}  // namespace orvek::last
