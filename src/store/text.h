#pragma once
// Fixed-width text helpers on CP1252 byte strings. Columns are 1-based, as in
// every line layout of the system; nothing here throws for a column past the
// end.
#include <string>
#include <string_view>

namespace orvek {

// S82_83: one line record, at most 83 characters (84 bytes in a file with
// its length byte).
using S82_83 = std::string;
constexpr int Satzlaenge = 83;

// Case mapping of one CP1252 byte as the Windows locale does it; characters
// without case (ß, µ, ÷, ×, digits, signs) stay.
char Gross(char c);
char Klein(char c);

std::string Kleinschreibung(std::string_view s);
std::string Grossschreibung(std::string_view s);
// s upper-cased into ziel (room for s.size() characters).
void Grossschreibung_in(char* ziel, std::string_view s);
// Only the blank (32) is trimmed.
std::string Rechts_kuerzen(std::string_view s);
std::string Links_kuerzen(std::string_view s);
// Padded with blanks or cut to exactly n characters; n <= 0 gives "".
std::string Auffuellen(std::string_view s, int n);
// Blanks in front until at least n characters; never cuts.
std::string Rechtsbuendig(std::string_view s, int n);
// Left margin (n - len) / 2, a half rounded to even; never cuts.
std::string Zentrieren(std::string_view s, int n);

// Up to `anzahl` characters from 1-based column `ab`: an empty text when
// `ab` lies past the end or `anzahl` < 1; `ab` < 1 counts as 1.
std::string Copy(std::string_view s, int ab, int anzahl);
// The 1-based column where `teil` first occurs in `s`; 0 when it occurs
// nowhere or is empty.
int Pos(std::string_view teil, std::string_view s);
// Column c (1-based); a blank past the end or before column 1.
char Spalte(std::string_view s, int c);
// Columns von..bis inclusive, blanks where the text is shorter: always
// bis - von + 1 characters (empty when bis < von).
std::string Spalten(std::string_view s, int von, int bis);
// The same into `ziel`, which keeps its storage; `s` must not be `ziel`.
void Spalten_in(std::string& ziel, std::string_view s, int von, int bis);
// Spalten(z, von, bis) == s, without a copy.
bool Spalten_gleich(std::string_view z, int von, int bis, std::string_view s);
// s without trailing blanks, as a view of it.
std::string_view Ohne_Endblanks(std::string_view s);
// Text cut to a record's 83 characters (or any other width).
std::string Kuerzen_auf(std::string_view s, size_t n = Satzlaenge);

}  // namespace orvek
