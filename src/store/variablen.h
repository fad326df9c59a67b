#pragma once
// The variable store on the stack at the top of Wissensbasis_Feld. Lookup
// results come back in the shared globals Fundstelle, Variablenwert,
// Zahlenwert, Variablensicherheit, Variablenart and Feldindex.
#include <string>
#include <string_view>

namespace orvek {

bool Variable_suchen(std::string_view Name);
// Returns the array index written (0 for a long text), or -1 when nothing
// could be written (no array loaded, or the array is full).
int Variable_speichern(std::string_view Name, std::string_view Wert, std::string_view Sicherheit,
                       std::string_view Art);
// Name with a {+I} index resolved; sets Feldindex.
std::string Feldindex_aufloesen(std::string_view Name);

}  // namespace orvek
