#pragma once
// Comparing texts as the system does, blind to case and trailing blanks:
// whether one holds the other, and how alike two are by their letter pairs.
#include <string_view>

namespace orvek {

bool Enthalten(std::string_view A, std::string_view B);
// Weighted by [+SYSTEM_VAR_0001] (pairs covered) and [+SYSTEM_VAR_0002]
// (length ratio), percent each.
double Aehnlichkeit(std::string_view A, std::string_view B);

}  // namespace orvek
