// Task kinds this build cannot run yet: reaching one stops the run with a
// message naming it.
#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"

namespace orvek {

void Wissensbasis_Lesen(TForm5& Lauf) {
  Lauf.Aufgabe_nicht_verfuegbar("\xAB (Wissensbasis lesen)", Lauf.Aufgabenfeld[TForm5::Slot_Lesen]);
}

void Wissensbasis_Schreiben(TForm5& Lauf) {
  Lauf.Aufgabe_nicht_verfuegbar("\xBB (Wissensbasis schreiben)",
                                Lauf.Aufgabenfeld[TForm5::Slot_Schreiben]);
}

}  // namespace orvek
