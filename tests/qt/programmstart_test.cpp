/*
 * Starts external programs and a file dialog through the Qt platform layer and checks what they
 * leave in real folders. The first test builds a call from a command line with Aufruf_bilden and
 * hands it to Programm_starten with a fresh working folder. The started process runs on its own,
 * so the test polls the folder until the expected entries appear or ten seconds pass. The dialog
 * test reads the QFileSystemModel inside the dialog. The last test keeps the scripted services for
 * boxes and dialogs, uses the real program starter, and runs a small knowledge base from the main
 * window.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QAction>
#include <QThread>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <set>

#include "gemeinsam/dateien.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/qt/laufenster.h"
#include "platform/plattform.h"
#include "platform/programme.h"
#include "platform/qt/qtplattform.h"
#include "platform/skript/skript.h"
#include "shell/qt/tform1.h"
#include "store/globale.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"

using namespace orvek;
namespace fs = std::filesystem;

// Each name in the command line becomes one file only if touch got exactly these four arguments.
TEST(Programmstart, Startet_direkt_ohne_Shell_im_Arbeitsordner) {
  qt::Qtplattform plattform;
  const fs::path ordner = test::Neuer_Ordner("orvek_start");
  // Characters a shell would take apart or act on reach the program as they are.
  const plattform::Programmaufruf aufruf =
      plattform::Aufruf_bilden(R"(touch "c d" a;b $(x) "|")", ordner.string());
  // An empty program means the command's first word was not resolved to a program file.
  ASSERT_FALSE(aufruf.programm.empty()) << "touch not found in PATH";
  // The third argument is the working folder, so touch creates its files inside ordner.
  ASSERT_TRUE(plattform::programme().Programm_starten(aufruf.programm, aufruf.argumente,
                                                      ordner.string()));
  const std::set<std::string> erwartet{"c d", "a;b", "$(x)", "|"};
  QElapsedTimer uhr;
  uhr.start();
  while (test::Eintragsnamen(ordner) != erwartet && uhr.elapsed() < 10000) QThread::msleep(10);
  EXPECT_EQ(test::Eintragsnamen(ordner), erwartet);

  // Three calls that must fail: an empty program, a program file that does not exist, and a
  // working folder that does not exist.
  EXPECT_FALSE(plattform::programme().Programm_starten("", {}, ordner.string()));
  EXPECT_FALSE(plattform::programme().Programm_starten((ordner / "fehlt").string(), {},
                                                       ordner.string()));
  EXPECT_FALSE(plattform::programme().Programm_starten(aufruf.programm, {"x"},
                                                       (ordner / "fehlt").string()));
  // If a missing working folder fell back to ordner, touch would have created x there.
  EXPECT_FALSE(fs::exists(ordner / "x"));
  fs::remove_all(ordner);
}

// Three files, one of them without a dot, to see which names the "*.*" filter lets through.
TEST(Dateidialog, Beginnt_mit_dem_Dateinamen_und_zeigt_Namen_ohne_Punkt) {
  const fs::path ordner = test::Neuer_Ordner("orvek_dialog");
  for (const char* n : {"README", "brief.txt", "Bild.JPG"}) std::ofstream(ordner / n) << "x";
  plattform::Dateiauswahl auswahl;
  auswahl.titel = "Datei ausw\xE4hlen";
  auswahl.filter = "Alle Dateien|*.*|Texte|*.txt";
  auswahl.ordner = ordner.string();
  auswahl.dateiname = (ordner / "brief.txt").string();
  // The dialog should take its title, filters, folder and preselected file from the Dateiauswahl.
  auto dialog = qt::Dateidialog_erstellen(auswahl, false);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Datei auswählen"));
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  // The preselected file comes back as the full path given in dateiname.
  EXPECT_EQ(dialog->selectedFiles().first().toStdString(), auswahl.dateiname);

  // The files the dialog lists under "*.*", once its model has read the folder.
  auto* modell = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(modell, nullptr);
  dialog->show();
  // Pumps events and reads the model until it shows the expected number of enabled entries or ten
  // seconds pass; it returns the last set either way, so a failing check prints what was seen.
  auto gezeigt = [&](size_t erwartet) {
    std::set<std::string> namen;
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 10000) {
      QCoreApplication::processEvents();
      namen.clear();
      // The folder's index is looked up by path, since the model may hold other folders too.
      const QModelIndex wurzel = modell->index(QString::fromStdString(ordner.string()));
      for (int i = 0; i < modell->rowCount(wurzel); ++i) {
        const QModelIndex k = modell->index(i, 0, wurzel);
        // What the filter refuses is hidden or shown disabled.
        if (modell->flags(k) & Qt::ItemIsEnabled) namen.insert(modell->fileName(k).toStdString());
      }
      if (namen.size() == erwartet) break;
      QThread::msleep(10);
    }
    return namen;
  };
  // "*.*" must also show README; a pattern taken literally would hide it.
  EXPECT_EQ(gezeigt(3), (std::set<std::string>{"README", "brief.txt", "Bild.JPG"}));
  // The filter's visible name has the form "name (pattern)", built from "Texte|*.txt".
  dialog->selectNameFilter(QStringLiteral("Texte (*.txt)"));
  EXPECT_EQ(gezeigt(1), (std::set<std::string>{"brief.txt"}));
  dialog->hide();
  fs::remove_all(ordner);
}

// The main window opens start.wbp and runs it, and the command its J lines start must create its
// files in the knowledge base's Ausgabe folder.
TEST(Programmstart, Aus_einer_Wissensbasis_im_Vorgangsfenster) {
  // Scripted boxes and dialogs; programs really start.
  skript::Skriptplattform sp;
  // A copy of the services the scripted platform set up.
  const plattform::Dienste skript = plattform::dienste();
  qt::Qtplattform qt_dienste;
  plattform::Dienste dienste = skript;
  // Only the program starter comes from the services current after qt_dienste is built; every
  // other service stays the scripted copy taken above.
  dienste.programme = plattform::dienste().programme;
  plattform::dienste() = dienste;

  Globale_zuruecksetzen();
  Modulart = 1;
  const fs::path ordner = test::Neuer_Ordner("orvek_x");
  // The process's current directory moves to this decoy folder, so a program started in the wrong
  // folder leaves its files here, which is checked below.
  const fs::path koeder = test::Neuer_Ordner("orvek_x_koeder");
  // The previous directory is saved so that it can be restored at the end.
  char vorher[4096];
  ASSERT_NE(::getcwd(vorher, sizeof vorher), nullptr);
  ASSERT_EQ(::chdir(koeder.c_str()), 0);
  fs::create_directory(ordner / "Ausgabe");
  test::Quelle_schreiben((ordner / "start.wbp").string(),
                         {"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja",
                          "R ZIEL . fertig", "U A (99) . ja", "V A . ja",
                          "J ++C . touch$\"c$d\"$a;b", "J ++D . ausgabe", "J ++C X ++D",
                          "K ende"});
  {
    qt::TForm1 fenster((ordner / "orvekpro").string(), false);
    fenster.Starten();
    // The scripted open dialog answers with start.wbp.
    sp.dateiantworten = {(ordner / "start.wbp").string()};
    fenster.Oeffnen->trigger();
    ASSERT_TRUE(Programmdatei.offen());
    // Setting Taste to 13 closes each result screen at once, so the run ends without waiting.
    fenster.lauf_einrichten = [](qt::Laufenster& lauf) {
      lauf.bildschirm_zeigen = [] { Taste = 13; };
    };
    fenster.StartenButton->click();
    // No message box came up during the run.
    EXPECT_TRUE(sp.meldungen.empty());
    fenster.Schliesen->trigger();
  }
  // The names touch is expected to create, the quoted one with its space kept.
  const std::set<std::string> erwartet{"c d", "a;b"};
  QElapsedTimer uhr;
  uhr.start();
  // The started program runs on its own, so the folder is polled for up to ten seconds.
  while (test::Eintragsnamen(ordner / "Ausgabe") != erwartet && uhr.elapsed() < 10000)
    QThread::msleep(10);
  EXPECT_EQ(test::Eintragsnamen(ordner / "Ausgabe"), erwartet);
  EXPECT_TRUE(test::Eintragsnamen(koeder).empty());
  // Restores the directory, then frees the knowledge base and resets the globals so later tests
  // start clean.
  ASSERT_EQ(::chdir(vorher), 0);
  Wissensbasis_freigeben();
  Globale_zuruecksetzen();
  fs::remove_all(ordner);
  fs::remove_all(koeder);
}
