// Orvek: one source, two programs. ORVEK_MODULART is 1 for the programming
// module and 0 for the user module.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qtext.h"
#include "shell/titel.h"
#include "store/globale.h"

namespace {
bool anzeige_vorhanden() {
  const char* plattform = std::getenv("QT_QPA_PLATFORM");
  if (plattform && *plattform) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}
}  // namespace

int main(int argc, char** argv) {
  orvek::Modulart = ORVEK_MODULART;
  if (!anzeige_vorhanden()) {
    std::fprintf(stderr,
                 "%s: keine grafische Anzeige (DISPLAY ist nicht gesetzt) - bitte in einer "
                 "Desktop-Sitzung starten oder mit 'xvfb-run %s'.\n",
                 argv[0], argv[0]);
    return 1;
  }
  QApplication app(argc, argv);
  QMainWindow fenster;
  fenster.setWindowTitle(orvek::qt::zu_qstring(orvek::Titel_text("")));
  fenster.resize(640, 400);
  fenster.show();
  return app.exec();
}
