#include "store/druckpuffer.h"

#include <algorithm>

#include "store/globale.h"
#include "store/text.h"

namespace orvek {

void Druckpuffer_loeschen() {
  std::vector<std::string>(static_cast<size_t>(Druckpuffer_Anfangsgroesse)).swap(Druckpuffer);
  Druckzeilen = -1;
}

bool Druckpuffer_belegt() {
  return Druckzeilen >= 0 && static_cast<size_t>(Druckzeilen) < Druckpuffer.size();
}

void Druckpuffer_anfuegen(const std::string& zeile) {
  const size_t index = static_cast<size_t>(std::max(Druckzeilen, -1) + 1);
  if (index >= Druckpuffer.size())
    Druckpuffer.resize(std::max<size_t>(Druckpuffer.size() * 2, Druckpuffer_Anfangsgroesse));
  Druckpuffer[index] = Kuerzen_auf(zeile);
  Druckzeilen = static_cast<int>(index);
}

}  // namespace orvek
