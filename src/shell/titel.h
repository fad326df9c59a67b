#pragma once
#include <string>
#include <string_view>

namespace orvek {

// The main window's caption for the open file's name (without folder; empty
// when none is open).
std::string Titel_text(std::string_view name);

}  // namespace orvek
