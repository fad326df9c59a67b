// Orvek: one source, two programs. ORVEK_MODULART is 1 for the programming
// module and 0 for the user module.
#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/dateigrenze.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "platform/qt/medien.h"
#include "platform/qt/qtplattform.h"
#include "shell/einzelinstanz.h"
#include "shell/qt/tform1.h"
#include "store/globale.h"

namespace {

bool anzeige_vorhanden() {
  const char* plattform = std::getenv("QT_QPA_PLATFORM");
  if (plattform && *plattform) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// While the application object is built, Qt's messages are held back: a
// display that cannot be reached ends the program with one line of ours
// instead of Qt's fatal message and an abort.
const char* programmname = "orvek";
QtMessageHandler qt_ausgabe = nullptr;
struct Startmeldung {
  QtMsgType typ;
  std::string kategorie;
  QString text;
};
std::vector<Startmeldung> startmeldungen;

void Start_beobachten(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
  if (typ == QtFatalMsg) {
    const char* x = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: keine grafische Anzeige erreichbar (DISPLAY=%s) - bitte in einer "
                 "Desktop-Sitzung starten oder mit 'xvfb-run %s'.\n",
                 programmname, x ? x : "", programmname);
    std::_Exit(1);
  }
  startmeldungen.push_back({typ, kontext.category ? kontext.category : "", text});
}

void Start_beendet() {
  qInstallMessageHandler(qt_ausgabe);
  for (const auto& m : startmeldungen) {
    const QMessageLogContext kontext(nullptr, 0, nullptr, m.kategorie.c_str());
    qt_message_output(m.typ, kontext, m.text);
  }
  startmeldungen.clear();
}

}  // namespace

int main(int argc, char** argv) {
  orvek::plattform::Dateigrenze_abfangen();
  orvek::Modulart = ORVEK_MODULART;
  if (!anzeige_vorhanden()) {
    std::fprintf(stderr,
                 "%s: keine grafische Anzeige (DISPLAY ist nicht gesetzt) - bitte in einer "
                 "Desktop-Sitzung starten oder mit 'xvfb-run %s'.\n",
                 argv[0], argv[0]);
    return 1;
  }
  programmname = argv[0];
  // Debian's GStreamer backend has no decoders for AVI, MPG and WAV.
  orvek::qt::Medienbackend_festlegen();
  qt_ausgabe = qInstallMessageHandler(Start_beobachten);
  QApplication app(argc, argv);
  Start_beendet();
  // Message boxes without owner and the hidden main window must not end the
  // program; it ends when the main window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  orvek::qt::Qtplattform plattform;
  // Qt's own dialogs (file and printer dialogs) in German.
  QTranslator deutsch;
  if (deutsch.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&deutsch);

  const std::string programmpfad = QCoreApplication::applicationFilePath().toStdString();
  orvek::Quellpfad = orvek::plattform::Ordner_von(programmpfad);
  if (orvek::Quellpfad.empty() || orvek::Quellpfad.back() != '/') orvek::Quellpfad += '/';
  orvek::Einzelinstanz instanz;
  if (instanz.Erwerben(orvek::plattform::Name_von(programmpfad)) ==
      orvek::Einzelinstanz::Ergebnis::Schon_gestartet) {
    orvek::plattform::dialoge().Meldung("Das Programm kann nur einmal gestartet werden !",
                                        "Fehlermeldung", orvek::plattform::Warnbox);
    return 0;
  }

  try {
    orvek::qt::TForm1 fenster(programmpfad);
    if (!fenster.Starten()) return 0;
    return app.exec();
  } catch (const std::exception& e) {
    orvek::plattform::dialoge().Meldung(std::string("Interner Fehler: ") + e.what(),
                                        "Fehlermeldung", orvek::plattform::Warnbox);
    return 1;
  }
}
