#include "platform/qt/druckeinrichtung.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <optional>

#include "platform/qt/drucker.h"

namespace orvek::qt {

namespace {

// The PDF file name as the dialog takes it: a relative one in the home
// folder.
QString Dateiname_der_wahl(const QString& text) {
  if (QDir::isRelativePath(text)) return QDir::homePath() + QDir::separator() + text;
  return text;
}

// A message of the set-up over its dialog; the file name is shown as it
// stands, never as markup.
int Nachfrage(QPrintDialog& dialog, QMessageBox::Icon art, const QString& text,
              QMessageBox::StandardButtons knoepfe) {
  QMessageBox box(art, dialog.windowTitle(), text, knoepfe, &dialog);
  box.setTextFormat(Qt::PlainText);
  if (knoepfe & QMessageBox::No) box.setDefaultButton(QMessageBox::No);
  return box.exec();
}

// Qt's dialog checks a PDF file name by opening it for appending, which
// follows any link, creates the file behind a dangling one and waits on a
// FIFO, before it asks whether to overwrite it. This check stands in for
// it, with the dialog's own texts: the name is judged as PDF output will
// judge it, and nothing is opened. The file the user agreed to overwrite
// goes to `zugestimmt`.
bool Pdfname_annehmen(QPrintDialog& dialog, const QString& datei,
                      std::optional<struct stat>& zugestimmt) {
  struct stat st {};
  switch (Pdfziel_pruefen(datei, st)) {
    case Pdfziel::neu:
      return true;
    case Pdfziel::vorhanden:
      if (Nachfrage(dialog, QMessageBox::Question,
                    QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(datei),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
      zugestimmt = st;
      return true;
    case Pdfziel::ordner:
      Nachfrage(dialog, QMessageBox::Warning,
                QPrintDialog::tr("%1 is a directory.\nPlease choose a different file name.")
                    .arg(datei),
                QMessageBox::Ok);
      return false;
    case Pdfziel::unbrauchbar:
      break;
  }
  Nachfrage(dialog, QMessageBox::Warning,
            QPrintDialog::tr("File %1 is not writable.\nPlease choose a different file name.")
                .arg(datei),
            QMessageBox::Ok);
  return false;
}

}  // namespace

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
  std::optional<struct stat> zugestimmt;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(QStringLiteral("Druckeinrichtung"));
  // A set-up chooses the printer, not the pages to print.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (auto* knoepfe = dialog.findChild<QDialogButtonBox*>()) {
    if (auto* ok = knoepfe->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (auto* ab = knoepfe->button(QDialogButtonBox::Cancel))
      ab->setText(QStringLiteral("Abbrechen"));
    // Qt checks a PDF file name by opening it: Pdfname_annehmen instead.
    QObject::disconnect(knoepfe, SIGNAL(accepted()), &dialog, nullptr);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, [&] {
      zugestimmt.reset();
      auto* feld = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
      if (feld && feld->isEnabled()) {
        if (Pdfname_annehmen(dialog, Dateiname_der_wahl(feld->text()), zugestimmt))
          dialog.accept();
      } else if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) {
        // A printer of the system: Qt's check, which then opens no file.
        dialog.accept();
      }
    });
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
  const bool pdf = wahl.outputFormat() == QPrinter::PdfFormat;
  Pdf_ueberschreiben_erlauben(wahl.outputFileName(), pdf && zugestimmt ? &*zugestimmt : nullptr);
  return true;
}

}  // namespace orvek::qt
