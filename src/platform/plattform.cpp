/*
 * Supplies the headless default services and the one shared service table. Konsolendialoge,
 * Systemuhr, Stumm, Eigene_Zwischenablage and Kein_drucker each exist once as file-level objects.
 * A single Stumm object fills every do-nothing slot. dienste() builds a function-static Dienste
 * pointing at them on first call, and Standarddienste assigns the same set back over whatever a
 * program or test installed. Warten sleeps on whichever clock is installed at the moment it is
 * called.
 */
#include "platform/plattform.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>

namespace orvek::plattform {

namespace {

class Konsolendialoge : public Dialoge {
 public:
  int Meldung(const std::string& text, const std::string& titel, unsigned flags) override {
    std::cerr << "[" << titel << "] " << text << "\n";
    // Only the low four bits choose the buttons. Fragebox (0x1024) therefore answers ID_NO, while
    // Warnbox, Infobox and MB_OKCANCEL answer ID_OK.
    return (flags & 0xF) == MB_YESNO ? ID_NO : ID_OK;
  }
};

class Systemuhr : public Uhr {
 public:
  uint64_t Ticks() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  Zeitpunkt Jetzt() override {
    using namespace std::chrono;
    auto jetzt = system_clock::now();
    std::time_t t = system_clock::to_time_t(jetzt);
    std::tm lokal{};
    localtime_r(&t, &lokal);
    Zeitpunkt z;
    z.jahr = lokal.tm_year + 1900;
    z.monat = lokal.tm_mon + 1;
    z.tag = lokal.tm_mday;
    z.stunde = lokal.tm_hour;
    z.minute = lokal.tm_min;
    z.sekunde = lokal.tm_sec;
    // The milliseconds come from the same time point as the calendar fields: 1700000000123 ms
    // since the epoch gives 123.
    z.millisekunde =
        static_cast<int>(duration_cast<milliseconds>(jetzt.time_since_epoch()).count() % 1000);
    // tm_wday counts Sunday as 0, so adding 1 gives the header's range of 1 for Sunday to 7 for
    // Saturday.
    z.wochentag = lokal.tm_wday + 1;
    return z;
  }
  void Schlafen(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class Stumm : public Signal, public Mauszeiger, public Nachrichten, public Dateidialoge,
              public Desktop, public Programme, public Druckeinrichtung, public Medien,
              public Eingabe {
 public:
  bool Drucker_waehlen(const std::string&) override { return false; }
  int Medienbefehl(const std::string&) override { return MCIERR_CANNOT_LOAD_DRIVER; }
  Eingabeantwort Eingabebox(const std::string&, const std::string&,
                            const std::string& vorgabe) override {
    // Cancelled, so the default comes back as the text and is marked representable.
    return {false, vorgabe, true};
  }
  std::string Oeffnen(const Dateiauswahl&) override { return {}; }
  std::string Speichern(const Dateiauswahl&) override { return {}; }
  bool Dokument_oeffnen(const std::string&) override { return false; }
  void Dokument_uebergeben(const std::string&) override {}
  bool Programm_starten(const std::string&, const std::vector<std::string>&,
                        const std::string&) override {
    return false;
  }
  void Piep() override {}
  void Sanduhr() override {}
  void Pfeil() override {}
  void Eine_verarbeiten() override {}
};

class Eigene_Zwischenablage : public Zwischenablage {
 public:
  std::string Text() override { return text_; }
  void Text_setzen(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

// Without a desktop there is no printer.
class Kein_drucker : public Drucker {
 public:
  std::unique_ptr<Druckauftrag> Auftrag_beginnen(const std::string&) override { return nullptr; }
};

Konsolendialoge konsolendialoge;
Eigene_Zwischenablage eigene_zwischenablage;
Kein_drucker kein_drucker;
Systemuhr systemuhr;
Stumm stumm;

}  // namespace

Dienste& dienste() {
  // The order must follow the fields of Dienste. The sequence is dialoge, uhr, signal, mauszeiger,
  // nachrichten, dateidialoge, desktop, zwischenablage, programme, drucker, druckeinrichtung,
  // datenbank, medien, eingabe.
  static Dienste d{&konsolendialoge, &systemuhr, &stumm, &stumm, &stumm, &stumm, &stumm,
                   &eigene_zwischenablage, &stumm, &kein_drucker, &stumm, &Sqlite_datenbank(),
                   &stumm, &stumm};
  return d;
}

void Signalton() { signal().Piep(); }

void Warten(int ms) {
  if (ms < 0) return;
  Uhr& u = uhr();
  const uint64_t start = u.Ticks();
  for (;;) {
    const uint64_t vergangen = u.Ticks() - start;
    // Returns only once strictly more than ms has passed. With ms=0 it therefore still sleeps
    // until the tick count moves.
    if (vergangen > static_cast<uint64_t>(ms)) return;
    // Sleeps the remainder plus one. Example: ms=50 with 48 passed sleeps 3. If Schlafen returns
    // early, the loop measures again.
    u.Schlafen(static_cast<uint32_t>(static_cast<uint64_t>(ms) - vergangen + 1));
  }
}

void Standarddienste() {
  // Assigns into the static table rather than replacing it, so references taken earlier from
  // dienste() stay valid.
  dienste() = Dienste{&konsolendialoge, &systemuhr, &stumm, &stumm, &stumm, &stumm, &stumm,
                      &eigene_zwischenablage, &stumm, &kein_drucker, &stumm, &Sqlite_datenbank(),
                      &stumm, &stumm};
}

}  // namespace orvek::plattform
