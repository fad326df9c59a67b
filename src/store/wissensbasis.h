#pragma once
// The knowledge-base array (Wissensbasis_Feld and its boundaries live in
// store/globale.h) and its four routines.
#include <stdexcept>
#include <string_view>

namespace orvek {

// Thrown by the loader for a file of more than Max_Zeilen records; nothing is
// loaded then.
class Wissensbasis_zu_gross : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every record of Programmdatei into a fresh array of 2 * Max_Zeilen + 1
// records and builds Regelindex / Regelanzahl. Throws Ein_Ausgabe_Fehler on a
// failed read (or a file that is not open) and Wissensbasis_zu_gross.
void Wissensbasis_laden();
void Wissensbasis_freigeben();
// Writes S (cut to 83) at Index; false, and nothing written, when Index lies
// outside the array (the caller reports "Wissensbasis zu groß").
bool Eintrag_schreiben(std::string_view S, int Index);
void Eintraege_kuerzen(int n);

}  // namespace orvek
