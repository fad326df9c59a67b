#pragma once
#include <string>
#include <string_view>

namespace orvek {

// S with every placeholder [NAME[ replaced by the variable's value.
std::string Variablen_einsetzen(std::string_view S);

}  // namespace orvek
