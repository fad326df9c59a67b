#pragma once
// The printer-setup dialog ("Druckeinrichtung") on the current printer.
#include <QString>
#include <QtGlobal>

class QPrinter;

namespace orvek::qt {

// Shows Qt's print dialog for a copy of the current printer. An accepted
// choice becomes the current printer, unless it prints to a PDF file without
// a usable name (none, or a folder): the previous printer then stays. A PDF
// printer without an output file is offered `pdf_vorschlag`. True when the
// current printer changed.
bool Drucker_einrichten(const QString& pdf_vorschlag);

// Copies the choice of a print dialog (printer or PDF file, page layout,
// copies, colour, duplex) from one printer to another.
void Druckerwahl_uebernehmen(QPrinter& ziel, const QPrinter& quelle);

}  // namespace orvek::qt
