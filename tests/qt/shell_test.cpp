// The shell's windows offscreen: main window commands, the run window, the
// start window, the About box, the progress window and the message boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "consultation/qt/tform6.h"
#include "interpreter/qt/laufenster.h"
#include "konsultationsfenster.h"
#include "interpreter/tform5.h"
#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtplattform.h"
#include "platform/skript/skript.h"
#include "shell/qt/aboutbox.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform3.h"
#include "shell/qt/tform2.h"
#include "shell/qt/tform4.h"
#include "shell/qt/tform7.h"
#include "shell/editor.h"
#include "shell/titel.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// Source lines through the line checker into a knowledge-base file.
const auto Wissensbasis_schreiben = test::Quelle_schreiben;

// Goal TIER, which a run of this base sets to "Hund", as the run test below checks.
const std::vector<std::string> Kleine_Wissensbasis = {
    "Z TIER", "F BELLT (99) . ja", "R TIER . Hund", "U BELLT (50) . ja", "K Ende"};

// Takes everything from test::Programm_Test; the tests use its sp, ordner and programm.
class Shell_Qt : public test::Programm_Test {};

}  // namespace

TEST_F(Shell_Qt, Hauptfenster_Neu_Oeffnen_Schliessen) {
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  EXPECT_TRUE(fenster.isVisible());
  // 95 % of the (offscreen, 800 x 800) screen's width, 90 % of its height.
  EXPECT_EQ(fenster.size(), QSize(760, 720));
  // With no file open the title shows no file name between the dashes and the module.
  EXPECT_EQ(fenster.windowTitle(),
            QStringLiteral("Expertensystem Orvek V 16.00 -   [Programmiermodul]"));
  EXPECT_TRUE(fenster.Neu->isEnabled());
  EXPECT_TRUE(fenster.NeuButton->isEnabled());
  // Starting needs an open file, so both start controls are disabled at first.
  EXPECT_FALSE(fenster.Starten_->isEnabled());
  EXPECT_FALSE(fenster.StartenButton->isEnabled());

  // The scripted dialog answers Neu with neu.wbp, and the file is created on disk.
  sp.dateiantworten = {(ordner / "neu.wbp").string()};
  fenster.Neu->trigger();
  EXPECT_TRUE(fs::exists(ordner / "neu.wbp"));
  EXPECT_EQ(fenster.windowTitle(),
            QStringLiteral("Expertensystem Orvek V 16.00 - neu.wbp  [Programmiermodul]"));
  // While a file is open, Neu and Beenden are disabled and Schliesen is enabled.
  EXPECT_FALSE(fenster.Neu->isEnabled());
  EXPECT_FALSE(fenster.Beenden->isEnabled());
  EXPECT_TRUE(fenster.Schliesen->isEnabled());
  EXPECT_TRUE(fenster.StartenButton->isEnabled());
  // The editor and the compile command are there.
  EXPECT_TRUE(fenster.Bearbeiten->isEnabled());
  EXPECT_TRUE(fenster.BearbeitenButton->isEnabled());
  EXPECT_TRUE(fenster.Compilieren->isEnabled());

  // Closing by the toolbar button closes the file and enables opening again.
  fenster.SchliesenButton->click();
  EXPECT_FALSE(Programmdatei.offen());
  EXPECT_TRUE(fenster.OeffnenButton->isEnabled());

  Wissensbasis_schreiben(ordner / "tiere.WBP", Kleine_Wissensbasis);
  sp.dateiantworten = {(ordner / "tiere.WBP").string()};
  fenster.OeffnenButton->click();
  EXPECT_TRUE(Programmdatei.offen());
  EXPECT_EQ(fenster.windowTitle(),
            QStringLiteral("Expertensystem Orvek V 16.00 - tiere.WBP  [Programmiermodul]"));

  // The close box asks; No keeps window and file open.
  sp.Antwort_fuer("Best\xE4tigung", plattform::ID_NO);
  // The scripted answer No makes the close event be refused.
  fenster.close();
  EXPECT_TRUE(fenster.isVisible());
  EXPECT_TRUE(Programmdatei.offen());
  sp.Antwort_fuer("Best\xE4tigung", plattform::ID_YES);
  fenster.close();
  EXPECT_FALSE(fenster.isVisible());
  EXPECT_FALSE(Programmdatei.offen());
}

// The Neu dialog the user sees starts in the program's folder, not in the
// folder the program was started from (this process's lies elsewhere).
TEST_F(Shell_Qt, Neu_Dialog_beginnt_im_Programmordner) {
  // Only if the current directory differs from ordner can the check below tell which folder the
  // dialog started in.
  ASSERT_NE(fs::current_path(), ordner);
  // With a Qtplattform in place, Neu shows a real QFileDialog, which the timer below finds.
  qt::Qtplattform plattform;
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  QString gezeigt;
  // A zero timer fires inside the dialog's modal loop; rejecting the dialog cancels Neu, so no
  // file is opened.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    gezeigt = dialog->directory().absolutePath();
    dialog->reject();
  });
  fenster.Neu->trigger();
  EXPECT_EQ(gezeigt.toStdString(), ordner.string());
  EXPECT_FALSE(Programmdatei.offen());
}

TEST_F(Shell_Qt, Starten_laeuft_im_Vorgangsfenster_und_oeffnet_wieder) {
  // The file lies in a subfolder, so that the folder of the file differs from the program's folder
  // checked below.
  fs::create_directories(ordner / "daten");
  Wissensbasis_schreiben(ordner / "daten" / "tiere.wbp", Kleine_Wissensbasis);
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  sp.dateiantworten = {(ordner / "daten" / "tiere.wbp").string()};
  fenster.Oeffnen->trigger();
  ASSERT_TRUE(Programmdatei.offen());

  std::vector<std::string> ablauf;
  fenster.lauf_einrichten = [&](qt::Laufenster& lauf) {
    lauf.bildschirm_zeigen = [&] {
      // The result screen of the goal value: the run window and the main
      // window are hidden meanwhile.
      ablauf.push_back("bildschirm " + std::to_string(Bildschirmart) +
                       (lauf.isVisible() ? " lauf sichtbar" : "") +
                       (fenster.isVisible() ? " haupt sichtbar" : ""));
      // The goal's value is compared after Rechts_kuerzen.
      EXPECT_TRUE(Variable_suchen("TIER"));
      EXPECT_EQ(Rechts_kuerzen(Variablenwert), "Hund");
      // Taste 13 ends the result screen, so the run can finish.
      Taste = 13;
    };
  };
  // The callback runs on a pump call made during the run and records whether Form5 is then the
  // visible modal window.
  sp.Bei_Pumpenaufruf(1, [&] {
    // The run starts once the window is up, from the event loop.
    QWidget* aktiv = QApplication::activeModalWidget();
    ablauf.push_back(aktiv && aktiv->objectName() == "Form5" && aktiv->isVisible()
                         ? "lauf im sichtbaren Fenster"
                         : "lauf ohne Fenster");
  });
  fenster.StartenButton->click();
  // Only one result screen, of Bildschirmart 2, with neither window visible while it shows.
  EXPECT_EQ(ablauf, (std::vector<std::string>{"lauf im sichtbaren Fenster", "bildschirm 2"}));
  EXPECT_TRUE(fenster.isVisible());
  EXPECT_TRUE(Programmdatei.offen());
  // After the run the knowledge base is empty again, the file stays open and no box was shown.
  EXPECT_TRUE(Wissensbasis_Feld.empty());
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Shown again after the run, the window's next open dialog starts in the
  // program's folder, not in the folder of the file.
  fenster.Schliesen->trigger();
  fenster.Oeffnen->trigger();
  // One dialog from the Oeffnen above and one from this second Oeffnen.
  ASSERT_EQ(sp.oeffnen_dialoge.size(), 2u);
  EXPECT_EQ(sp.oeffnen_dialoge[1].ordner, ordner.string() + "/");
}

// For each case the base is loaded afresh without a main window, and the run's first pump call
// asks for the end.
TEST_F(Shell_Qt, Abbruch_Escape_und_Schliessen_fragen_nach_dem_Ende) {
  // Each way of asking for the end of the run, answered Yes: the run stops
  // before its result screen.
  struct Fall {
    const char* name;
    std::function<void(qt::Laufenster&)> anfordern;
  } faelle[] = {
      {"Knopf", [](qt::Laufenster& f) { f.Button1->click(); }},
      {"Escape",
       [](qt::Laufenster& f) {
         QKeyEvent taste(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&f, &taste);
       }},
      {"Schliessen", [](qt::Laufenster& f) { f.close(); }},
  };
  Wissensbasis_schreiben(ordner / "tiere.wbp", Kleine_Wissensbasis);
  for (const auto& f : faelle) {
    // The base is loaded straight from the file; the file itself is closed before the run.
    Programmdatei.oeffnen((ordner / "tiere.wbp").string(), Satzdatei::Modus::Lesen);
    Wissensbasis_laden();
    Programmdatei.schliessen();
    sp.meldungen.clear();
    // The message log and the pump counter are reset for each case.
    sp.pumpenaufrufe = 0;
    // The question "Programm beenden ?" is answered Yes.
    sp.Antwort_fuer("Programm beenden ?", plattform::ID_YES);
    // No parent, so the run window has no main window above it.
    qt::Laufenster lauf(nullptr);
    int bildschirme = 0;
    bool sichtbar_nach_anfrage = false;
    lauf.bildschirm_zeigen = [&] {
      ++bildschirme;
      Taste = 13;
    };
    sp.Bei_Pumpenaufruf(1, [&] {
      f.anfordern(lauf);
      // Right after the request the window is still visible: the end is handled only after the
      // question box.
      sichtbar_nach_anfrage = lauf.isVisible();
    });
    lauf.Ausfuehren();
    EXPECT_TRUE(sichtbar_nach_anfrage) << f.name;
    EXPECT_EQ(bildschirme, 0) << f.name;
    // Taste holds 27, the Escape key code, after each kind of request.
    EXPECT_EQ(Taste, 27) << f.name;
    // Without a main window no trace window is set up: it is not offered
    // after the abort.
    ASSERT_EQ(sp.meldungen.size(), 1u) << f.name;
    EXPECT_EQ(sp.meldungen[0].titel, "Programm beenden ?");
    EXPECT_FALSE(lauf.isVisible());
    Wissensbasis_freigeben();
  }
}

// In the user module the start window picks the run file, and Starten runs it without showing the
// main window.
TEST_F(Shell_Qt, Benutzermodul_fuehrt_die_Laufdatei_ohne_Hauptfenster_aus) {
  Modulart = 0;
  Wissensbasis_schreiben(ordner / "tiere.WBB", Kleine_Wissensbasis);
  sp.dateiantworten = {(ordner / "tiere.WBB").string()};
  // With one argument the constructor asks for the run file at once.
  qt::TForm1 fenster(programm);  // the start window asks for the run file
  ASSERT_EQ(sp.oeffnen_dialoge.size(), 1u);
  EXPECT_EQ(sp.oeffnen_dialoge[0].ordner, ordner.string() + "/");
  // The chosen file is kept in Startdatei, and the dialog started in the program's folder.
  EXPECT_EQ(Startdatei, (ordner / "tiere.WBB").string());
  int bildschirme = 0;
  fenster.lauf_einrichten = [&](qt::Laufenster& lauf) {
    lauf.bildschirm_zeigen = [&] {
      ++bildschirme;
      EXPECT_FALSE(fenster.isVisible());
      Taste = 13;
    };
  };
  // Starten returns false: after the run there is no window left to show, and the file is closed.
  EXPECT_FALSE(fenster.Starten());
  EXPECT_EQ(bildschirme, 1);
  EXPECT_FALSE(fenster.isVisible());
  EXPECT_FALSE(Programmdatei.offen());
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Shell_Qt, Startbild_drei_Sekunden_mit_Sanduhr) {
  qt::TForm4 start(nullptr, programm);
  // The start window has a fixed geometry.
  EXPECT_EQ(start.geometry(), QRect(100, 100, 200, 250));
  start.Ausfuehren();
  EXPECT_FALSE(start.isVisible());
  EXPECT_GT(sp.ticks, 1000u + 3000u);
  // The hourglass is shown while the start window waits, then the arrow again.
  EXPECT_EQ(sp.mauszeiger_log, (std::vector<std::string>{"Sanduhr", "Pfeil"}));
  // Built this way, the start window asks for no run file.
  EXPECT_TRUE(Startdatei.empty());
  EXPECT_TRUE(sp.oeffnen_dialoge.empty());
}

TEST_F(Shell_Qt, Info_und_Vorgangsfenster) {
  qt::TAboutBox box(nullptr);
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
  EXPECT_EQ(box.ProductName->text(), QStringLiteral("Expertensystem Orvek V 16.00"));
  // Releasing the mouse on the address label opens it through the service, which the scripted
  // platform records in geoeffnet.
  QMouseEvent klick(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box.Internetadresse, &klick);
  EXPECT_EQ(sp.geoeffnet, std::vector<std::string>{qt::Internetadresse_Text});

  qt::TForm3 fortschritt(nullptr);
  EXPECT_EQ(fortschritt.windowTitle(), QStringLiteral("Vorgangsfenster"));
  EXPECT_EQ(fortschritt.Label1->text(), QStringLiteral("Bearbeitung l\u00E4uft !"));
  // The flag is cleared first, so only the button's click can set it.
  Abbruch_gedrueckt = false;
  fortschritt.Button1->click();
  EXPECT_TRUE(Abbruch_gedrueckt);
}

// The progress, run, trace, About and editor windows ask for a title bar
// without border icons: a dialog with a title and no system menu, minimise,
// maximise or close hint, the toolbar window type once shown, a fixed size,
// and room for the whole caption.
TEST_F(Shell_Qt, Fenster_ohne_Randsymbole) {
  // The editor window is built while the file is open for writing; the file is closed again after
  // the checks.
  Wissensbasis_schreiben(ordner / "tiere.wbp", Kleine_Wissensbasis);
  ASSERT_EQ(Programmdatei.oeffnen((ordner / "tiere.wbp").string(), Satzdatei::Modus::Lesen_Schreiben),
            0);
  // Reset before and after, so no editor state carries into other tests.
  Editor_zuruecksetzen();
  qt::TForm3 fortschritt(nullptr);
  qt::Laufenster lauf(nullptr);
  qt::TForm7 datenbasis(nullptr);
  qt::TAboutBox info(nullptr);
  qt::TForm2 editor(nullptr, programm);
  // Hints for border icons that none of these windows may carry.
  const Qt::WindowFlags knoepfe = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowContextHelpButtonHint;
  for (QWidget* w : std::initializer_list<QWidget*>{&fortschritt, &lauf, &datenbasis, &info, &editor}) {
    const std::string name = w->objectName().toStdString();
    EXPECT_EQ(w->windowType(), Qt::Dialog) << name;
    EXPECT_TRUE(w->windowFlags().testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint)) << name;
    EXPECT_FALSE(w->windowFlags() & knoepfe) << name;
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint) << name;
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << name;
    // Titelbreite gives the width the caption needs, so a fixed size must be at least that.
    EXPECT_GE(w->width(), qt::Titelbreite(w->windowTitle())) << name;
    // The toolbar window type is checked only once the window is shown.
    w->show();
    EXPECT_TRUE(w->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar)) << name;
    w->hide();
  }
  Programmdatei.schliessen();
  Editor_zuruecksetzen();
}

// Message and input boxes keep only the close button: they ask for moving
// and closing (Qt adds the window menu to a close button), and take the
// toolbar window type once shown, on which openbox draws neither minimise
// nor maximise button and refuses to minimise.
void Nur_Schliessknopf_pruefen(QWidget& box, const std::string& name) {
  // Every border hint except the close button, which message boxes keep.
  const Qt::WindowFlags andere = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                 Qt::WindowContextHelpButtonHint | Qt::FramelessWindowHint;
  EXPECT_EQ(box.windowType(), Qt::Dialog) << name;
  EXPECT_TRUE(box.windowFlags().testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint))
      << name;
  EXPECT_FALSE(box.windowFlags() & andere) << name;
  EXPECT_EQ(box.windowModality(), Qt::ApplicationModal) << name;
  box.show();
  EXPECT_TRUE(box.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar)) << name;
  // Minimised all the same (by a window manager that honours no hint), it
  // comes back: its modal loop blocks every other window.
  box.setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(box.isMinimized()) << name;
  QTest::qWait(50);
  EXPECT_FALSE(box.isMinimized()) << name;
  EXPECT_TRUE(box.isVisible()) << name;
  box.hide();
}

TEST(Qtplattform, Meldungen_nur_mit_Schliessknopf) {
  const struct {
    const char* name;
    unsigned flags;
  } arten[] = {
      {"Warnung", plattform::Warnbox},
      {"Frage", plattform::Fragebox},
      {"Information", plattform::Infobox},
      {"Nachricht", plattform::MB_OK},
      {"Frage ohne Symbol", plattform::MB_YESNO | plattform::MB_ICONQUESTION},
      {"OK und Abbrechen", plattform::MB_OKCANCEL | plattform::MB_ICONHAND},
  };
  for (const auto& a : arten) {
    // The same text and title with each kind of box, so the flags alone decide its buttons and
    // icon.
    auto box = qt::Meldungsbox_erstellen("Ihre Programmzeile ist Fehlerhaft", "Fehlermeldung",
                                         a.flags);
    Nur_Schliessknopf_pruefen(*box, a.name);
  }
  // An input dialog with an empty default text must follow the same rules.
  auto suche = qt::Eingabedialog_erstellen("Suchen", "Bitte Suchtext eingeben", "");
  Nur_Schliessknopf_pruefen(*suche, "Suchen");

  // The box the service shows is one of them, and its close button answers
  // a question with "Nein".
  qt::Qtplattform plattform;
  bool werkzeugleiste = false;
  // The zero timer fires inside the box's modal loop; closing the box by its close button must
  // give ID_NO for a question.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    werkzeugleiste = box->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar) &&
                     box->windowFlags().testFlag(Qt::WindowCloseButtonHint) &&
                     !box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
    box->close();
  });
  EXPECT_EQ(plattform::dialoge().Meldung("Bitte w\xE4hlen Sie aus", "Programm beenden ?",
                                         plattform::Fragebox),
            plattform::ID_NO);
  EXPECT_TRUE(werkzeugleiste);
}

TEST(Qtplattform, Meldungen_auf_Deutsch_und_anwendungsmodal) {
  qt::Qtplattform plattform;
  QString knoepfe;
  Qt::WindowModality modal = Qt::NonModal;
  bool ohne_besitzer = false;
  // Records modality, owner and button texts, then clicks the "&Nein" button.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    modal = box->windowModality();
    ohne_besitzer = box->parentWidget() == nullptr;
    for (auto* k : box->buttons()) knoepfe += k->text() + QLatin1Char(' ');
    for (auto* k : box->buttons())
      if (k->text() == QStringLiteral("&Nein")) k->click();
  });
  // The literal is split after \xDF so the hex escape does not take the following "e" as another
  // digit.
  EXPECT_EQ(plattform::dialoge().Meldung("Wissensbasis schlie\xDF"
                                         "en ?",
                                         "Best\xE4tigung", plattform::Fragebox),
            plattform::ID_NO);
  EXPECT_EQ(knoepfe, QStringLiteral("&Ja &Nein "));
  EXPECT_EQ(modal, Qt::ApplicationModal);
  EXPECT_TRUE(ohne_besitzer);

  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The \r\n in the text reaches the box as a single \n.
    EXPECT_EQ(box->text(), QStringLiteral("Hilfedatei konnte nicht\naufgerufen werden !"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // The warning box has one button, and clicking it gives ID_OK.
    box->buttons().at(0)->click();
  });
  EXPECT_EQ(plattform::dialoge().Meldung("Hilfedatei konnte nicht\r\naufgerufen werden !",
                                         "Fehlermeldung", plattform::Warnbox),
            plattform::ID_OK);
}

// Each "name|pattern" pair becomes "name (patterns)": ";" between patterns becomes a space, "*.*"
// becomes "*", and an empty string gives no filters.
TEST(Qtplattform, Dateifilter_fuer_Qt) {
  EXPECT_EQ(qt::Namensfilter("WBP -  Wissensbasen ORVEK|*.wbp"),
            QStringList{QStringLiteral("WBP -  Wissensbasen ORVEK (*.wbp)")});
  EXPECT_EQ(qt::Namensfilter("Texte|*.txt;*.asc|Alle|*.*"),
            (QStringList{QStringLiteral("Texte (*.txt *.asc)"), QStringLiteral("Alle (*)")}));
  EXPECT_TRUE(qt::Namensfilter("").isEmpty());
}

TEST(Qtplattform, Sanduhr_und_Pfeil) {
  qt::Qtplattform plattform;
  plattform::mauszeiger().Sanduhr();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // One Pfeil after two Sanduhr calls leaves no override cursor, so a run that calls Sanduhr twice
  // needs no second Pfeil.
  plattform::mauszeiger().Sanduhr();  // twice, as the run may do
  plattform::mauszeiger().Pfeil();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The example from the main window: the questions answered in the
// consultation window, both fitting pets shown, the file open again after.
TEST_F(Shell_Qt, Beispiel_aus_dem_Hauptfenster_starten) {
  fs::copy_file(fs::path(ORVEK_SOURCE_DIR) / "examples" / "HAUSTIER.WBP", ordner / "haustier.wbp");
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  sp.dateiantworten = {(ordner / "haustier.wbp").string()};
  fenster.Oeffnen->trigger();
  ASSERT_TRUE(Programmdatei.offen());

  std::vector<std::string> ablauf;
  // A 5 ms timer answers each consultation window while Starten_ runs its own event loop.
  QTimer antworter;
  antworter.setInterval(5);
  QObject::connect(&antworter, &QTimer::timeout, [&] {
    qt::TForm6* f = test::Offenes_Konsultationsfenster();
    // No consultation window is open yet; the next tick tries again.
    if (!f) return;
    auto* lauf = fenster.findChild<qt::Laufenster*>();
    ablauf.push_back(std::string(fenster.isVisible() ? "haupt sichtbar " : "") +
                     (!lauf               ? "ohne lauf "
                      : lauf->isVisible() ? "lauf sichtbar "
                                          : "") +
                     f->windowTitle().trimmed().toStdString());
    // The text screen gets "ja" in its three fields; any other screen records its text9 label.
    if (f->modell().Art == Bildschirmart_Text) {
      for (int k = 1; k <= 3; ++k)
        f->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k))->setText("ja");
    } else {
      ablauf.push_back(
          f->findChild<QLabel*>(QStringLiteral("text9"))->text().simplified().toStdString());
    }
    f->findChild<QToolButton*>(QStringLiteral("Weiter_Schalter"))->click();
  });
  antworter.start();
  fenster.Starten_->trigger();
  antworter.stop();

  // Each entry has no window prefix, so the main and run windows were hidden for every screen: the
  // question screen titled "Haustierberatung", then two result screens with empty titles and the
  // values Hund and Katze.
  EXPECT_EQ(ablauf,
            (std::vector<std::string>{"Haustierberatung", "", "Wert = Hund", "", "Wert = Katze"}));
  EXPECT_TRUE(fenster.isVisible());
  // After the run the file is open again and writable.
  EXPECT_TRUE(Programmdatei.beschreibbar());
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(fenster.windowTitle(),
            QStringLiteral("Expertensystem Orvek V 16.00 - haustier.wbp  [Programmiermodul]"));
}

TEST(Qtplattform, Meldung_zeigt_ihren_Titel_ganz) {
  qt::Qtplattform plattform;
  // A title long enough that the box's own width would not fit it.
  const QString titel = QStringLiteral("Fehlermeldung in Zeile: 19 und noch ein langer Rest");
  int breite = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    breite = box->width();
    box->buttons().at(0)->click();
  });
  plattform::dialoge().Meldung("", qt::aus_qstring(titel), plattform::MB_OK);
  EXPECT_GE(breite, qt::Titelbreite(titel));
  // Titelbreite is wider than the title text alone in the title font, so it leaves room beside the
  // text.
  EXPECT_GT(qt::Titelbreite(titel),
            QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).horizontalAdvance(titel));
}
