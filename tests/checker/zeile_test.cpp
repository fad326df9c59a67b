// Zeile_pruefen: source lines against their run forms, column for column.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "../../fuzz/pruefer_invariante.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"

using namespace orvek;

namespace {

// An 82-column line with the given texts placed at their 1-based columns.
std::string L(std::initializer_list<std::pair<int, std::string>> felder) {
  // The line starts as 82 blanks. Each text overwrites as many columns as it has, from its 1-based
  // column, and a text that reaches past column 82 makes the line longer.
  std::string z(82, ' ');
  for (const auto& [spalte, text] : felder) z.replace(static_cast<size_t>(spalte - 1), text.size(), text);
  return z;
}

// Run-form encodings of single fields.
std::string Kl(const std::string& name) { return "[" + Auffuellen(name, 16) + "]"; }
// The same 18-column number form that Zahl_pruefen produces.
std::string Zf(const std::string& zahl) { return "(" + Rechtsbuendig(zahl, 16) + ")"; }

struct Fall {
  std::string eingabe;
  // The expected run form, or nullopt when Zeile_pruefen has to refuse the line.
  std::optional<std::string> laufform;  // nullopt: refused
};

const std::optional<std::string> nein;

// A table shared by two tests. Run forms put the command letter, in upper case, at column 1, the
// first operand at 3, the weight at 34, the operator at 39 and the second operand at 41. A fact
// always gets the weight (99), whatever was given. A formula lays out "=" at 22, the function at
// 24, "(" at 29, the operands at 30 and 51, the operator at 49 and ")" at 69. Graphics and file
// commands put their second and third operands at 34 and 53. In free text lines, columns 3 to 82
// stay as typed. A token after column 82 refuses the line, while trailing blanks alone do not.
std::vector<Fall> Faelle() {
  return {
      // Dispatch.
      {"", nein},
      {"F", nein},
      {"ZZIEL", nein},
      {"< ZIEL . a", nein},
      {"> ZIEL . a", nein},
      {"D x", nein},
      {"E ZIEL . a", nein},
      {"S ZIEL . a", nein},
      {"  ZIEL", nein},
      {"z ziel", L({{1, "Z"}, {3, "ZIEL"}})},
      {"Z ZIEL WEITER", nein},
      {"Z +ZIEL", nein},
      {"Z [ZIEL]", nein},
      {"Z " + std::string(30, 'A'), L({{1, "Z"}, {3, std::string(30, 'A')}})},
      {"Z " + std::string(31, 'A'), nein},
      {"Z \xE4rger", L({{1, "Z"}, {3, "\xC4RGER"}})},
      {"Y +zur\xFC" "ck", L({{1, "Y"}, {3, "+ZUR\xDC" "CK"}})},
      {"Y ++LANG", nein},
      {"Y [+N]", nein},

      // Facts.
      {"F FARBE (10) . rot", L({{1, "F"}, {3, "FARBE"}, {34, "(99)"}, {39, "."}, {41, "rot"}})},
      {"f Farbe x . Rot$und$Blau",
       L({{1, "F"}, {3, "FARBE"}, {34, "(99)"}, {39, "."}, {41, "Rot und Blau"}})},
      {"F FARBE (10) = rot", nein},
      {"F FARBE (10) . rot blau", nein},
      {"F FARBE (10) .", nein},
      {"F +FARBE x . rot", nein},
      {"F FARBE x . (12)", nein},
      {"F [PREIS] x . (12,5)", nein},
      {"F [PREIS] x . (12.5)",
       L({{1, "F"}, {3, Kl("PREIS")}, {34, "(99)"}, {39, "."}, {41, Zf("12.500")}})},
      {"F [ preis ] x . ( -1E3 )",
       L({{1, "F"}, {3, Kl("PREIS")}, {34, "(99)"}, {39, "."}, {41, Zf("-1000.000")}})},
      {"F [PREIS] x . rot", nein},
      {"F [+PREIS] x . (1)", nein},

      // Rules.
      {"R FARBE = +X", L({{1, "R"}, {3, "FARBE"}, {39, "="}, {41, "+X"}})},
      {"R FARBE = andere", L({{1, "R"}, {3, "FARBE"}, {39, "="}, {41, "ANDERE"}})},
      {"R FARBE . gr\xFCn", L({{1, "R"}, {3, "FARBE"}, {39, "."}, {41, "gr\xFCn"}})},
      {"R FARBE = ++X", nein},
      {"R FARBE = [X]", nein},
      {"R +FARBE . rot", nein},
      {"R FARBE | rot", nein},
      {"R FARBE rot", nein},

      // Conditions.
      {"U FARBE (50) = +AUSWAHL", L({{1, "U"}, {3, "FARBE"}, {34, "(50)"}, {39, "="}, {41, "+AUSWAHL"}})},
      {"U FARBE (50) . rot$oder$blau",
       L({{1, "U"}, {3, "FARBE"}, {34, "(50)"}, {39, "."}, {41, "rot oder blau"}})},
      {"o ++lang (5) # ++ander",
       L({{1, "O"}, {3, "++LANG"}, {34, "(05)"}, {39, "#"}, {41, "++ANDER"}})},
      {"U +X{+I} (7) | a", L({{1, "U"}, {3, "+X{+I}"}, {34, "(07)"}, {39, "|"}, {41, "a"}})},
      {"U [PREIS] (50) < (100)",
       L({{1, "U"}, {3, Kl("PREIS")}, {34, "(50)"}, {39, "<"}, {41, Zf("100.000")}})},
      {"O [+N] (0) \xAB [+M]", L({{1, "O"}, {3, Kl("+N")}, {34, "(00)"}, {39, "\xAB"}, {41, Kl("+M")}})},
      {"U [A] (1) \xBB (2)", L({{1, "U"}, {3, Kl("A")}, {34, "(01)"}, {39, "\xBB"}, {41, Zf("2.000")}})},
      {"U [A] (1) = [B]", L({{1, "U"}, {3, Kl("A")}, {34, "(01)"}, {39, "="}, {41, Kl("B")}})},
      {"U [A] (1) > (2)", L({{1, "U"}, {3, Kl("A")}, {34, "(01)"}, {39, ">"}, {41, Zf("2.000")}})},
      {"U FARBE (-0.4) . rot", L({{1, "U"}, {3, "FARBE"}, {34, "(00)"}, {39, "."}, {41, "rot"}})},
      {"U FARBE ( 50.4 ) . rot", L({{1, "U"}, {3, "FARBE"}, {34, "(50)"}, {39, "."}, {41, "rot"}})},
      {"U [PREIS] (50) . (100)", nein},
      {"U [PREIS] (50) < rot", nein},
      {"U [PREIS] (50) # [B]", nein},
      {"U FARBE (50) < rot", nein},
      {"U FARBE (50) = [B]", nein},
      {"U FARBE (50) . (1)", nein},
      {"U FARBE (100) . rot", nein},
      {"U FARBE (99.5) . rot", nein},
      {"U FARBE (-0.6) . rot", nein},
      {"U FARBE (1E300) . rot", nein},
      {"U FARBE 50 . rot", nein},
      {"U FARBE (50) .x rot", nein},
      {"U FARBE (50) =+ +X", nein},
      {"U FARBE{3} (50) . rot", nein},
      {"U [++L] (50) = (1)", nein},
      {"U FARBE (50) .", nein},

      // Task triggers, each letter once, with every operator.
      {"B ZIEL . wert", L({{1, "B"}, {3, "ZIEL"}, {39, "."}, {41, "wert"}})},
      {"\xAB ZIEL = +X", L({{1, "\xAB"}, {3, "ZIEL"}, {39, "="}, {41, "+X"}})},
      {"v ziel | a$b", L({{1, "V"}, {3, "ZIEL"}, {39, "|"}, {41, "a b"}})},
      {"H ZIEL # andere", L({{1, "H"}, {3, "ZIEL"}, {39, "#"}, {41, "ANDERE"}})},
      {"C ZIEL . x", L({{1, "C"}, {3, "ZIEL"}, {39, "."}, {41, "x"}})},
      {"N ZIEL . x", L({{1, "N"}, {3, "ZIEL"}, {39, "."}, {41, "x"}})},
      {"\xBB ZIEL . x", L({{1, "\xBB"}, {3, "ZIEL"}, {39, "."}, {41, "x"}})},
      {"X ZIEL . x", L({{1, "X"}, {3, "ZIEL"}, {39, "."}, {41, "x"}})},
      {"B +ZIEL . a", nein},
      {"B ZIEL < a", nein},
      {"V ZIEL = ++X", nein},
      {"V ZIEL = [X]", nein},
      {"N ZIEL . (1)", nein},
      {"C ZIEL .. a", nein},

      // Block headers.
      {"= (v)", L({{1, "="}, {3, "(V)"}})},
      {"= ( \xAB )", L({{1, "="}, {3, "(\xAB)"}})},
      {"= (\xBB)", L({{1, "="}, {3, "(\xBB)"}})},
      {"= (H)", L({{1, "="}, {3, "(H)"}})},
      {"= (C)", L({{1, "="}, {3, "(C)"}})},
      {"= (n)", L({{1, "="}, {3, "(N)"}})},
      {"= (<)", nein},
      {"= (B)", nein},
      {"= V", nein},
      {"= (V) (H)", nein},

      // Graphics and file commands.
      {"G BILD (10) (20.5)", L({{1, "G"}, {3, "BILD"}, {34, Zf("10.000")}, {53, Zf("20.500")}})},
      {"w ++datei [+n] (3)", L({{1, "W"}, {3, "++DATEI"}, {34, Kl("+N")}, {53, Zf("3.000")}})},
      {"G BILD x (2)", nein},
      {"G [BILD] (1) (2)", nein},
      {"W DATEI [++N] (1)", nein},
      {"W DATEI (1)", nein},

      // Formulas.
      {"M [X] = ( [A] + (2) )",
       L({{1, "M"}, {3, Kl("X")}, {22, "="}, {29, "("}, {30, Kl("A")}, {49, "+"}, {51, Zf("2.000")}, {69, ")"}})},
      {"m [x] = sqr ( [a] * [+b] )",
       L({{1, "M"}, {3, Kl("X")}, {22, "="}, {24, "SQR"}, {29, "("}, {30, Kl("A")}, {49, "*"}, {51, Kl("+B")}, {69, ")"}})},
      {"M [X] = FRAC((1.5) / (-2))",
       L({{1, "M"}, {3, Kl("X")}, {22, "="}, {24, "FRAC"}, {29, "("}, {30, Zf("1.500")}, {49, "/"}, {51, Zf("-2.000")}, {69, ")"}})},
      {"M [X] = MODU ( [A] - [B] )",
       L({{1, "M"}, {3, Kl("X")}, {22, "="}, {24, "MODU"}, {29, "("}, {30, Kl("A")}, {49, "-"}, {51, Kl("B")}, {69, ")"}})},
      {"M [X] = [A] + (2)", nein},
      {"M [X] = FOO ( [A] + (2) )", nein},
      {"M [X] = ( [A] % (2) )", nein},
      {"M [X] : ( [A] + (2) )", nein},
      {"M +X = ( [A] + (2) )", nein},
      {"M [++X] = ( [A] + (2) )", nein},
      {"M [X] = ( [A] + abc )", nein},
      {"M [X] = ( [A] + )", nein},
      {"M [X] = SQR INT ( [A] + (2) )", nein},
      // The first "(" of the line is taken for the outer one.
      {"M [X((] = [A] + [B])", nein},

      // Variable commands: target kinds.
      {"J [+N] L +TEXT", L({{1, "J"}, {3, Kl("+N")}, {39, "L"}, {41, "+TEXT"}})},
      {"J +TEXT L +X", nein},
      {"J ++T + +A", L({{1, "J"}, {3, "++T"}, {39, "+"}, {41, "+A"}})},
      {"J FARBE . rot", nein},
      {"J [N] . (1)", nein},
      {"J [++N] . (1)", nein},
      {"J ++T{+I} + a", L({{1, "J"}, {3, "++T{+I}"}, {39, "+"}, {41, "A"}})},
      {"J ++T7 + a", nein},
      {"J +T{0} + a", nein},
      // Operations by target kind.
      {"J [+N] . (5)", L({{1, "J"}, {3, Kl("+N")}, {39, "."}, {41, Zf("5.000")}})},
      {"J [+N] . rot", nein},
      {"J +T . rot$und$blau", L({{1, "J"}, {3, "+T"}, {39, "."}, {41, "rot und blau"}})},
      {"J +T . (5)", nein},
      {"J [+N] = +B", L({{1, "J"}, {3, Kl("+N")}, {39, "="}, {41, "+B"}})},
      {"J +T = [b]", L({{1, "J"}, {3, "+T"}, {39, "="}, {41, Kl("B")}})},
      {"J +T = (1)", nein},
      {"J [+N] - (1)", nein},
      {"J +T - (1)", L({{1, "J"}, {3, "+T"}, {39, "-"}, {41, Zf("1.000")}})},
      {"J +T - [A]", L({{1, "J"}, {3, "+T"}, {39, "-"}, {41, Kl("A")}})},
      {"J +T - abc", L({{1, "J"}, {3, "+T"}, {39, "-"}, {41, "abc"}})},
      {"J +T s [A]", L({{1, "J"}, {3, "+T"}, {39, "S"}, {41, Kl("A")}})},
      {"J [+N] S [A]", nein},
      {"J +T Q (3)", L({{1, "J"}, {3, "+T"}, {39, "Q"}, {41, Zf("3.000")}})},
      {"J +T Q abc", nein},
      {"J [+N] Q (3)", nein},
      {"J +T C abc", L({{1, "J"}, {3, "+T"}, {39, "C"}, {41, "ABC"}})},
      {"J +T C (1)", L({{1, "J"}, {3, "+T"}, {39, "C"}, {41, Zf("1.000")}})},
      {"J [+N] C (1)", nein},
      {"J [+N] D +X", L({{1, "J"}, {3, Kl("+N")}, {39, "D"}, {41, "+X"}})},
      {"J +T d [+X]", L({{1, "J"}, {3, "+T"}, {39, "D"}, {41, Kl("+X")}})},
      {"J +T D +X", nein},
      {"J [+N] Z [+X]", nein},
      {"J [+N] L [+X]", nein},
      {"J +T \xF6 +X", L({{1, "J"}, {3, "+T"}, {39, "\xD6"}, {41, "+X"}})},
      {"J +T \xAB ++X", L({{1, "J"}, {3, "+T"}, {39, "\xAB"}, {41, "++X"}})},
      {"J +T 1 x", L({{1, "J"}, {3, "+T"}, {39, "1"}, {41, "X"}})},
      {"J [+N] \xF6 +X", nein},
      {"J +T \xF6 [X]", nein},
      {"J +T ? +X", nein},
      {"J +T P +X", L({{1, "J"}, {3, "+T"}, {39, "P"}, {41, "+X"}})},
      {"J +T .. rot", nein},
      {"J +T . rot blau", nein},
      // The mail command: "$" is the blank operation.
      {"J ++M $ ++M", L({{1, "J"}, {3, "++M"}, {41, "++M"}})},
      {"J [+N] $ [+N]", L({{1, "J"}, {3, Kl("+N")}, {41, Kl("+N")}})},

      // Free text lines keep columns 3-82 as typed.
      {"T   Hallo $Welt", L({{1, "T"}, {5, "Hallo $Welt"}})},
      {"t [x] (1)", L({{1, "T"}, {3, "[x] (1)"}})},
      {"K", L({{1, "K"}})},
      {"K" + std::string(82, ' '), L({{1, "K"}})},
      {"p Abschnitt 1", L({{1, "P"}, {3, "Abschnitt 1"}})},
      {"T " + std::string(80, 'x') + "yz", L({{1, "T"}, {3, std::string(80, 'x')}})},
      {"TX", nein},

      // Long lines: a token line is never accepted without its end.
      {"Z ZIEL" + std::string(76, ' ') + "X", nein},
      {"Z ZIEL" + std::string(77, ' ') + "X", nein},
      {"Z ZIEL" + std::string(100, ' '), L({{1, "Z"}, {3, "ZIEL"}})},
  };
}

TEST(Zeile_pruefen, Goldene_Tabelle) {
  for (const auto& f : Faelle()) {
    SCOPED_TRACE("Eingabe: \"" + f.eingabe + "\"");
    // Both values are preset, so the test can tell that the checker sets 0 or 1 itself and that a
    // refusal leaves the result string untouched.
    std::string r = "vorher";
    Fehler_Code = 5;
    Zeile_pruefen(f.eingabe, r);
    if (f.laufform) {
      EXPECT_EQ(Fehler_Code, 0);
      EXPECT_EQ(r, *f.laufform);
    } else {
      EXPECT_EQ(Fehler_Code, 1);
      EXPECT_EQ(r, "vorher");
    }
  }
}

// An accepted run form whose literals hold no blanks passes again unchanged;
// with "$" for its blanks every accepted line does.
TEST(Zeile_pruefen, Laufform_besteht_erneut) {
  // Every accepted input must pass the invariant check. Its run form must also pass again
  // unchanged, except where a "$" became a blank in a literal: checked again, that blank would
  // split the literal (see the next test).
  for (const auto& f : Faelle()) {
    if (!f.laufform) continue;
    SCOPED_TRACE("Eingabe: \"" + f.eingabe + "\"");
    EXPECT_EQ(pruefer_invariante::Verletzung(f.eingabe), "");
    // Gross puts the command letter in upper case, so "t" and "p" count as free text too. Free
    // text keeps its "$" as typed, so such lines are checked again as well.
    const char b = Gross(f.eingabe[0]);
    const bool freitext = b == 'T' || b == 'K' || b == 'P';
    if (!freitext && f.eingabe.find('$') != std::string::npos) continue;
    std::string r;
    Zeile_pruefen(*f.laufform, r);
    EXPECT_EQ(Fehler_Code, 0);
    EXPECT_EQ(r, *f.laufform);
  }
}

// The run form holds "rot und blau", and checked again, its blanks split the literal into extra
// tokens, which is refused like "rot blau" in the table. Eingabeform puts the "$" back, and the
// result leads to the same run form.
TEST(Zeile_pruefen, Blank_im_Literal_ohne_Fuellzeichen_wird_abgewiesen) {
  std::string lauf;
  Zeile_pruefen("F FARBE x . rot$und$blau", lauf);
  ASSERT_EQ(Fehler_Code, 0);
  std::string r = "vorher";
  Zeile_pruefen(lauf, r);
  EXPECT_EQ(Fehler_Code, 1);
  EXPECT_EQ(r, "vorher");
  Zeile_pruefen(pruefer_invariante::Eingabeform(lauf), r);
  EXPECT_EQ(Fehler_Code, 0);
  EXPECT_EQ(r, lauf);
}

TEST(Zeile_pruefen, Nimmt_Kopien_der_Eingabe) {
  // R may be the variable that holds S.
  std::string s = "z ziel";
  // The same string serves as both input and result, so the checker must read the input before it
  // writes the result.
  Zeile_pruefen(s, s);
  EXPECT_EQ(s, L({{1, "Z"}, {3, "ZIEL"}}));
}

// Pruefzeile is used as the input, so the checker must work from a copy of it. A token at column
// 84 is still refused, while 100 trailing blanks are accepted.
TEST(Zeile_pruefen, Nimmt_die_Pruefzeile_selbst) {
  // S may be Pruefzeile, which the checker overwrites first.
  struct Fall {
    std::string eingabe;
    int code;
  };
  const Fall faelle[] = {
      {"Z ZIEL" + std::string(77, ' ') + "X", 1},
      {"Z ZIEL" + std::string(100, ' '), 0},
      {"z ziel", 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    Pruefzeile = f.eingabe;
    std::string r = "vorher";
    Zeile_pruefen(Pruefzeile, r);
    EXPECT_EQ(Fehler_Code, f.code);
    EXPECT_EQ(r, f.code == 0 ? L({{1, "Z"}, {3, "ZIEL"}}) : "vorher");
  }
}

// Forty operands are refused and the result is left untouched, yet Operandenzahl still reports all
// 40.
TEST(Zeile_pruefen, Ueberzaehlige_Operanden) {
  std::string s = "Z";
  for (int i = 0; i < 40; ++i) s += " a";
  std::string r = "vorher";
  Zeile_pruefen(s, r);
  EXPECT_EQ(Fehler_Code, 1);
  EXPECT_EQ(Operandenzahl, 40);
  EXPECT_EQ(r, "vorher");
}

}  // namespace
