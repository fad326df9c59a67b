// The editor window's block buttons offscreen, and the block print on the
// Qt printer into a PDF, read back with poppler-utils.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <string>
#include <vector>

#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/qt/drucker.h"
#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "shell/qt/tform2.h"
#include "shell/qt/tform3.h"
#include "store/globale.h"
#include "store/satzdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// Runs the program, waits up to 30 seconds and returns its standard output read as UTF-8, or "(no
// answer)" if it has not finished by then; standard error is not read.
QString Ausgabe(const QString& programm, const QStringList& argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(30000)) return QStringLiteral("(no answer)");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds a PDF path inside the test folder and a Qt printer, which Auf_pdf_drucken installs in the
// platform services in place of the script printer.
class Block_Qt : public test::Editor_Programm_Test {
 protected:
  void SetUp() override {
    Editor_Programm_Test::SetUp();
    pdf = QString::fromStdString((ordner / "block.pdf").string());
  }
  void TearDown() override {
    // Puts the script printer back and empties the Qt printer's file name, so a later test uses
    // neither this test's printer nor its PDF.
    plattform::dienste().drucker = &sp.drucker;
    qt::Aktueller_drucker().setOutputFileName(QString());
    Editor_Programm_Test::TearDown();
  }
  // The Qt printer on A4 into the test's PDF.
  void Auf_pdf_drucken() {
    QPrinter& p = qt::Aktueller_drucker();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setOutputFileName(pdf);
    plattform::dienste().drucker = &qtdrucker;
  }
  static bool Rot(const QWidget* w, QPalette::ColorRole rolle) {
    // Exact comparison with pure red, so any other shade counts as not marked.
    return w->palette().color(rolle) == QColor(Qt::red);
  }

  qt::Qtdrucker qtdrucker;
  QString pdf;
};

TEST_F(Block_Qt, Knoepfe_folgen_den_Marken) {
  Oeffnen(Nummeriert(12, "K Zeile"));
  Editorposition = 7;
  qt::TForm2 f(nullptr, programm);
  f.show();
  // Checks all nine block buttons: each must be enabled exactly when it is in the given list.
  auto an = [&](std::initializer_list<QPushButton*> ein) {
    for (QPushButton* k : {f.Einfuegen, f.Verschieben_1, f.Loeschen_1, f.Kopieren_1, f.Ueb_1,
                           f.Drucken_1, f.Von_1, f.Bis_1, f.Aus_1}) {
      const bool soll = std::find(ein.begin(), ein.end(), k) != ein.end();
      EXPECT_EQ(k->isEnabled(), soll) << k->objectName().toStdString();
    }
  };
  an({f.Einfuegen, f.Ueb_1, f.Von_1});
  f.Von_1->click();
  an({f.Einfuegen, f.Ueb_1, f.Bis_1});
  // "Bis" two lines higher: the block runs from there to the "Von" line.
  for (int i = 0; i < 2; ++i) f.Logik().Taste(Editortaste::Hoch);
  f.Bis_1->click();
  an({f.Verschieben_1, f.Loeschen_1, f.Kopieren_1, f.Ueb_1, f.Drucken_1, f.Aus_1});
  // "Von" was set at 7 and "Bis" at 5, yet the block is stored as 5 .. 7, lowest first.
  EXPECT_EQ(Block_Von, 5);
  EXPECT_EQ(Block_Bis, 7);
  EXPECT_TRUE(Rot(f.Edit8, QPalette::Text));
  EXPECT_TRUE(Rot(f.Text[7], QPalette::WindowText));   // line 7
  EXPECT_TRUE(Rot(f.Text[8], QPalette::WindowText));   // line 8
  EXPECT_FALSE(Rot(f.Text[9], QPalette::WindowText));  // line 9
  EXPECT_FALSE(Rot(f.Text[6], QPalette::WindowText));  // line 5

  // Copy behind line 10.
  f.Logik().Editorposition_aktualisieren(4);
  f.Kopieren_1->click();
  an({f.Einfuegen, f.Ueb_1, f.Von_1});
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("K Zeile8"));
  EXPECT_EQ(f.Zeilenanzeige->text(), QStringLiteral("Zeile =     13"));
  EXPECT_FALSE(Rot(f.Edit8, QPalette::Text));
  int64_t n = 0;
  ASSERT_EQ(Programmdatei.anzahl(n), 0);
  EXPECT_EQ(n, 15);

  // Mark lines 11 .. 13 and delete them again.
  f.Logik().Editorposition_aktualisieren(-2);
  f.Von_1->click();
  f.Logik().Editorposition_aktualisieren(2);
  f.Bis_1->click();
  // Deleting the three marked lines brings the count back from 15 to 12.
  f.Loeschen_1->click();
  ASSERT_EQ(Programmdatei.anzahl(n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("K Zeile10"));
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Block_Qt, Druck_von_63_und_64_Zeilen_ins_PDF) {
  for (int zeilen : {63, 64}) {
    SCOPED_TRACE(zeilen);
    QFile::remove(pdf);
    // Resets the globals so the marks and position of the previous pass don't carry over.
    Globale_zuruecksetzen();
    Oeffnen(Nummeriert(zeilen + 1, "K Zeile"));
    Auf_pdf_drucken();
    qt::TForm2 f(nullptr, programm);
    f.show();
    // Lines 2 .. zeilen + 1; meanwhile only the progress window takes input.
    f.Logik().Editorposition_aktualisieren(1);
    f.Von_1->click();
    f.Logik().Editorposition_aktualisieren(zeilen - 1);
    f.Bis_1->click();
    int gepumpt = 0;
    // Called once for each printed line, so the call count must equal the block length.
    sp.bei_jedem_pumpenaufruf = [&] {
      ++gepumpt;
      EXPECT_NE(f.Fortschritt(), nullptr);
      if (f.Fortschritt()) {
        EXPECT_TRUE(f.Fortschritt()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), f.Fortschritt());
      }
    };
    f.Drucken_1->click();
    sp.bei_jedem_pumpenaufruf = nullptr;
    EXPECT_EQ(gepumpt, zeilen);
    EXPECT_EQ(f.Fortschritt(), nullptr);
    EXPECT_TRUE(sp.meldungen.empty());
    // After a finished print the marks are cleared.
    EXPECT_EQ(Block_Von, -100);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString info = Ausgabe("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(zeilen == 63 ? 1 : 2))))
        << info.toStdString();
    const QStringList seite1 =
        Ausgabe("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"}).split('\n');
    // Only lines holding a non-blank character, so the padding that -layout adds is not counted.
    const QStringList belegt = seite1.filter(QRegularExpression("\\S"));
    ASSERT_GE(belegt.size(), 2);
    EXPECT_EQ(belegt.first().trimmed(), QStringLiteral("K Zeile2"));
    EXPECT_EQ(belegt.last().trimmed(), QStringLiteral("K Zeile64"));
    EXPECT_EQ(belegt.size(), 63);
    // Three empty lines on top: the first block line is the fourth line.
    const QString box = Ausgabe("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // Reads the left edge and bottom of the first word "K" on page 1 from the -bbox output.
    const auto wort = QRegularExpression(
                          "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" "
                          "yMax=\"([0-9.]+)\">K<")
                          .match(box);
    ASSERT_TRUE(wort.hasMatch()) << box.toStdString();
    const QRectF bereich = qt::Aktueller_drucker().pageRect(QPrinter::Point);
    // 10 pt Liberation Mono: 6 pt a column, 11.33 pt a line.
    EXPECT_NEAR(wort.captured(1).toDouble(), bereich.left() + 5 * 6.0, 2);
    // Three empty lines and then one line's baseline: 3 × 11.33 + 8.33 + 3 ≈ 45.3 pt below the
    // printable area's top, allowing 3 pt either way.
    EXPECT_NEAR(wort.captured(2).toDouble(), bereich.top() + 3 * 11.33 + 10 * 0.833 + 10 * 0.3, 3);
    if (zeilen == 64) {
      const QStringList seite2 = Ausgabe("pdftotext", {"-f", "2", "-l", "2", pdf, "-"})
                                     .split('\n')
                                     .filter(QRegularExpression("\\S"));
      ASSERT_EQ(seite2.size(), 1);
      EXPECT_EQ(seite2[0].trimmed(), QStringLiteral("K Zeile65"));
    }
  }
}

TEST_F(Block_Qt, Abbruch_bei_Zeile_10_druckt_nichts) {
  Oeffnen(Nummeriert(40, "K Zeile"));
  Auf_pdf_drucken();
  qt::TForm2 f(nullptr, programm);
  f.show();
  f.Von_1->click();
  // The block runs from the first line to the last, so all 40 lines would print.
  f.Logik().Ende();
  f.Bis_1->click();
  // On the tenth pump call the progress window's cancel button is pressed while printing is still
  // going on.
  sp.Bei_Pumpenaufruf(10, [&] {
    ASSERT_NE(f.Fortschritt(), nullptr);
    f.Fortschritt()->Button1->click();
  });
  f.Drucken_1->click();
  // Printing stops at the call where it was cancelled, with no further pumping.
  EXPECT_EQ(sp.pumpenaufrufe, 10u);
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Druckvorgang wurde abgebrochen");
  EXPECT_EQ(sp.piepse, 1);
  // No PDF file is left behind after a cancelled print.
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(f.Fortschritt(), nullptr);
  EXPECT_EQ(Block_Von, -100);
  EXPECT_TRUE(f.Von_1->isEnabled());
}

TEST_F(Block_Qt, Drucker_ohne_Ausgabedatei_meldet_sich) {
  Oeffnen(Nummeriert(3, "K Zeile"));
  Auf_pdf_drucken();
  // The Qt printer stays installed but has no file to write to.
  qt::Aktueller_drucker().setOutputFileName(QString());
  qt::TForm2 f(nullptr, programm);
  f.Von_1->click();
  f.Bis_1->click();
  f.Drucken_1->click();
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(f.Fortschritt(), nullptr);
  // Nothing was printed: the block is still there to print.
  EXPECT_TRUE(f.Drucken_1->isEnabled());
}

}  // namespace
