#include "consultation/qt/tform6.h"

#include "store/globale.h"

namespace orvek::qt {

// Placeholder until the window stands: every screen stops the run.
int Bildschirm_anzeigen(QWidget*) {
  Taste = 27;
  return Taste;
}

void Datenbasis_oeffner_setzen(std::function<void(QWidget*)>) {}

}  // namespace orvek::qt
