#include "platform/qt/druckeinrichtung.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/qt/drucker.h"

namespace orvek::qt {

void Druckerwahl_uebernehmen(QPrinter& ziel, const QPrinter& quelle) {
  if (quelle.outputFormat() == QPrinter::NativeFormat && !quelle.printerName().isEmpty()) {
    ziel.setPrinterName(quelle.printerName());
    ziel.setOutputFileName(quelle.outputFileName());
  } else {
    ziel.setOutputFormat(QPrinter::PdfFormat);
    ziel.setOutputFileName(quelle.outputFileName());
  }
  ziel.setPageLayout(quelle.pageLayout());
  ziel.setCopyCount(quelle.copyCount());
  ziel.setCollateCopies(quelle.collateCopies());
  ziel.setColorMode(quelle.colorMode());
  ziel.setDuplex(quelle.duplex());
  ziel.setPageOrder(quelle.pageOrder());
}

bool Drucker_einrichten(const QString& pdf_vorschlag) {
  QPrinter& aktuell = Aktueller_drucker();
  // The dialog works on a copy, so that a cancelled or unusable choice
  // leaves the current printer untouched.
  QPrinter wahl(QPrinter::HighResolution);
  Druckerwahl_uebernehmen(wahl, aktuell);
  if (wahl.outputFormat() == QPrinter::PdfFormat && wahl.outputFileName().isEmpty())
    wahl.setOutputFileName(pdf_vorschlag);

  QPrintDialog dialog(&wahl);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(QStringLiteral("Druckeinrichtung"));
  // A set-up chooses the printer, not the pages to print.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (auto* knoepfe = dialog.findChild<QDialogButtonBox*>()) {
    if (auto* ok = knoepfe->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (auto* ab = knoepfe->button(QDialogButtonBox::Cancel))
      ab->setText(QStringLiteral("Abbrechen"));
  }
  const bool zeiger = QApplication::overrideCursor() != nullptr;
  if (zeiger) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int ergebnis = dialog.exec();
  if (zeiger) QApplication::restoreOverrideCursor();
  if (ergebnis != QDialog::Accepted) return false;
  if (wahl.outputFormat() == QPrinter::PdfFormat &&
      (wahl.outputFileName().isEmpty() || QFileInfo(wahl.outputFileName()).isDir()))
    return false;
  Druckerwahl_uebernehmen(aktuell, wahl);
  return true;
}

}  // namespace orvek::qt
