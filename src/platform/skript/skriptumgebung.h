#pragma once
// Scripted windows around a run, for tests: the consultation window's screens
// are answered by a responder, the trace window and the hiding of the run
// window are recorded, and a watchdog ends a run that shows screens without
// end.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interpreter/umgebung.h"
#include "platform/skript/skript.h"

namespace orvek::skript {

struct Gezeigter_Bildschirm {
  int art = 0;                      // Bildschirmart: 1 text, 2 goal value, 3 no goal value
  std::array<std::string, 26> puffer;  // Bildschirmpuffer as shown
  int grafikzeile = 0;
  std::string loesungseintrag;
};

class Skriptumgebung : public Laufumgebung {
 public:
  // Answers a screen. Taste is 27 when it is called (as when the window is
  // made); the responder sets 13 to go on or leaves 27 to stop, and may
  // store answers. Without a responder every screen is left with 13.
  std::function<void(const Gezeigter_Bildschirm&)> antwort;
  // Called while the trace window would be open (breakpoint or request).
  std::function<void()> bei_datenbasis;

  std::vector<Gezeigter_Bildschirm> bildschirme;
  // Every call in order: "verbergen", "zeigen", "bildschirm <art>",
  // "datenbasis" (the window hidden: a breakpoint), "datenbasis offen" or
  // "hinweis <text>".
  std::vector<std::string> protokoll;
  bool verborgen = false;
  int haltepunkte = 0;  // trace windows opened while the run window was hidden
  int datenbasis_anfragen = 0;  // trace windows opened with the run window showing
  size_t max_bildschirme = 10'000;
  bool datenbasis_vorhanden = true;
  // Every notice shown, with the platform clock at that moment.
  struct Hinweis {
    std::string text;
    uint64_t ticks;
  };
  std::vector<Hinweis> hinweise;

  void Fenster_verbergen() override;
  void Fenster_zeigen() override;
  void Bildschirm_zeigen() override;
  void Datenbasis_zeigen() override;
  bool Datenbasis_vorhanden() const override { return datenbasis_vorhanden; }
  void Hinweis_zeigen(const std::string& text) override;
};

}  // namespace orvek::skript
