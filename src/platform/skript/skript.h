#pragma once
// Scripted platform for tests: message boxes answered from a script and
// recorded, a fake clock, a beep counter, a cursor log, a pump that can inject
// an action at the n-th call, a recording printer, a log of media commands,
// and a watchdog so that a test never hangs.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/plattform.h"
#include "platform/skript/skriptdrucker.h"

namespace orvek::skript {

struct Gezeigte_Meldung {
  std::string text, titel;
  unsigned flags;
  int antwort;
};

// Thrown when the watchdog fires: more pump calls or boxes than allowed.
class Wachhund_Fehler : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Skriptplattform : public plattform::Dialoge,
                        public plattform::Uhr,
                        public plattform::Signal,
                        public plattform::Mauszeiger,
                        public plattform::Nachrichten,
                        public plattform::Dateidialoge,
                        public plattform::Desktop,
                        public plattform::Zwischenablage,
                        public plattform::Programme,
                        public plattform::Druckeinrichtung,
                        public plattform::Medien,
                        public plattform::Eingabe {
 public:
  // Installs itself as the platform; the destructor puts the defaults back.
  Skriptplattform();
  ~Skriptplattform() override;

  // Answers: by caption first (consumed in order), then the default answer.
  void Antwort_fuer(const std::string& titel, int antwort);
  int standardantwort_ja_nein = plattform::ID_NO;

  std::vector<Gezeigte_Meldung> meldungen;
  int piepse = 0;
  std::vector<std::string> mauszeiger_log;  // "Sanduhr" / "Pfeil"

  // The fake clock: starts at 2026-01-15 10:30:00.000, a Thursday. Every
  // Ticks() call advances it by `tick_schritt` ms; Schlafen advances it.
  plattform::Zeitpunkt jetzt{2026, 1, 15, 10, 30, 0, 0, 5};
  uint64_t ticks = 1000;
  uint64_t tick_schritt = 0;
  uint64_t geschlafen = 0;

  // Pump: calls counted; an action may run at a given call number.
  uint64_t pumpenaufrufe = 0;
  void Bei_Pumpenaufruf(uint64_t n, std::function<void()> aktion);
  // Runs at every pump call, after the numbered actions.
  std::function<void()> bei_jedem_pumpenaufruf;
  // The watchdog: more pump calls or boxes than this throw Wachhund_Fehler.
  uint64_t max_pumpenaufrufe = 10'000'000;
  size_t max_meldungen = 10'000;

  // File dialogs: answers consumed in order ("" = cancel, also when none is
  // left); every dialog shown is recorded.
  std::deque<std::string> dateiantworten;
  std::vector<plattform::Dateiauswahl> oeffnen_dialoge, speichern_dialoge;
  // Desktop: every target handed over, whether its outcome was asked for or
  // not, and the result reported to those that ask.
  std::vector<std::string> geoeffnet;
  bool desktop_ergebnis = true;
  // The clipboard's text, read and written by the clipboard service.
  std::string zwischenablage_text;
  // Program starts: every call recorded, and the result reported.
  struct Programmstart {
    std::string programm;
    std::vector<std::string> argumente;
    std::string ordner;
  };
  std::vector<Programmstart> gestartet;
  bool start_ergebnis = true;
  // The printer: every job recorded.
  Skriptdrucker drucker;
  // Printer set-up: the PDF preset of every dialog shown, and the answer
  // (false: cancelled). Databases are real SQLite files.
  std::vector<std::string> druckeinrichtungen;
  bool druckeinrichtung_annehmen = false;
  // Media: every command text in order; the results are taken in order
  // (0 when none is left).
  std::vector<std::string> medienbefehle;
  std::deque<int> medienergebnisse;
  // Input boxes: answers consumed in order (one not confirmed, or none left:
  // cancelled, the default comes back); every box shown is recorded.
  struct Gezeigte_Eingabe {
    std::string titel, aufforderung, vorgabe;
  };
  std::deque<plattform::Eingabeantwort> eingabeantworten;
  std::vector<Gezeigte_Eingabe> eingaben;

  int Meldung(const std::string& text, const std::string& titel, unsigned flags) override;
  uint64_t Ticks() override;
  plattform::Zeitpunkt Jetzt() override { return jetzt; }
  void Schlafen(uint32_t ms) override;
  void Piep() override { ++piepse; }
  void Sanduhr() override { mauszeiger_log.push_back("Sanduhr"); }
  void Pfeil() override { mauszeiger_log.push_back("Pfeil"); }
  void Eine_verarbeiten() override;
  std::string Oeffnen(const plattform::Dateiauswahl& auswahl) override;
  std::string Speichern(const plattform::Dateiauswahl& auswahl) override;
  bool Dokument_oeffnen(const std::string& ziel) override;
  void Dokument_uebergeben(const std::string& ziel) override { geoeffnet.push_back(ziel); }
  std::string Text() override { return zwischenablage_text; }
  void Text_setzen(const std::string& text) override { zwischenablage_text = text; }
  bool Programm_starten(const std::string& programm, const std::vector<std::string>& argumente,
                        const std::string& ordner) override {
    gestartet.push_back({programm, argumente, ordner});
    return start_ergebnis;
  }
  bool Drucker_waehlen(const std::string& pdf_vorschlag) override;
  int Medienbefehl(const std::string& text) override;
  plattform::Eingabeantwort Eingabebox(const std::string& titel, const std::string& aufforderung,
                                       const std::string& vorgabe) override;

 private:
  std::string Dateiantwort();
  std::map<std::string, std::deque<int>> antworten_;
  std::map<uint64_t, std::function<void()>> aktionen_;
};

}  // namespace orvek::skript
