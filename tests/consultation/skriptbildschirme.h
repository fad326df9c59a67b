#pragma once
// A scripted run environment for tests: every screen the run shows is built
// by the real screen model and answered from a script of steps (fill a field
// by its variable name, tick a box, choose a list item, press a button, go on
// or abort). The steps apply in order to the screen that is open; a step
// that closes it ends the screen. A screen with video or sound plays it
// through the platform when it opens, as the window does. Each shown screen
// is kept as built.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "consultation/bildschirm.h"
#include "interpreter/umgebung.h"

namespace orvek {

// A step that does not fit the open screen (no such field), or a screen
// with no step left.
class Skriptfehler : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Skriptbildschirme : public Laufumgebung {
 public:
  Bildschirm::Umfeld umfeld;

  // Edit field or memo bound to the name: its text (memo lines joined by
  // CR LF).
  Skriptbildschirme& Eintragen(const std::string& name, const std::string& wert);
  Skriptbildschirme& Ankreuzen(const std::string& name, bool angekreuzt = true);
  // List bound to the name: the 1-based item, 0 for none.
  Skriptbildschirme& Waehlen(const std::string& name, int position);
  // The screen button bound to the name (closes the screen).
  Skriptbildschirme& Druecken(const std::string& name);
  // The Weiter command (closes the screen).
  Skriptbildschirme& Weiter();
  // The Abbruch command and the close box: both ask "Programm beenden ?"
  // (answered by the installed platform); a No leaves the screen open.
  Skriptbildschirme& Abbruch();
  Skriptbildschirme& Schliessen();
  // Any other action on the open screen.
  Skriptbildschirme& Schritt(std::function<void(Bildschirm&)> aktion);

  // Every screen as it was built, in the order shown.
  std::vector<Bildschirm> gezeigt;
  // Grafikzeile as each screen found it (the build consumes it).
  std::vector<int> grafikzeilen;
  int verbergen = 0, zeigen = 0, datenbasis = 0;
  size_t offene_schritte() const { return schritte_.size(); }

  void Fenster_verbergen() override { ++verbergen; }
  void Fenster_zeigen() override { ++zeigen; }
  void Bildschirm_zeigen() override;
  void Datenbasis_zeigen() override { ++datenbasis; }

 private:
  std::deque<std::function<void(Bildschirm&)>> schritte_;
};

}  // namespace orvek
