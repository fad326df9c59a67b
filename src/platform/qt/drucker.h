#pragma once
// The process-wide current printer: the system default until a printer
// set-up picks another. Tests point it at a PDF file.
#include <QImage>
#include <QPrinter>

namespace orvek::qt {

QPrinter& Aktueller_drucker();

// One print job of one page on the current printer: the image drawn from the
// page's top left corner, as large as the page allows with its proportions
// kept. False when the job could not be started.
bool Bild_drucken(const QImage& bild);

}  // namespace orvek::qt
