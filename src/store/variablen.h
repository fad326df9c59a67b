#pragma once
// The variable store on the stack at the top of Wissensbasis_Feld. Lookup
// results come back in the shared globals Fundstelle, Variablenwert,
// Zahlenwert, Variablensicherheit, Variablenart and Feldindex.
#include <string>
#include <string_view>

namespace orvek {

// Name in any case and width; a bracket name in its 18-column form.
bool Variable_suchen(std::string_view Name);
// The name is upper-cased and padded to 30 columns as a lookup does it.
// Returns the array index written (0 for a long text), or -1 when nothing
// could be written (no array loaded, or the array is full).
int Variable_speichern(std::string_view Name, std::string_view Wert, std::string_view Sicherheit,
                       std::string_view Art);
// Name with its last {+I} index replaced by the rounded value of [+I]
// (padded to 30; text after the "}" is kept); Feldindex := that value. An
// index that is literal, missing, below 1, too large or with more digits than
// its index text has characters leaves Name as it is, with Feldindex -1.
std::string Feldindex_aufloesen(std::string_view Name);

}  // namespace orvek
