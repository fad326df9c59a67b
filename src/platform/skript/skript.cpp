/*
 * Answers each platform service from values a test sets beforehand and records what it was asked,
 * so a test can check what the engine did. Queued answers (per caption, files, media results,
 * inputs) are taken from the front, with a fallback once a queue is empty. The clock moves only
 * through Ticks and Schlafen, and a watchdog throws instead of letting the pump or message boxes
 * run without end.
 */
#include "platform/skript/skript.h"

namespace orvek::skript {

Skriptplattform::Skriptplattform() {
  // Every service slot points at this object except two: the recording printer and the real SQLite
  // database.
  plattform::dienste() = plattform::Dienste{
      this, this, this, this, this, this, this, this, this, &drucker, this,
      &plattform::Sqlite_datenbank(), this, this};
}

Skriptplattform::~Skriptplattform() { plattform::Standarddienste(); }

void Skriptplattform::Antwort_fuer(const std::string& titel, int antwort) {
  antworten_[titel].push_back(antwort);
}

int Skriptplattform::Meldung(const std::string& text, const std::string& titel, unsigned flags) {
  // Checked before recording, so at most max_meldungen boxes are recorded and the next one throws.
  if (meldungen.size() >= max_meldungen)
    throw Wachhund_Fehler("too many message boxes; last: " + titel);
  int antwort;
  auto it = antworten_.find(titel);
  if (it != antworten_.end() && !it->second.empty()) {
    antwort = it->second.front();
    it->second.pop_front();
  } else {
    // Only the low four bits choose the fallback; other flag bits leave the choice unchanged.
    antwort = (flags & 0xF) == plattform::MB_YESNO ? standardantwort_ja_nein : plattform::ID_OK;
  }
  meldungen.push_back({text, titel, flags, antwort});
  return antwort;
}

uint64_t Skriptplattform::Ticks() {
  // Advances before returning: ticks 1000 and step 10 give 1010 on the first call; with step 0
  // only Schlafen moves the clock.
  ticks += tick_schritt;
  return ticks;
}

void Skriptplattform::Schlafen(uint32_t ms) {
  ticks += ms;
  geschlafen += ms;
}

void Skriptplattform::Bei_Pumpenaufruf(uint64_t n, std::function<void()> aktion) {
  aktionen_[n] = std::move(aktion);
}

void Skriptplattform::Eine_verarbeiten() {
  // Counted first, so an action for n = 1 runs at the first call and the watchdog throws at call
  // max_pumpenaufrufe + 1.
  ++pumpenaufrufe;
  if (pumpenaufrufe > max_pumpenaufrufe) throw Wachhund_Fehler("message pump called too often");
  auto it = aktionen_.find(pumpenaufrufe);
  if (it != aktionen_.end()) {
    // Taken out and erased before it runs, so it runs once and may register further actions
    // without invalidating the iterator.
    auto aktion = std::move(it->second);
    aktionen_.erase(it);
    aktion();
  }
  if (bei_jedem_pumpenaufruf) bei_jedem_pumpenaufruf();
}

std::string Skriptplattform::Dateiantwort() {
  if (dateiantworten.empty()) return {};
  std::string a = dateiantworten.front();
  dateiantworten.pop_front();
  return a;
}

std::string Skriptplattform::Oeffnen(const plattform::Dateiauswahl& auswahl) {
  oeffnen_dialoge.push_back(auswahl);
  return Dateiantwort();
}

std::string Skriptplattform::Speichern(const plattform::Dateiauswahl& auswahl) {
  speichern_dialoge.push_back(auswahl);
  return Dateiantwort();
}

bool Skriptplattform::Dokument_oeffnen(const std::string& ziel) {
  geoeffnet.push_back(ziel);
  return desktop_ergebnis;
}

bool Skriptplattform::Drucker_waehlen(const std::string& pdf_vorschlag) {
  druckeinrichtungen.push_back(pdf_vorschlag);
  return druckeinrichtung_annehmen;
}

int Skriptplattform::Medienbefehl(const std::string& text) {
  medienbefehle.push_back(text);
  if (medienergebnisse.empty()) return 0;
  const int ergebnis = medienergebnisse.front();
  medienergebnisse.pop_front();
  return ergebnis;
}

plattform::Eingabeantwort Skriptplattform::Eingabebox(const std::string& titel,
                                                      const std::string& aufforderung,
                                                      const std::string& vorgabe) {
  eingaben.push_back({titel, aufforderung, vorgabe});
  plattform::Eingabeantwort antwort;
  if (!eingabeantworten.empty()) {
    antwort = std::move(eingabeantworten.front());
    eingabeantworten.pop_front();
  }
  // A missing or unconfirmed answer becomes a cancellation that returns the default text.
  if (!antwort.bestaetigt) return {false, vorgabe, true};
  return antwort;
}

}  // namespace orvek::skript
