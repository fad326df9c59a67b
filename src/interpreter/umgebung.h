#pragma once
// What a run needs from the windows around it. The Qt program implements it
// with the run window, the consultation window and the trace window; tests
// implement it with scripted responders.
#include <string>

namespace orvek {

class Laufumgebung {
 public:
  virtual ~Laufumgebung() = default;
  // The run window hides while a screen is shown and shows itself again.
  virtual void Fenster_verbergen() = 0;
  virtual void Fenster_zeigen() = 0;
  // Shows the consultation window modally for the current screen
  // (Bildschirmpuffer, Bildschirmart, Grafikzeile, Loesungseintrag) and
  // returns when it closes; the window sets Taste (13 go on, 27 stop) and
  // writes the answers into variables.
  virtual void Bildschirm_zeigen() = 0;
  // Opens the trace window modally (at a breakpoint, or when the user asks
  // for it after an error or an abort). Does nothing where there is none.
  virtual void Datenbasis_zeigen() = 0;
  // False while the program has no trace window: the run then does not
  // offer it after an error or an abort.
  virtual bool Datenbasis_vorhanden() const { return true; }
  // Sets the run window's notice (CP1252) and shows it at once, before the
  // run goes on.
  virtual void Hinweis_zeigen(const std::string& text) {}
};

}  // namespace orvek
