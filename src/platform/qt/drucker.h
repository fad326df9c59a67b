#pragma once
// The process-wide current printer: the system default until a printer
// set-up picks another. Tests point it at a PDF file. Qtdrucker is the
// platform's printer service on it.
//
// PDF output never lets Qt open its file by name: the program opens the
// file itself under the link rule (store/verweisregel.h) and Qt paints the
// pages into memory, written into that file when the job ends. A new file
// is created exclusively; an existing one is overwritten only when the user
// agreed to overwrite it in the printer set-up or an earlier job wrote it,
// and only when it is a regular file that no stranger placed in a sticky
// folder. Nothing waits on a FIFO.
#include <sys/stat.h>

#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QString>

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

// What PDF output finds at the native path `datei`, judged under the link
// rule without opening anything. For an existing file `st` is its stat.
enum class Pdfziel {
  neu,         // no entry yet, in a folder this user may write
  vorhanden,   // a regular file that may be overwritten once the user agrees
  ordner,      // a folder
  unbrauchbar  // a refused link, a FIFO or device, a stranger's file in a
               // sticky folder, or nothing this user may write
};
Pdfziel Pdfziel_pruefen(const QString& datei, struct stat& st);

// The user agreed to overwrite the file `st` under the PDF name `datei`
// (the printer set-up asked), or to no file (null). Only that file, still
// under that name, is overwritten by later jobs, besides the ones they
// write themselves.
void Pdf_ueberschreiben_erlauben(const QString& datei, const struct stat* st);

// Jobs on the current printer. A job draws nothing until it ends: its pages
// are kept (pictures read when they are placed) and painted at Beenden, so
// an aborted job leaves no trace on any printer, PDF output included.
class Qtdrucker : public plattform::Drucker {
 public:
  std::unique_ptr<plattform::Druckauftrag> Auftrag_beginnen(const std::string& titel) override;
};

}  // namespace orvek::qt
