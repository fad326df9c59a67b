#pragma once
// Text variables stored in knowledge-base files as runnable J lines (a
// "definition"): the lines that store one, and the one recogniser that finds
// them again for reading back and for replacing.
//
// A definition is a "." part line of the name, then any number of "-" part
// lines of that name, each optionally preceded by one blank-count line
// ("J [+LEERZEICHEN    ] . (n)") that restores the blanks between two parts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/satzdatei.h"

namespace orvek {

// The lines of a definition of `name` (upper case, 30 columns) holding
// `text` (trailing blanks removed), each padded to `satzlaenge` (82 for a
// ".WBP", 83 for a ".WBB").
std::vector<std::string> Definition_bilden(std::string_view name, std::string_view text,
                                           int satzlaenge);

struct Definitionsfund {
  int64_t erste = 0, letzte = 0;  // 0-based records, inclusive
  std::string text;               // the text its lines give
};

// Every definition of `name` (upper case, 30 columns) in records 1 .. bis - 1
// of an open file (the first record never belongs to one), in file order,
// with its text when `mit_text` is set. Returns the I/O result of the
// reads, or Definition_zu_lang when a text would outgrow `max_text`
// characters.
constexpr int Definition_zu_lang = -1;
int Definitionen_suchen(const Satzdatei& datei, int64_t bis, std::string_view name, bool mit_text,
                        size_t max_text, std::vector<Definitionsfund>& funde);

}  // namespace orvek
