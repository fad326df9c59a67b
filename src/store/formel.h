#pragma once
#include <string>
#include <string_view>

namespace orvek {

// Evaluates a formula text ("=" + expression): the result in the number
// form, "FEHLER", or the input unchanged when it is no formula.
std::string Formel_auswerten(std::string_view S);

}  // namespace orvek
