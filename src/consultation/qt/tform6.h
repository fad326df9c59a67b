#pragma once
// The consultation window.
#include <functional>

class QWidget;

namespace orvek::qt {

// Shows the consultation window modally for the current screen
// (Bildschirmpuffer, Bildschirmart, Grafikzeile, Loesungseintrag) and returns
// when it closes; the window has set Taste (13 go on, 27 stop) and written
// the answers. Returns Taste.
int Bildschirm_anzeigen(QWidget* besitzer);

// How the window opens the trace window (modally, with the given owner).
// Datenbasis is offered only in the programming module and only once an
// opener is set.
void Datenbasis_oeffner_setzen(std::function<void(QWidget* besitzer)> oeffner);

}  // namespace orvek::qt
