#pragma once
// The line checker: tokens and operand checks, and Zeile_pruefen, the one
// place where the run form of every line is made.
#include <array>
#include <string>
#include <string_view>

namespace orvek {

// Tokens of Pruefzeile after Zeile_zerlegen; Operand[1..Operandenzahl].
// Sized by the checker's implementation; index 0 is unused.
extern std::array<std::string, 32> Operand;
extern int Operandenzahl;

void Zeile_zerlegen();
bool Index_pruefen(std::string_view S);
// Operand checks: R is the normalised operand, Fehler_Code 0 or 1 for an
// operand of the check's kind; other operands come back unchanged with
// Fehler_Code untouched.
std::string Name_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt, bool Langtext_erlaubt,
                         std::string_view S, bool Gross);
std::string Variablenname_pruefen(bool Objekt_erlaubt, bool Variable_erlaubt,
                                  bool Langtext_erlaubt, std::string_view S, bool Gross);
std::string Text_pruefen(std::string_view S);
std::string Zahl_pruefen(std::string_view S);
std::string Sicherheit_pruefen(std::string_view S);

// Accepted: Fehler_Code 0 and R the run form (82 characters). Refused:
// Fehler_Code 1 and R unchanged.
void Zeile_pruefen(std::string_view S, std::string& R);

}  // namespace orvek
