#pragma once
#include <string>
#include <string_view>

namespace orvek {

// The twelve functions of a formula text. A token counts as a function name
// when it occurs in this text (Enthalten); only the twelve full names
// compute anything.
inline constexpr const char* Funktionsliste = "INT,ABS,SQR,RND,LOG,FRAC,SIN,COS,TAN,ASIN,ACOS,ATAN";

// Evaluates a formula text ("=" + expression): the result as Str(x:16:3)
// (the number right-aligned in 16 columns with 3 decimals, at most 30
// columns), "FEHLER", or the input unchanged when it is no formula.
std::string Formel_auswerten(std::string_view S);

// The value of a formula text before it is written: false when S is no
// formula or its evaluation fails. Every intermediate result is rounded to
// 15 significant digits; the value is always finite.
bool Formel_wert(std::string_view S, double& x);

}  // namespace orvek
