#pragma once
// How the run window and the consultation window open the trace window,
// which lives above both: the program sets an opener at start, and both
// windows open it through here. Without an opener (the user module, most
// tests) the trace window is not offered.
#include <functional>

class QWidget;

namespace orvek::qt {

// The opener, called with the window that owns the trace window; nullptr
// takes it away.
void Datenbasis_oeffner_setzen(std::function<void(QWidget* besitzer)> oeffner);
// Whether an opener is set, and opening through it (nothing when none is).
bool Datenbasis_oeffner_gesetzt();
void Datenbasis_oeffnen(QWidget* besitzer);

}  // namespace orvek::qt
