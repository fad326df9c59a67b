#pragma once
// Command lines and documents named by a knowledge base, prepared for the
// program-start and desktop services: no shell ever sees them.
#include <string>
#include <string_view>
#include <vector>

namespace orvek::plattform {

// Splits a command line by the Windows rules (CP1252 in and out). The
// program name ends at the first blank or tab, or, when it begins with a
// quote, at the next quote. Each argument after it ends at a blank or tab
// outside quotes; 2n backslashes before a quote give n backslashes and the
// quote opens or closes a quoted part, 2n+1 give n backslashes and a quote;
// "" inside a quoted part is one quote; other backslashes stay.
std::vector<std::string> Befehlszeile_zerlegen(std::string_view zeile);

// A program name as a knowledge base gives it: with a path separator ("\" or
// "/") mapped through Pfad_abbilden against `basis`, else looked up in the
// folders of PATH. The native path of an executable file, or "".
std::string Programm_finden(std::string_view name, const std::string& basis);

// What to start for a command line: the program's native path ("" when
// there is none) and the arguments as UTF-8, unchanged otherwise.
struct Programmaufruf {
  std::string programm;
  std::vector<std::string> argumente;
};
Programmaufruf Aufruf_bilden(std::string_view zeile, const std::string& basis);

// True when the text begins with an address scheme ("http:", "mailto:");
// a single letter before ":" is a drive, no scheme.
bool Hat_Schema(std::string_view text);
// The target handed to the desktop: an address unchanged (as UTF-8), any
// other text as an absolute native path (mapped against `basis`), so that a
// name beginning with "-" is never taken for an option.
std::string Dokumentziel(std::string_view text, const std::string& basis);

}  // namespace orvek::plattform
