/*
 * Holds one process-wide opener in a function-local static. Setting it replaces the previous
 * opener, and opening with none set does nothing.
 */
#include "interpreter/qt/datenbasis_oeffner.h"

#include <utility>

namespace orvek::qt {

namespace {
std::function<void(QWidget*)>& oeffner() {
  static std::function<void(QWidget*)> o;
  return o;
}
}  // namespace

void Datenbasis_oeffner_setzen(std::function<void(QWidget*)> neu) { oeffner() = std::move(neu); }

bool Datenbasis_oeffner_gesetzt() { return static_cast<bool>(oeffner()); }

void Datenbasis_oeffnen(QWidget* besitzer) {
  if (oeffner()) oeffner()(besitzer);
}

}  // namespace orvek::qt
