#include "interpreter/bildschirmaufgabe.h"

#include "interpreter/tform5.h"

namespace orvek {

void Anzeige_Texte_v_n(TForm5& Lauf, int V_Texte_v_n) {
  if (V_Texte_v_n < 0) return;
  Lauf.Aufgabe_nicht_verfuegbar("N (Bildschirmausgabe)", V_Texte_v_n);
}

}  // namespace orvek
