#pragma once
// Invariants of the line checker, shared by the fuzz target and the replay
// test of its corpus: no line may break them.
#include <string>
#include <string_view>

#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"

namespace orvek::pruefer_invariante {

// The source form of an accepted line: the blanks inside its literal texts
// become "$" again (as the editor's filler characters do), and the blank
// operation of the mail command becomes "$".
inline std::string Eingabeform(const std::string& lauf) {
  const char b = Spalte(lauf, 1);
  const char op = Spalte(lauf, 39);
  const char c3 = Spalte(lauf, 3);
  const char c41 = Spalte(lauf, 41);
  const bool ausloeser = std::string_view("B\xABVHCN\xBBX").find(b) != std::string_view::npos;
  const bool text = (b == 'F' && c3 != '[') ||
                    ((b == 'U' || b == 'O') && (op == '.' || op == '|')) ||
                    (b == 'R' && op == '.') || (ausloeser && (op == '.' || op == '|')) ||
                    (b == 'J' && c3 == '+' && (op == '.' || op == '-') && c41 != '(' &&
                     c41 != '[');
  std::string s = lauf;
  if (text) {
    s = Auffuellen(s, 70);
    for (int c = 41; c <= 70; ++c)
      if (s[static_cast<size_t>(c - 1)] == ' ') s[static_cast<size_t>(c - 1)] = '$';
  }
  if (b == 'J' && op == ' ') {
    s = Auffuellen(s, 82);
    s[38] = '$';
  }
  return s;
}

// Checks one line and returns what is wrong, or an empty text.
inline std::string Verletzung(std::string_view eingabe) {
  const std::string vorher = "\x01unveraendert";
  std::string r = vorher;
  Fehler_Code = 7;
  Zeile_pruefen(eingabe, r);
  if (Fehler_Code == 1) return r == vorher ? std::string() : "refused line changed R";
  if (Fehler_Code != 0) return "Fehler_Code neither 0 nor 1";
  if (r.size() != 82) return "accepted line not 82 characters";
  if (r[1] != ' ') return "column 2 not blank";
  if (std::string_view("FZJVNTORUKWBMGXYHCP\xAB\xBB=").find(r[0]) == std::string_view::npos)
    return "invalid command letter";
  const std::string erste = r;
  std::string zweite = vorher;
  Zeile_pruefen(Eingabeform(erste), zweite);
  if (Fehler_Code != 0) return "run form refused on a second check: " + erste;
  if (zweite != erste) return "second check changed the line: " + erste + " -> " + zweite;
  return {};
}

}  // namespace orvek::pruefer_invariante
