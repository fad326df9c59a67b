/*
 * Builds the main window's caption from the product text, the open file's name and a tag chosen by
 * Modulart.
 */
#include "shell/titel.h"

#include "store/globale.h"
#include "store/text.h"

namespace orvek {

std::string Titel_text(std::string_view name) {
  std::string t = Kuerzen_auf(std::string("Expertensystem Orvek V ") + Versionstext, 28);
  t = Kuerzen_auf(t + " - ", 31);
  t += name;
  t += Modulart == 0 ? "  [Benutzermodul]" : "  [Programmiermodul]";
  return t;
}

}  // namespace orvek
