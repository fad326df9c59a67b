#include "interpreter/variablenbefehl.h"

namespace orvek {

void Umwandlung_ausfuehren(J_Zeile& z) { z.Nicht_verfuegbar("J " + std::string(1, z.Operation())); }

}  // namespace orvek
