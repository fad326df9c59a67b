#include "interpreter/bildschirmaufgabe.h"

#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/platzhalter.h"
#include "store/text.h"

namespace orvek {

namespace {

constexpr int Bildschirmbreite = 80;

// Command letter of program line n; a blank past the program lines, so that
// a page never runs into the trigger entries or the variable stack.
char Buchstabe(int n) {
  if (n < 0 || n > Letzte_Programmzeile) return ' ';
  return Spalte(Wissensbasis_Feld[n], 1);
}

}  // namespace

void Anzeige_Texte_v_n(TForm5& Lauf, int V_Texte_v_n) {
  if (V_Texte_v_n == -1) return;
  int n = V_Texte_v_n;
  for (;;) {
    // A new page.
    for (auto& zeile : Bildschirmpuffer) zeile = std::string(Bildschirmbreite, ' ');
    int k = -1;
    Grafikzeile = 0;
    for (;;) {
      ++n;
      const char b = Buchstabe(n);
      if (b == 'G') {
        if (Grafikzeile == 0) Grafikzeile = n;
      } else if (b == 'T') {
        ++k;
        const std::string text = Spalten(Wissensbasis_Feld[n], 3, 82);
        Bildschirmpuffer[k] = k == 0 ? Kuerzen_auf(Variablen_einsetzen(text)) : text;
      } else {
        --n;  // not part of the page
        break;
      }
      if (k == Bildschirmzeilen) break;
    }

    do {
      Bildschirmart = 1;
      Lauf.Umgebung().Fenster_verbergen();
      Lauf.Umgebung().Bildschirm_zeigen();
      Lauf.Umgebung().Fenster_zeigen();
    } while (Taste != 13 && Taste != 27);
    if (Taste == 27) return;

    const char naechste = Buchstabe(n + 1);
    if (naechste == 'T') continue;
    if (naechste == 'G') Lauf.FHR_Fehler(13, n + 1, true);
    return;
  }
}

}  // namespace orvek
