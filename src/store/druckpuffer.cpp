/*
 * Keeps print lines in the global Druckpuffer, with Druckzeilen as the index of the last line and
 * -1 when there is none.
 */
#include "store/druckpuffer.h"

#include <algorithm>

#include "store/globale.h"
#include "store/text.h"

namespace orvek {

void Druckpuffer_loeschen() {
  // Swapping with a fresh vector also frees the old capacity.
  std::vector<std::string>(static_cast<size_t>(Druckpuffer_Anfangsgroesse)).swap(Druckpuffer);
  Druckzeilen = -1;
}

bool Druckpuffer_belegt() {
  return Druckzeilen >= 0 && static_cast<size_t>(Druckzeilen) < Druckpuffer.size();
}

void Druckpuffer_anfuegen(const std::string& zeile_) {
  // A copy: the line may be one of the buffer, which growing moves.
  const std::string zeile = Kuerzen_auf(zeile_);
  // Any Druckzeilen below -1 counts as empty, so the line goes to index 0.
  const size_t index = static_cast<size_t>(std::max(Druckzeilen, -1) + 1);
  if (index >= Druckpuffer.size())
    Druckpuffer.resize(std::max<size_t>(Druckpuffer.size() * 2, Druckpuffer_Anfangsgroesse));
  Druckpuffer[index] = zeile;
  Druckzeilen = static_cast<int>(index);
}

}  // namespace orvek
