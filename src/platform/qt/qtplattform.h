#pragma once
// The desktop services on Qt/Linux: message boxes with German buttons,
// application-modal and without owner; the beep; the hourglass and arrow
// cursors; the message pump; the clock; Qt's own file dialogs; xdg-open
// (its outcome learnt without waiting for a viewer it keeps running);
// the clipboard; programs started directly; the current printer and its
// set-up; video and sound (Qtmedien); the input box.
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <chrono>
#include <memory>

#include "platform/plattform.h"
#include "platform/qt/drucker.h"
#include "platform/qt/medien.h"

namespace orvek::qt {

class Qtplattform : public plattform::Dialoge,
                    public plattform::Uhr,
                    public plattform::Signal,
                    public plattform::Mauszeiger,
                    public plattform::Nachrichten,
                    public plattform::Dateidialoge,
                    public plattform::Desktop,
                    public plattform::Zwischenablage,
                    public plattform::Programme,
                    public plattform::Druckeinrichtung,
                    public plattform::Eingabe {
 public:
  // Installs itself; the destructor puts the headless defaults back.
  Qtplattform();
  ~Qtplattform() override;
  Qtplattform(const Qtplattform&) = delete;
  Qtplattform& operator=(const Qtplattform&) = delete;

  int Meldung(const std::string& text, const std::string& titel, unsigned flags) override;
  uint64_t Ticks() override;
  plattform::Zeitpunkt Jetzt() override;
  void Schlafen(uint32_t millisekunden) override;
  void Piep() override;
  void Sanduhr() override;
  void Pfeil() override;
  void Eine_verarbeiten() override;
  std::string Oeffnen(const plattform::Dateiauswahl& auswahl) override;
  std::string Speichern(const plattform::Dateiauswahl& auswahl) override;
  bool Dokument_oeffnen(const std::string& ziel) override;
  void Dokument_uebergeben(const std::string& ziel) override;
  std::string Text() override;
  void Text_setzen(const std::string& text) override;
  bool Programm_starten(const std::string& programm, const std::vector<std::string>& argumente,
                        const std::string& ordner) override;
  bool Drucker_waehlen(const std::string& pdf_vorschlag) override;
  plattform::Eingabeantwort Eingabebox(const std::string& titel, const std::string& aufforderung,
                                       const std::string& vorgabe) override;

 private:
  static constexpr int Pumpenabstand_ms = 5;
  std::chrono::steady_clock::time_point letzte_verarbeitung_{};
  Qtdrucker drucker_;
  Qtmedien medien_;
};

// The message box as the service shows it for the flags (MB_* icon and
// buttons): German buttons, plain text, application-modal, no owner, the
// close button as its only border icon, wide enough for its caption.
std::unique_ptr<QMessageBox> Meldungsbox_erstellen(const std::string& text,
                                                  const std::string& titel, unsigned flags);

// The input box as the service shows it (Qt's input dialog, German buttons,
// the close button as its only border icon).
std::unique_ptr<QInputDialog> Eingabedialog_erstellen(const std::string& titel,
                                                      const std::string& aufforderung,
                                                      const std::string& vorgabe);

// The open or save dialog as the service shows it (Qt's own dialog, German
// labels, no overwrite question).
std::unique_ptr<QFileDialog> Dateidialog_erstellen(const plattform::Dateiauswahl& auswahl,
                                                   bool speichern);

// The width a message box needs so that the window manager shows its
// caption in full, and the box widened to it.
int Titelbreite(const QString& titel);
void Breite_fuer_Titel(QMessageBox& box);

// Sets up a progress window ("Vorgangsfenster"): no border icons, white,
// `hoehe` high and `breite` wide or as wide as its caption needs, at `ort`.
void Vorgangsfenster_einrichten(QWidget& fenster, const QString& objektname, int breite, int hoehe,
                                QPoint ort);

// "Beschreibung|*.a;*.b|..." as Qt name filters ("Beschreibung (*.a *.b)").
// "*.*" becomes "*": it matches names without a dot, too.
QStringList Namensfilter(const std::string& filter);

}  // namespace orvek::qt
