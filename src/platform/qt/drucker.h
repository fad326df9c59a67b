#pragma once
// The process-wide current printer: the system default until a printer
// set-up picks another. Tests point it at a PDF file. Qtdrucker is the
// platform's printer service on it.
#include <QFont>
#include <QImage>
#include <QPrinter>

#include "platform/plattform.h"

namespace orvek::qt {

QPrinter& Aktueller_drucker();

// True when a job on the printer can start: a printer of the system, or PDF
// output with a file name.
bool Drucker_bereit(const QPrinter& drucker);

// The font of printed text: Liberation Mono, 10 point.
QFont Druckschrift();

// One print job of one page on the current printer: the image drawn from the
// page's top left corner, as large as the page allows with its proportions
// kept. False when the job could not be started.
bool Bild_drucken(const QImage& bild);

// Jobs on the current printer. A job draws nothing until it ends: its pages
// are kept (pictures read when they are placed) and painted at Beenden, so
// an aborted job leaves no trace on any printer, PDF output included.
class Qtdrucker : public plattform::Drucker {
 public:
  std::unique_ptr<plattform::Druckauftrag> Auftrag_beginnen(const std::string& titel) override;
};

}  // namespace orvek::qt
