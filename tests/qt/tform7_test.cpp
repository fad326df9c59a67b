// The trace window and the compile command in the Qt program: opened at a
// breakpoint of a real run, after an abort and from a screen; compiled with
// the progress window up.
#include "shell/qt/tform7.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "consultation/qt/tform6.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/qt/laufenster.h"
#include "platform/qt/qtext.h"
#include "platform/skript/skript.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform3.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// Rule A on line 3 fires once.
const std::vector<std::string> Wissensbasis = {
    "Z ZIEL",      "F START (99) . ja", "R A . ja", "U START (99) . ja",
    "R ZIEL . ok", "U A (99) . ja",     "K Ende"};

// Fixture for the trace window and the compile command, built on a fixture that provides the
// scripted platform sp, a temporary folder and the program object.
class TForm7_Test : public test::Programm_Test {
 protected:
  // Writes the knowledge base and opens it through the main window.
  void Oeffnen(qt::TForm1& fenster) {
    test::Quelle_schreiben((ordner / "t.wbp").string(), Wissensbasis);
    // The scripted file dialog answers with this path, so triggering Oeffnen opens the file
    // without user input.
    sp.dateiantworten = {(ordner / "t.wbp").string()};
    fenster.Oeffnen->trigger();
    ASSERT_TRUE(Programmdatei.offen());
  }
  // The trace window while it is shown, or null.
  static qt::TForm7* Offen() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<qt::TForm7*>(w); t && t->isVisible()) return t;
    return nullptr;
  }
  // Calls `pruefen` once the trace window is up (then it must be closed).
  static void Wenn_offen(std::function<void(qt::TForm7&)> pruefen) {
    // The timer lives on the heap because the test returns to the event loop before the window
    // appears; it stops and deletes itself on the first hit, so pruefen runs once.
    auto* zeitgeber = new QTimer;
    zeitgeber->setInterval(5);
    QObject::connect(zeitgeber, &QTimer::timeout, [zeitgeber, pruefen] {
      if (qt::TForm7* f = Offen()) {
        zeitgeber->stop();
        zeitgeber->deleteLater();
        pruefen(*f);
      }
    });
    zeitgeber->start();
  }
};

}  // namespace

TEST_F(TForm7_Test, Haltepunkt_im_Lauf_oeffnet_das_Fenster) {
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  ASSERT_NO_FATAL_FAILURE(Oeffnen(fenster));
  fenster.lauf_einrichten = [](qt::Laufenster& lauf) {
    // Result screens are not shown; setting Taste to 13 lets the run go on at once.
    lauf.bildschirm_zeigen = [] { Taste = 13; };
  };
  Haltezeile = 3;
  sp.zwischenablage_text = "  START ";
  Ablage_2 = "+MARKE";
  Ablage_3 = "";

  int geoeffnet = 0;
  Wenn_offen([&](qt::TForm7& f) {
    ++geoeffnet;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Datenbasis"));
    EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
    auto* lauf = qobject_cast<qt::Laufenster*>(f.parentWidget());
    ASSERT_NE(lauf, nullptr);
    // While the trace window is up, both the run window and the main window are hidden.
    EXPECT_FALSE(lauf->isVisible());
    EXPECT_FALSE(fenster.isVisible());
    EXPECT_EQ(f.Label[1]->text(), QStringLiteral("Datenbasis...Letzten 20 Speicherungen"));
    // A's conclusion is the newest store, in the middle line.
    EXPECT_EQ(f.text[9]->text().left(5), QStringLiteral("  A  "));
    EXPECT_TRUE(f.text[9]->autoFillBackground());
    EXPECT_EQ(f.text[8]->text(), QString(83, QLatin1Char(' ')));
    // The clipboard text "  START " shows trimmed and padded to 30 characters.
    EXPECT_EQ(f.Label[2]->text(), qt::zu_qstring(Auffuellen("START", 30)));
    EXPECT_EQ(f.Label[5]->text(), qt::zu_qstring(Auffuellen("ja", 30)));
    EXPECT_EQ(f.Label[6]->text(), qt::zu_qstring(Auffuellen("Fehler", 30)));
    EXPECT_EQ(f.Label[4]->text(), qt::zu_qstring(Auffuellen("?", 30)));
    EXPECT_TRUE(f.Haltepunkt_loeschen->isEnabled());
    // Sized from the main window's client area.
    const int k = f.Massstab();
    // The size is derived from the scale: 0.06 times it wide and 0.048 times it high, rounded.
    EXPECT_EQ(f.size(), QSize(static_cast<int>(Runden_ganz(k * 0.06)),
                              static_cast<int>(Runden_ganz(k * 0.048))));
    EXPECT_GT(k, 10000);
    f.Haltepunkt_loeschen->click();
    // Deleting the breakpoint disables the button and leaves Haltezeile at 0 after the run.
    EXPECT_FALSE(f.Haltepunkt_loeschen->isEnabled());
    // Abbruch closes the window and the run goes on to its end, so the window opens only once.
    f.Abbruch->click();
  });
  fenster.Starten_->trigger();
  EXPECT_EQ(geoeffnet, 1);
  EXPECT_EQ(Haltezeile, 0);
  EXPECT_EQ(Offen(), nullptr);
  EXPECT_TRUE(fenster.isVisible());
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(TForm7_Test, Tasten_Rad_Klicks_und_Rollbalken) {
  qt::TForm1 haupt(programm, false);  // the trace window scales from it
  Max_Zeilen = 1000;
  // The field holds 2 * 1000 + 1 = 2001 entries, the first two set to K.
  Feldgroesse = 2 * Max_Zeilen + 1;
  Wissensbasis_Feld.anlegen(static_cast<size_t>(Feldgroesse));
  Wissensbasis_Feld.setzen(0, "K");
  Wissensbasis_Feld.setzen(1, "K");
  Letzter_Eintrag = Variablen_Basis = 1;
  for (int i = 1; i <= 30; ++i)
    Variable_speichern("V" + std::to_string(i), i == 30 ? "<b>fett</b>\tx" : "w", "99", "02");
  qt::TForm7 f(nullptr);
  f.show();
  f.UmschaltenClick();  // view 1
  f.UmschaltenClick();  // view 2 at V30
  ASSERT_EQ(f.modell().Ansichtsmodus, 2);
  // Plain text, a tab as "#".
  EXPECT_EQ(f.text[9]->textFormat(), Qt::PlainText);
  EXPECT_EQ(f.text[9]->text().mid(40, 14), QStringLiteral("<b>fett</b>#x "));
  auto mitte = [&] { return f.text[9]->text().mid(2, 4).trimmed().toStdString(); };

  auto taste = [](QWidget* w, int t) {
    QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  auto rad = [](QWidget* w, QPointF p, int distanz) {
    QWheelEvent e(p, p, QPoint(), QPoint(0, distanz), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  };
  auto klick = [](QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };

  struct Schritt {
    const char* was;
    std::function<void()> tun;
    // The expected variable in the middle line; its number must also be the scroll bar's value.
    std::string v;
  } schritte[] = {
      {"Bild hoch", [&] { taste(f.Edit_Hilf, Qt::Key_PageUp); }, "V24"},
      {"Pfeil runter", [&] { taste(f.Edit_Hilf, Qt::Key_Down); }, "V25"},
      {"Rad zum Benutzer", [&] { rad(f.text[3], QPointF(50, 50), -120); }, "V26"},
      {"Rad auf dem Rollbalken", [&] { rad(f.ScrollBar1, QPointF(5, 5), 120); }, "V25"},
      {"Klick auf text1", [&] { klick(f.text[1]); }, "V17"},
      {"Klick auf den Titel", [&] { klick(f.Label[1]); }, "V17"},
      {"Rollbalken auf 3", [&] { f.ScrollBar1->setValue(3); }, "V3"},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.was);
    s.tun();
    EXPECT_EQ(mitte(), s.v);
    EXPECT_EQ(f.ScrollBar1->value(), std::stoi(s.v.substr(1)));
  }
  // The window manager's close returns to the run like the button.
  f.close();
  EXPECT_FALSE(f.isVisible());
}

TEST_F(TForm7_Test, Nach_dem_Abbruch_auf_Wunsch_und_vom_Bildschirm) {
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  ASSERT_NO_FATAL_FAILURE(Oeffnen(fenster));

  // The result screen's Datenbasis button opens it with the screen as owner.
  std::vector<std::string> besitzer;
  fenster.lauf_einrichten = [&](qt::Laufenster& lauf) {
    // The result screen is a real TForm6 owned by the run window; its Datenbasis button opens the
    // trace window owned by that screen.
    lauf.bildschirm_zeigen = [&] {
      qt::TForm6 schirm(&lauf);
      schirm.show();
      QToolButton* knopf = schirm.findChild<QToolButton*>(QStringLiteral("Datenbasis_Schalter"));
      ASSERT_NE(knopf, nullptr);
      EXPECT_TRUE(knopf->isVisible());
      Wenn_offen([&](qt::TForm7& f) {
        besitzer.push_back(f.parentWidget() == &schirm ? "bildschirm" : "anderer");
        f.close();
      });
      knopf->click();
      // After the trace window closes, Taste 13 lets the run end normally.
      Taste = 13;
    };
    // Abort asked for at the first rule: answered No, then the trace window.
    sp.Bei_Pumpenaufruf(1, [&lauf] { lauf.Button1->click(); });
  };
  sp.Antwort_fuer("Programm beenden ?", plattform::ID_NO);
  sp.Antwort_fuer("Dialogfenster anzeigen ?", plattform::ID_YES);
  Wenn_offen([&](qt::TForm7& f) {
    besitzer.push_back(qobject_cast<qt::Laufenster*>(f.parentWidget()) ? "lauf" : "anderer");
    f.Abbruch->click();
  });
  fenster.Starten_->trigger();
  // The trace window opened first from the abort with the run window as owner, then from the
  // screen.
  EXPECT_EQ(besitzer, (std::vector<std::string>{"lauf", "bildschirm"}));
  ASSERT_EQ(sp.meldungen.size(), 2u);
  EXPECT_EQ(sp.meldungen[1].titel, "Dialogfenster anzeigen ?");
}

TEST_F(TForm7_Test, Compilieren_mit_Fortschrittsfenster_und_Abbruch) {
  test::Quelle_schreiben((ordner / "t.wbp").string(), Wissensbasis);
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  // Compiling is disabled until a knowledge base is open.
  EXPECT_FALSE(fenster.Compilieren->isEnabled());
  sp.dateiantworten = {(ordner / "t.wbp").string()};
  fenster.Oeffnen->trigger();
  ASSERT_TRUE(fenster.Compilieren->isEnabled());
  // Every yes/no question is answered Yes, so the compile starts without stopping.
  sp.standardantwort_ja_nein = plattform::ID_YES;

  bool modal = false;
  // At the second pump call the progress window must be up and application-modal; its Button1
  // cancels the compile.
  sp.Bei_Pumpenaufruf(2, [&] {
    qt::TForm3* f = fenster.Fortschritt();
    ASSERT_NE(f, nullptr);
    modal = f->isVisible() && f->windowModality() == Qt::ApplicationModal &&
            QApplication::activeModalWidget() == f;
    f->Button1->click();
  });
  fenster.Compilieren->trigger();
  EXPECT_TRUE(modal);
  EXPECT_EQ(fenster.Fortschritt(), nullptr);
  // A cancelled compile leaves no .WBB file, and its third message reports the interruption.
  EXPECT_FALSE(fs::exists(ordner / "t.WBB"));
  ASSERT_EQ(sp.meldungen.size(), 3u);
  EXPECT_EQ(sp.meldungen[2].text,
            "Die Compilierung Ihrer Wissens-\r\n     basis wurde unterbrochen.");

  sp.meldungen.clear();
  fenster.Compilieren->trigger();
  ASSERT_EQ(sp.meldungen.size(), 2u);
  EXPECT_EQ(sp.meldungen[1].text, "Ihre Wissensbasis wurde\r\n   erfolgreich compiliert.");
  // The second compile finishes: the 7 source lines give 7 records of 84 bytes each.
  EXPECT_EQ(fs::file_size(ordner / "t.WBB"), 7u * 84u);  // the last line is the comment
  EXPECT_TRUE(Programmdatei.beschreibbar());
}
