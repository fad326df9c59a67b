// The main window's help command in a program set up as the programs are
// (the Qt platform, offscreen unless a platform is named), for tests that put
// a stand-in for xdg-open first on PATH:
//   hilfe_kind programmpfad
// The main window stands as if started as `programmpfad`, whose folder holds
// the help document. The help command runs, then the document is handed over
// as the commands that do not ask for the outcome hand it over. Written to
// standard output: each message box shown ("meldung=caption: text"; it is
// closed), each step's time ("hilfe_ms=", "uebergeben_ms=") and the timer
// ticks the window thread handled during the help command outside a box
// ("hilfe_takte=").
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtplattform.h"
#include "shell/hauptfenster.h"
#include "shell/qt/tform1.h"
#include "store/cp1252.h"
#include "store/globale.h"

int main(int argc, char** argv) {
  using namespace orvek;
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s programmpfad\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::Qtplattform plattform;
  Modulart = 1;
  const std::string programm = argv[1];
  qt::TForm1 fenster(programm, false);
  fenster.Starten();

  int takte = 0;
  QTimer uhr;
  uhr.setInterval(10);
  QObject::connect(&uhr, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ++takte;
      return;
    }
    std::printf("meldung=%s: %s\n",
                cp1252_zu_utf8(qt::aus_qstring(box->windowTitle())).c_str(),
                cp1252_zu_utf8(qt::aus_qstring(box->text())).c_str());
    box->close();
  });
  uhr.start();
  QElapsedTimer zeit;
  zeit.start();
  fenster.Hilfe->trigger();
  std::printf("hilfe_ms=%lld\nhilfe_takte=%d\n", static_cast<long long>(zeit.elapsed()), takte);
  uhr.stop();

  zeit.restart();
  plattform::desktop().Dokument_uebergeben(Programmordner(programm) + "liesmich.pdf");
  std::printf("uebergeben_ms=%lld\n", static_cast<long long>(zeit.elapsed()));
  return 0;
}
