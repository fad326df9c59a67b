/*
 * Exercises the consultation screen window TForm6: each test fills variables with Setzen,
 * describes the screen lines with Schirm, builds the window and shows it with Zeigen. It then
 * checks widget geometry, focus, key shortcuts and what the window writes back through Wert, Taste
 * and the recorded platform messages. Layout is checked on the default grid of 7 pixels per column
 * and on the grid scaled for a larger screen. Other tests drive the modal display call, print to a
 * PDF through the shared printer, and run an example knowledge base in the real run window, with a
 * timer answering each screen.
 */
#include "consultation/qt/tform6.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../consultation/hilfe.h"
#include "interpreter/qt/laufenster.h"
#include "konsultationsfenster.h"
#include "platform/qt/drucker.h"
#include "platform/skript/skript.h"
#include "store/wissensbasis.h"

using namespace orvek;
using namespace orvek::test;
using orvek::qt::TForm6;

namespace {

// Runs Array_anlegen before the base fixture's SetUp, so every test here starts from that call's
// state before the base setup runs.
class TForm6Test : public Konsultationsfenster_Test {
 protected:
  void SetUp() override {
    Array_anlegen();
    Konsultationsfenster_Test::SetUp();
  }
};

}  // namespace

// The field ]NAME] starts after 10 blanks, so its x is 5 + 7 * 10 = 75, and its six characters
// give a width of 6 * 7 = 42.
TEST_F(TForm6Test, Felder_stehen_auf_dem_Spaltenraster) {
  Setzen("NAME", "Meier");
  Schirm("Ihre Angaben", {"", "", std::string(10, ' ') + "]NAME] und mehr"});
  TForm6 f;
  Zeigen(f);
  // The title is padded with blanks to 80 characters.
  EXPECT_EQ(f.windowTitle(), QString("Ihre Angaben").leftJustified(80, ' '));
  auto* e = Kind<QLineEdit>(f, "Edit1");
  EXPECT_EQ(e->geometry(), QRect(75, 60, 42, 15));
  // The edit field shows the current value of the variable it names.
  EXPECT_EQ(e->text(), "Meier");
  EXPECT_TRUE(e->isVisible());
  EXPECT_FALSE(e->isReadOnly());
  // Edit fields the screen does not use exist but stay hidden.
  EXPECT_FALSE(Kind<QLineEdit>(f, "Edit2")->isVisible());
  auto* l = Kind<QLabel>(f, "text3");
  EXPECT_EQ(l->pos(), QPoint(5, 60));
  // The label keeps the line with the 10 leading blanks and the 6 field characters blanked, so 16
  // blanks, and the rest is padded to 80 characters (16 + 64).
  EXPECT_EQ(l->text(), QString(16, ' ') + QString(" und mehr").leftJustified(64, ' '));
  // The font advances exactly one column per 7 pixels.
  EXPECT_EQ(QFontMetrics(l->font()).horizontalAdvance(QString(80, 'x')), 560);
  // The edit field's font keeps the same 7-pixel advance, so typed text lines up with the label
  // text.
  EXPECT_EQ(QFontMetrics(e->font()).horizontalAdvance(QString(10, 'W')), 70);
  // The word after the field starts on its column (18): x 5 + 7 * 17.
  EXPECT_EQ(l->x() + QFontMetrics(l->font()).horizontalAdvance(l->text().left(17)), 5 + 7 * 17);
}

// On a larger screen the whole content grows by the table's scale, and the
// text stays on the grown grid (10 pixels per column at 1.4286).
TEST_F(TForm6Test, Skaliert_nach_Bildschirmgroesse) {
  Setzen("NAME", "Meier");
  Schirm("T", {"", "", std::string(10, ' ') + "]NAME] und mehr"});
  Bildschirm::Umfeld u;
  u.bildschirm_breite = 1024;
  u.bildschirm_hoehe = 768;
  TForm6 f(nullptr, u);
  Zeigen(f);
  // Massstab holds the scale in ten-thousandths, so 14286 means 1.4286.
  EXPECT_EQ(f.Massstab(), 14286);
  EXPECT_EQ(f.size(), QSize(830, 640));
  // Each default value times 1.4286, rounded: 75 becomes 107, 60 becomes 86, 42 becomes 60 and 15
  // becomes 21.
  EXPECT_EQ(Kind<QLineEdit>(f, "Edit1")->geometry(), QRect(107, 86, 60, 21));
  auto* l = Kind<QLabel>(f, "text3");
  EXPECT_EQ(l->pos(), QPoint(7, 86));
  EXPECT_EQ(l->font().pixelSize(), 17);
  // 80 columns take 800 pixels, so the scaled font advances 10 pixels per column.
  EXPECT_EQ(QFontMetrics(l->font()).horizontalAdvance(QString(80, 'x')), 800);
  // The print button's default x of 40 (as in the test below) times 1.4286 gives 57.
  EXPECT_EQ(Kind<QToolButton>(f, "Drucken_Schalter")->geometry(), QRect(57, 0, 36, 36));
}

TEST_F(TForm6Test, Fokus_und_Tabfolge) {
  Setzen("+C", "Ankreuzen");
  Setzen("+S", "Los");
  // The names created below show which delimiters make which widget: ]..] an edit field, >..> a
  // check box, <..< a push button, and the last pair a memo.
  Schirm("T", {"]A]  >+C>  <+S<  \xABM\xAB"});
  TForm6 f;
  Zeigen(f);
  // A screen with a first button puts the focus there.
  auto* s1 = Kind<QPushButton>(f, "S1");
  EXPECT_TRUE(s1->hasFocus());
  auto* e1 = Kind<QLineEdit>(f, "Edit1");
  e1->setFocus();
  // Tab walks the widgets in the order they stand on the screen line: Edit1, CheckBox1, S1, Memo1.
  QTest::keyClick(e1, Qt::Key_Tab);
  EXPECT_TRUE(Kind<QCheckBox>(f, "CheckBox1")->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(s1->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* m1 = Kind<QPlainTextEdit>(f, "Memo1");
  EXPECT_TRUE(m1->hasFocus());
  // Tab in a memo is a character.
  QTest::keyClick(m1, Qt::Key_Tab);
  EXPECT_TRUE(m1->hasFocus());
  EXPECT_EQ(m1->toPlainText(), "\t");
}

TEST_F(TForm6Test, Ohne_Schalter_beginnt_der_Fokus_in_Edit1) {
  Schirm("T", {"]A]  ]B]"});
  TForm6 f;
  Zeigen(f);
  // With no push button on the screen, the first edit field gets the focus instead.
  EXPECT_TRUE(Kind<QLineEdit>(f, "Edit1")->hasFocus());
}

TEST_F(TForm6Test, Menuekurzwahlen_gewinnen_gegen_das_Eingabefeld) {
  Schirm("T", {"]+A]"});
  TForm6 f;
  Zeigen(f);
  auto* e = Kind<QLineEdit>(f, "Edit1");
  ASSERT_TRUE(e->hasFocus());
  e->setText("Text");
  e->end(false);

  // Ctrl+A asks the abort question instead of selecting all.
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_NO);
  QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(plattform.meldungen.size(), 1u);
  EXPECT_EQ(plattform.meldungen[0].titel, "Programm beenden ?");
  // The window's menu shortcut takes Ctrl+A before the line edit can use it as select-all.
  EXPECT_FALSE(e->hasSelectedText());
  EXPECT_TRUE(f.isVisible());

  // Ctrl+K copies the selection, Ctrl+E pastes.
  e->selectAll();
  QGuiApplication::clipboard()->setText("alt");
  QTest::keyClick(e, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Text");
  QGuiApplication::clipboard()->setText("neu");
  e->end(false);
  QTest::keyClick(e, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(e->text(), "Textneu");
  // Ctrl+V (no media on the screen) is the field's own paste.
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e->text(), "Textneuneu");

  // Ctrl+W goes on and writes the answer.
  QTest::keyClick(e, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(f.isVisible());
  // Going on sets Taste to 13 and stores the field's text in the variable the field names.
  EXPECT_EQ(Taste, 13);
  EXPECT_EQ(Wert("+A"), "Textneuneu");
}

TEST_F(TForm6Test, Nicht_angebotene_Befehle_sind_unerreichbar) {
  Setzen("+JA", "Ja");
  Schirm("T", {"<+JA<"});
  TForm6 f;
  Zeigen(f);
  EXPECT_TRUE(Kind<QToolButton>(f, "Abbruch_Schalter")->isVisible());
  // Only the abort and print buttons show, and the print button sits at x 40 because the hidden
  // buttons leave no gap before it.
  EXPECT_EQ(Kind<QToolButton>(f, "Drucken_Schalter")->x(), 40);
  for (const char* n : {"Weiter_Schalter", "Datenbasis_Schalter", "Kopieren_Schalter",
                        "Einfuegen_Schalter", "VideoSound_Schalter"})
    EXPECT_FALSE(Kind<QToolButton>(f, n)->isVisible()) << n;
  QWidget* fokus = QApplication::focusWidget();
  ASSERT_NE(fokus, nullptr);
  // Ctrl+W, Ctrl+I, Ctrl+K and Ctrl+E belong to the hidden commands, so none of them may act.
  for (Qt::Key k : {Qt::Key_W, Qt::Key_I, Qt::Key_K, Qt::Key_E})
    QTest::keyClick(fokus, k, Qt::ControlModifier);
  // Enter and Escape do nothing either.
  QTest::keyClick(&f, Qt::Key_Escape);
  QTest::keyClick(&f, Qt::Key_Return);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(plattform.meldungen.empty());
  // Taste still reads 27 rather than the 13 written when the window goes on, and no question was
  // asked.
  EXPECT_EQ(Taste, 27);
  // The screen button goes on and names itself.
  QTest::mouseClick(Kind<QPushButton>(f, "S1"), Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  // The clicked button stores its variable name, and ++ORVEK_SCHALTER gets a lowercase name of the
  // button, here ja.
  EXPECT_EQ(Wert("+ORVEK_SCHALTER_VARIABLENNAME"), "+JA");
  EXPECT_EQ(Wert("++ORVEK_SCHALTER"), "ja");
}

// The focused screen button goes on with Enter as with a click; Enter in an
// edit field does not.
TEST_F(TForm6Test, Eingabetaste_drueckt_den_Schalter_mit_dem_Fokus) {
  // Return, and Enter of the number pad.
  for (auto [taste, zusatz] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                               std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
    SCOPED_TRACE(taste == Qt::Key_Return ? "Return" : "Enter");
    // Each pass starts from a fresh array so the values written by the first pass cannot satisfy
    // the second.
    Array_anlegen();
    Setzen("+JA", "Ja");
    Setzen("+NEIN", "Nein");
    Schirm("T", {"]+A]  <+JA<  <+NEIN<"});
    TForm6 f;
    Zeigen(f);
    auto* e = Kind<QLineEdit>(f, "Edit1");
    e->setFocus();
    QTest::keyClick(e, taste, zusatz);
    EXPECT_TRUE(f.isVisible());
    // Enter in the edit field leaves the window open and Taste at 27.
    EXPECT_EQ(Taste, 27);
    auto* s2 = Kind<QPushButton>(f, "S2");
    s2->setFocus();
    // The repeat of a held key presses nothing.
    QKeyEvent wiederholt(QEvent::KeyPress, taste, zusatz, QString(), true);
    QApplication::sendEvent(s2, &wiederholt);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(s2, taste, zusatz);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Taste, 13);
    // Enter on S2 reports S2's own variable, +NEIN, not the first button's.
    EXPECT_EQ(Wert("+ORVEK_SCHALTER_VARIABLENNAME"), "+NEIN");
    EXPECT_EQ(Wert("++ORVEK_SCHALTER"), "nein");
  }
}

// A memo answer comes back as it stands: lines joined by CR LF, a
// non-breaking blank (0xA0) kept.
TEST_F(TForm6Test, Memoantwort_unveraendert) {
  // The stored value contains a CR LF, so the memo must show it as two blocks.
  Setzen("++TEXT", "Zeile\xA0" "1\r\nZeile 2");
  Schirm("T", {"\xAB++TEXT     \xAB", "\xAB           \xAB"});
  TForm6 f;
  Zeigen(f);
  auto* m = Kind<QPlainTextEdit>(f, "Memo1");
  EXPECT_EQ(m->blockCount(), 2);
  m->moveCursor(QTextCursor::End);
  // Return in the memo starts a new block, and the answer joins the three blocks with CR LF.
  QTest::keyClick(m, Qt::Key_Return);
  QTest::keyClicks(m, "3");
  // Ctrl+W is sent to the window, not to the memo, and still writes the memo's text back.
  QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Taste, 13);
  EXPECT_EQ(Wert("++TEXT"), "Zeile\xA0" "1\r\nZeile 2\r\n3");
}

TEST_F(TForm6Test, Schliessen_fragt_nach) {
  Schirm("T", {"]+A]"});
  TForm6 f;
  Zeigen(f);
  Kind<QLineEdit>(f, "Edit1")->setText("bleibt");
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_NO);
  // With No, close() is refused, the window stays, and the typed text is kept.
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Kind<QLineEdit>(f, "Edit1")->text(), "bleibt");
  plattform.Antwort_fuer("Programm beenden ?", plattform::ID_YES);
  const int vorher = Letzter_Eintrag;
  // With Yes the window closes as an abort: Taste is 27 and Letzter_Eintrag does not move, so the
  // field's text is not stored.
  EXPECT_TRUE(f.close());
  // Both close attempts asked the question, hence two recorded messages.
  EXPECT_EQ(plattform.meldungen.size(), 2u);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Letzter_Eintrag, vorher);
}

TEST_F(TForm6Test, Modale_Anzeige_kehrt_nach_dem_Schliessen_zurueck) {
  Setzen("+FARBE{1}", "rot");
  Setzen("+FARBE{2}", "blau");
  // The list box and the check box both refer to +FARBE{1}, whose two indexed values fill the
  // list.
  Schirm("T", {"|+FARBE{1}|", "", ">+FARBE{1}>"});
  // Bildschirm_anzeigen blocks until its window closes, so this zero-delay timer runs inside its
  // event loop, finds the visible window and answers it.
  QTimer::singleShot(0, [] {
    TForm6* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<TForm6*>(w); t && t->isVisible()) f = t;
    // If no visible window is found, the failure is recorded and QApplication::exit is called
    // instead of waiting for an answer.
    if (!f) {
      ADD_FAILURE() << "kein Fenster";
      Taste = 0;
      QApplication::exit();
      return;
    }
    auto* l = f->findChild<QListWidget*>("ListBox1");
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_EQ(l->count(), 2);
    l->setCurrentRow(1);
    f->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    // Triggering the Weiter_Menue action goes on, so Bildschirm_anzeigen returns 13.
    f->findChild<QAction*>("Weiter_Menue")->trigger();
  });
  EXPECT_EQ(qt::Bildschirm_anzeigen(nullptr), 13);
  // The chosen row 1 ("blau") is stored in ++LR{1}, and the checked box stores WAHR under
  // +FARBE{1}: .
  EXPECT_EQ(Wert("++LR{1}"), "blau");
  EXPECT_EQ(Wert("+FARBE{1}:"), "WAHR");
}

TEST_F(TForm6Test, Datenbasis_nur_mit_Ablaufverfolgung_im_Programmiermodul) {
  Bildschirmart = Bildschirmart_Keine_Loesung;
  Modulart = 1;
  {
    TForm6 f;
    // With Modulart 1 on a no-solution screen, the Datenbasis button stays hidden while no opener
    // has been set, and Weiter takes its place at x 72.
    EXPECT_TRUE(f.findChild<QToolButton*>("Datenbasis_Schalter")->isHidden());
    EXPECT_EQ(f.findChild<QToolButton*>("Weiter_Schalter")->x(), 72);
  }
  QWidget* besitzer = nullptr;
  qt::Datenbasis_oeffner_setzen([&](QWidget* w) { besitzer = w; });
  TForm6 f;
  Zeigen(f);
  EXPECT_EQ(Kind<QToolButton>(f, "Datenbasis_Schalter")->x(), 72);
  // Once an opener is set, Datenbasis shows at 72 and Weiter moves one 32-pixel step to 104.
  EXPECT_EQ(Kind<QToolButton>(f, "Weiter_Schalter")->x(), 104);
  QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(besitzer, &f);
  EXPECT_EQ(Kind<QLabel>(f, "text4")->text().trimmed(), "Das Expertensystem ORVEK konnte");
}

TEST_F(TForm6Test, Drucken_gibt_das_Fensterbild_auf_den_Drucker) {
  QTemporaryDir ordner;
  ASSERT_TRUE(ordner.isValid());
  const QString pdf = ordner.filePath("formular.pdf");
  // Aktueller_drucker returns a shared printer, so the test directs its output to a PDF file in
  // the temporary folder.
  QPrinter& drucker = qt::Aktueller_drucker();
  drucker.setOutputFormat(QPrinter::PdfFormat);
  drucker.setOutputFileName(pdf);
  Schirm("Drucktest", {"Eine Zeile Text", "]+A]"});
  TForm6 f;
  Zeigen(f);
  QTest::keyClick(&f, Qt::Key_D, Qt::ControlModifier);
  // The file name is cleared again so later tests do not print into this folder.
  drucker.setOutputFileName(QString());
  ASSERT_TRUE(QFileInfo::exists(pdf));
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  // pdfimages lists each image in the PDF; the wait is capped at 20 seconds.
  ASSERT_TRUE(p.waitForFinished(20000));
  const QStringList zeilen =
      QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Header, rule and exactly one image of the window's client area.
  ASSERT_EQ(zeilen.size(), 3) << zeilen.join('\n').toStdString();
  // In pdfimages -list output, columns 3 and 4 of an image row hold its width and height in
  // pixels.
  const QStringList spalten = zeilen[2].simplified().split(' ');
  EXPECT_EQ(spalten[3].toInt(), f.centralWidget()->width());
  EXPECT_EQ(spalten[4].toInt(), f.centralWidget()->height());
  EXPECT_TRUE(f.isVisible());
}

TEST_F(TForm6Test, Drucken_ohne_Drucker_meldet_es) {
  // Offscreen there is no printer of the system: PDF output without a file
  // name cannot start.
  QPrinter& drucker = qt::Aktueller_drucker();
  drucker.setOutputFormat(QPrinter::PdfFormat);
  drucker.setOutputFileName(QString());
  Schirm("Drucktest", {"Eine Zeile Text"});
  TForm6 f;
  Zeigen(f);
  QTest::keyClick(&f, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(plattform.meldungen.size(), 1u);
  // The failure is reported in a warning box titled "Fehlermeldung", and the window stays open.
  EXPECT_EQ(plattform.meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(plattform.meldungen[0].titel, "Fehlermeldung");
  EXPECT_EQ(plattform.meldungen[0].flags, plattform::Warnbox);
  EXPECT_TRUE(f.isVisible());
}

// The example knowledge base run in the real run window: its question screen
// is answered in the consultation window, and the result screen shows the
// goal with its certainty.
TEST_F(TForm6Test, Beispiel_im_Vorgangsfenster) {
  // Resets the globals, then loads the compiled example from HAUSTIER.WBP before the run starts.
  Globale_zuruecksetzen();
  Max_Zeilen = 1000;
  ASSERT_EQ(Programmdatei.oeffnen(std::string(ORVEK_SOURCE_DIR) + "/examples/HAUSTIER.WBP",
                                  Satzdatei::Modus::Lesen),
            0);
  Wissensbasis_laden();
  Programmdatei.schliessen();

  std::vector<QString> titel;
  std::vector<QString> ergebnis;
  // Every 5 milliseconds the timer looks for an open consultation window; each window it finds is
  // answered and left through Weiter, which lets the run go on.
  QTimer antworter;
  antworter.setInterval(5);
  QObject::connect(&antworter, &QTimer::timeout, [&] {
    TForm6* f = Offenes_Konsultationsfenster();
    if (!f) return;
    titel.push_back(f->windowTitle().trimmed());
    if (f->modell().Art == Bildschirmart_Text) {
      for (auto [name, wert] :
           {std::pair{"+GARTEN", "ja"}, {"+ZUHAUSE", "nein"}, {"+LAUFEN", "ja"}})
        for (int k = 1; k <= Anzahl_Edit; ++k)
          if (f->modell().gruppe0.Belegt_Mit[k] == Auffuellen(name, 30))
            f->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k))->setText(wert);
    } else {
      // On the result screen, labels 8, 9 and 25 hold the object, the value and the certainty
      // line.
      for (int i : {8, 9, 25})
        ergebnis.push_back(
            f->findChild<QLabel*>(QStringLiteral("text%1").arg(i))->text().simplified());
    }
    QTest::mouseClick(f->findChild<QToolButton*>("Weiter_Schalter"), Qt::LeftButton);
  });
  antworter.start();
  qt::Laufenster lauf(nullptr);
  lauf.Ausfuehren();
  antworter.stop();
  Wissensbasis_freigeben();

  EXPECT_TRUE(plattform.meldungen.empty());
  // Two screens appear: the question screen with its title, then the result screen with a blank
  // title.
  EXPECT_EQ(titel, (std::vector<QString>{"Haustierberatung", ""}));
  EXPECT_EQ(ergebnis, (std::vector<QString>{"Objekt = HAUSTIER", "Wert = Hund",
                                            "[Aussagewahrscheinlichkeit = 99 %]"}));
}

TEST_F(TForm6Test, Der_Schalter_mit_dem_Fokus_zeigt_ihn) {
  Setzen("+A", "Eins");
  Setzen("+B", "Eins");
  Schirm("T", {"<+A   <  <+B   <"});
  TForm6 f;
  Zeigen(f);
  auto* s1 = Kind<QPushButton>(f, "S1");
  auto* s2 = Kind<QPushButton>(f, "S2");
  ASSERT_TRUE(s1->hasFocus());
  // Both buttons carry the same text: only the focus tells them apart.
  const QImage mit_fokus = s1->grab().toImage();
  const QImage ohne_fokus = s2->grab().toImage();
  // Both pictures have the same size, so any difference can only come from the focus drawing.
  ASSERT_EQ(mit_fokus.size(), ohne_fokus.size());
  EXPECT_NE(mit_fokus, ohne_fokus);
  s2->setFocus(Qt::OtherFocusReason);
  // After the focus moves, the two pictures swap exactly, so nothing but the focus changes the
  // look.
  EXPECT_EQ(s1->grab().toImage(), ohne_fokus);
  EXPECT_EQ(s2->grab().toImage(), mit_fokus);
}

TEST_F(TForm6Test, Ankreuzfelder_und_Rollbalken_wachsen_mit_der_Schrift) {
  Setzen("+C", "Ankreuzen");
  Schirm("T", {">+C>", "\xABM                  \xAB", "\xAB                   \xAB",
               "\xAB                   \xAB"});
  auto masse = [](TForm6& f) {
    auto* c = f.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    auto* m = f.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // The check box's indicator width comes from its style, asked with the box itself as the
    // widget.
    const int kreuz = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c);
    return std::pair(kreuz, m->verticalScrollBar()->sizeHint().width());
  };
  TForm6 klein;
  Zeigen(klein);
  const auto [kreuz_klein, balken_klein] = masse(klein);
  Bildschirm::Umfeld u;
  u.bildschirm_breite = 1600;
  u.bildschirm_hoehe = 1200;
  TForm6 gross(nullptr, u);
  Zeigen(gross);
  ASSERT_GT(gross.Massstab(), 20000);
  const auto [kreuz_gross, balken_gross] = masse(gross);
  // The indicator grows by the scale exactly; the scroll bar may come out one pixel short from
  // rounding.
  EXPECT_EQ(kreuz_gross, Skaliert(kreuz_klein, gross.Massstab()));
  EXPECT_GE(balken_gross, Skaliert(balken_klein, gross.Massstab()) - 1);
}

TEST_F(TForm6Test, Ergebnisbildschirm_ohne_Titel) {
  Bildschirmart = Bildschirmart_Keine_Loesung;
  TForm6 f;
  Zeigen(f);
  // Nothing visible, and not the program's name, which X11 shows for an
  // empty title.
  EXPECT_TRUE(f.windowTitle().trimmed().isEmpty());
  // The title is made of blanks: not empty, but blank once trimmed, also in the native window
  // handle.
  EXPECT_FALSE(f.windowTitle().isEmpty());
  EXPECT_TRUE(f.windowHandle()->title().trimmed().isEmpty());
}
