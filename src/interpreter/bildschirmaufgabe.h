#pragma once
// The screen task: shows the T lines after line V_Texte_v_n (an N task line
// or a "= (N)" header) as pages in the consultation window. -1 does nothing.
namespace orvek {

class TForm5;

void Anzeige_Texte_v_n(TForm5& Lauf, int V_Texte_v_n);

}  // namespace orvek
