#pragma once
// The line checker: tokens and operand checks, and Zeile_pruefen, the one
// place where the run form of every line is made.
#include <array>
#include <string>
#include <string_view>

namespace orvek {

// Tokens of Pruefzeile after Zeile_zerlegen: Operand[1..min(Operandenzahl,
// 35)], each at most 33 characters; index 0 is unused. Further tokens are
// counted in Operandenzahl but not kept.
inline constexpr int Max_Operanden = 35;
inline constexpr size_t Max_Operandenlaenge = 33;
extern std::array<std::string, Max_Operanden + 1> Operand;
extern int Operandenzahl;

// Splits Pruefzeile from column 3 into tokens: "[" runs to the next "]",
// "(" to the next ")" (blanks inside dropped), anything else to the next
// blank.
void Zeile_zerlegen();
// The brace index at the end of S ("{3}", "{+I}") is well-formed.
bool Index_pruefen(std::string_view S);

// Operand checks. Each recognises its own kind of operand by its first
// character and length; for an operand of its kind it sets Fehler_Code to 0
// (accepted) or 1 (refused) and returns the normalised operand. Any other
// operand comes back unchanged and Fehler_Code is left as it was, so callers
// set Fehler_Code := 1 first and may chain two checks.
//
// Plain name: at most 30 characters, not beginning with "[" or "("; padded
// to 30.
std::string Name_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt, bool Langtext_erlaubt,
                         std::string_view S, bool Gross);
// Bracket name "[...]" of at most 18 characters; "[" + name padded to 16 + "]".
std::string Variablenname_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt,
                                  bool Langtext_erlaubt, std::string_view S, bool Gross);
// Literal text: at most 30 characters, not beginning with "[" or "("; every
// "$" becomes a blank; padded to 30, case kept.
std::string Text_pruefen(std::string_view S);
// Number "(...)": "(" + the number in 16 columns with 3 decimals + ")".
std::string Zahl_pruefen(std::string_view S);
// Certainty "(...)": "(" + two digits 00..99 + ")".
std::string Sicherheit_pruefen(std::string_view S);
// Zeile_pruefen runs the same three checks on its own, so outside the
// checker's tests nothing calls these: they stay as the one way to check a
// single operand of a kind, which keeps the checks' internals out of this
// header.

// Checks one line in source form. Accepted: Fehler_Code 0 and R the run form
// (exactly 82 characters). Refused: Fehler_Code 1 and R unchanged.
// Pruefzeile holds the rebuilt (or partly processed) line afterwards.
void Zeile_pruefen(std::string_view S, std::string& R);

}  // namespace orvek
