// Runs a knowledge base with the Qt printer and the Qt printer set-up, set
// up as the programs are (offscreen unless a platform is named), for tests
// that run it as another user:
//   druck_kind wissensbasis [pdf]
// With `pdf`, PDF output to that file is the current printer before the run,
// as an earlier set-up left it. The dialogs are worked as a user works them:
// the set-up is confirmed with OK, a question is answered Yes, any other box
// is closed, and a set-up still open after its OK is cancelled. After the
// run the consultation window's picture print follows. Written to standard
// output: "einrichtung=<file name offered>" for each set-up, "meldung=
// <caption>: <text>" for each box, "bild=<1 printed, 0 not>" and "ende".
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "interpreter/tform5.h"
#include "platform/pfade.h"
#include "platform/qt/drucker.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtplattform.h"
#include "platform/skript/skriptumgebung.h"
#include "store/cp1252.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/wissensbasis.h"

namespace {

void Zeile(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Presses a button from the event loop, not from inside the timer's call:
// a box it opens is then worked by the timer's next calls.
void Druecken(QAbstractButton* knopf) {
  if (knopf) QMetaObject::invokeMethod(knopf, "click", Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvek;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "Aufruf: %s wissensbasis [pdf]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::Qtplattform plattform;
  if (argc == 3) {
    QPrinter& drucker = qt::Aktueller_drucker();
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(QString::fromLocal8Bit(argv[2]));
  }

  QTimer uhr;
  uhr.setInterval(10);
  QObject::connect(&uhr, &QTimer::timeout, [] {
    QWidget* oben = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QPrintDialog*>(oben)) {
      auto* knoepfe = dialog->findChild<QDialogButtonBox*>();
      if (dialog->property("ok_gedrueckt").toBool()) {
        Zeile("einrichtung_abgebrochen");
        dialog->reject();
      } else if (knoepfe) {
        dialog->setProperty("ok_gedrueckt", true);
        auto* feld = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        Zeile("einrichtung=" + (feld ? Utf8(feld->text()) : std::string()));
        Druecken(knoepfe->button(QDialogButtonBox::Ok));
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(oben)) {
      if (box->property("gesehen").toBool()) return;
      box->setProperty("gesehen", true);
      Zeile("meldung=" + Utf8(box->windowTitle()) + ": " + Utf8(box->text()));
      if (auto* ja = box->button(QMessageBox::Yes))
        Druecken(ja);
      else
        QMetaObject::invokeMethod(box, "close", Qt::QueuedConnection);
    }
  });
  uhr.start();

  Globale_zuruecksetzen();
  Modulart = 1;
  plattform::Folgedatei_setzen(argv[1]);
  if (Programmdatei.oeffnen(Folgedatei, Satzdatei::Modus::Lesen) != 0) {
    std::fprintf(stderr, "%s: nicht lesbar\n", argv[1]);
    return 3;
  }
  Wissensbasis_laden();
  Programmdatei.schliessen();
  Druckzeilen = -1;
  skript::Skriptumgebung umgebung;
  {
    TForm5 lauf(umgebung);
    lauf.Starte();
  }

  QImage bild(40, 30, QImage::Format_RGB32);
  bild.fill(Qt::darkGreen);
  Zeile(std::string("bild=") + (qt::Bild_drucken(bild) ? "1" : "0"));
  Zeile("ende");
  return 0;
}
