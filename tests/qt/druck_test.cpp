// The print task on the Qt printer, printing to PDF and read back with
// poppler-utils.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "../interpreter/lauf_hilfe.h"
#include "interpreter/qt/laufenster.h"
#include "platform/qt/drucker.h"
#include "store/druckpuffer.h"

namespace orvek::test {
namespace {

// The Qt printer, noting the run window's notice when a job begins.
class Beobachteter_drucker : public plattform::Drucker {
 public:
  std::function<void()> beim_beginn;
  int begonnen = 0;
  std::unique_ptr<plattform::Druckauftrag> Auftrag_beginnen(const std::string& titel) override {
    ++begonnen;
    if (beim_beginn) beim_beginn();
    return echt_.Auftrag_beginnen(titel);
  }

 private:
  qt::Qtdrucker echt_;
};

QString Ausgabe(const QString& programm, const QStringList& argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(30000)) return QStringLiteral("(no answer)");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The bounding box of the pixels that pass the test, in pixels.
QRect Flaeche(const QImage& bild, const std::function<bool(QColor)>& passt) {
  QRect r;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      if (passt(bild.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
  return r;
}

class Druck_Qt : public Lauf_Test {
 protected:
  void SetUp() override {
    Lauf_Test::SetUp();
    ASSERT_TRUE(ordner.isValid());
    pdf = ordner.filePath("druck.pdf");
    QPrinter& p = qt::Aktueller_drucker();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    alt = plattform::dienste().drucker;
    plattform::dienste().drucker = &drucker;
  }
  void TearDown() override {
    plattform::dienste().drucker = alt;
    qt::Aktueller_drucker().setOutputFileName(QString());
    Lauf_Test::TearDown();
  }
  // Runs the knowledge base in the run window, as the program does.
  void Im_Laufenster(const std::vector<std::string>& quelle) {
    Quelle(quelle);
    Folgedatei = ordner.filePath("DRUCK.WBP").toStdString();
    qt::Laufenster fenster(nullptr);
    fenster.bildschirm_zeigen = [] { Taste = 13; };
    laufenster = &fenster;
    drucker.beim_beginn = [&] { hinweis_beim_beginn = fenster.Label1->text(); };
    fenster.Ausfuehren();
    hinweis_danach = fenster.Label1->text();
    laufenster = nullptr;
  }

  QTemporaryDir ordner;
  QString pdf;
  Beobachteter_drucker drucker;
  plattform::Drucker* alt = nullptr;
  qt::Laufenster* laufenster = nullptr;
  QString hinweis_beim_beginn, hinweis_danach;
};

std::vector<std::string> Druckbasis(const std::vector<std::string>& druckzeilen) {
  std::vector<std::string> q = {"Z ZIEL",
                                "F START (99) . ja",
                                "F ROT (99) . rot.jpg",
                                "F BLAU (99) . blau.bmp",
                                "F KAPUTT (99) . kaputt.jpg",
                                "R ZIEL . fertig",
                                "U START (99) . ja",
                                "C ZIEL . fertig"};
  q.insert(q.end(), druckzeilen.begin(), druckzeilen.end());
  q.push_back("K");
  return q;
}

TEST_F(Druck_Qt, PrintsPagesTextAndPicturesIntoAPdf) {
  QImage rot(200, 100, QImage::Format_RGB32);
  rot.fill(Qt::red);
  ASSERT_TRUE(rot.save(ordner.filePath("rot.jpg"), "JPG", 95));
  QImage blau(50, 50, QImage::Format_RGB32);
  blau.fill(Qt::blue);
  ASSERT_TRUE(blau.save(ordner.filePath("blau.bmp"), "BMP"));
  QFile kaputt(ordner.filePath("kaputt.jpg"));
  ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
  kaputt.write("\xFF\xD8\xFF kein Bild");
  kaputt.close();

  std::vector<std::string> zeilen = {"T Z1", "G KAPUTT (10.010) (10.010)",
                                     // 5 cm across, 3 cm down, 4 cm wide, 2 cm high.
                                     "G ROT (50.030) (40.020)", "G BLAU (100.100) (20.020)",
                                     "T Tab\there"};
  for (int i = 3; i <= 64; ++i) zeilen.push_back("T Z" + std::to_string(i));
  zeilen.push_back("T <DRUCKEN>");
  Im_Laufenster(Druckbasis(zeilen));

  EXPECT_TRUE(pf->meldungen.empty()) << pf->meldungen[0].text;
  EXPECT_EQ(hinweis_beim_beginn, QStringLiteral("   Druckausgabe"));
  EXPECT_EQ(hinweis_danach, QStringLiteral("Bearbeitung l\u00E4uft !"));
  ASSERT_TRUE(QFileInfo::exists(pdf));

  EXPECT_TRUE(Ausgabe("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")))
      << Ausgabe("pdfinfo", {pdf}).toStdString();
  const QStringList seite2 =
      Ausgabe("pdftotext", {"-f", "2", "-l", "2", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(seite2.isEmpty());
  EXPECT_EQ(seite2[0].trimmed(), "Z64");
  const QString seite1 = Ausgabe("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
  EXPECT_TRUE(seite1.contains("Tab here")) << seite1.toStdString();
  EXPECT_TRUE(seite1.contains("Z63")) << seite1.toStdString();

  EXPECT_TRUE(Ausgabe("pdffonts", {pdf}).contains("LiberationMono"))
      << Ausgabe("pdffonts", {pdf}).toStdString();

  // The printable area's top left corner on the sheet, in millimetres.
  const QRectF bereich = qt::Aktueller_drucker().pageRect(QPrinter::Millimeter);
  // The first text line sits below 4 empty lines, 5 columns in: 10 pt
  // Liberation Mono advances 6 pt a column and 11.33 pt a line.
  const QString box = Ausgabe("pdftotext", {"-bbox", "-f", "2", "-l", "2", pdf, "-"});
  const QRegularExpression wort(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Z64<");
  const auto treffer = wort.match(box);
  ASSERT_TRUE(treffer.hasMatch()) << box.toStdString();
  constexpr double mm_je_punkt = 25.4 / 72;
  EXPECT_NEAR(treffer.captured(1).toDouble() * mm_je_punkt, bereich.left() + 30 * mm_je_punkt, 1);
  EXPECT_NEAR(treffer.captured(3).toDouble() * mm_je_punkt,
              bereich.top() + (4 * 11.33 + 10 * 0.833 + 10 * 0.3) * mm_je_punkt, 1);

  // Two pictures; the unreadable one was left out.
  const QStringList bilder = Ausgabe("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(bilder.size(), 4) << bilder.join('\n').toStdString();

  // Page 1 at 10 pixels per millimetre: the pictures' places and sizes.
  const QString png = ordner.filePath("seite");
  Ausgabe("pdftoppm", {"-f", "1", "-l", "1", "-r", "254", "-png", "-singlefile", pdf, png});
  const QImage seite(png + ".png");
  ASSERT_FALSE(seite.isNull());
  const QRect r =
      Flaeche(seite, [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
  EXPECT_NEAR(r.left() / 10.0, bereich.left() + 50, 1);
  EXPECT_NEAR(r.top() / 10.0, bereich.top() + 30, 1);
  EXPECT_NEAR(r.width() / 10.0, 40, 1);
  EXPECT_NEAR(r.height() / 10.0, 20, 1);
  const QRect b =
      Flaeche(seite, [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; });
  EXPECT_NEAR(b.left() / 10.0, bereich.left() + 100, 1);
  EXPECT_NEAR(b.top() / 10.0, bereich.top() + 100, 1);
  EXPECT_NEAR(b.width() / 10.0, 20, 1);
  EXPECT_NEAR(b.height() / 10.0, 20, 1);
}

TEST_F(Druck_Qt, AbortedJobLeavesNoFile) {
  // The run window's button, pressed before the second line.
  pf->Bei_Pumpenaufruf(3, [this] { laufenster->Button1->click(); });
  Im_Laufenster(Druckbasis({"T a", "T b", "T c", "T <DRUCKEN>"}));
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, "Der Druckauftrag wurde unterbrochen");
  EXPECT_EQ(drucker.begonnen, 1);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(hinweis_danach, QStringLiteral("Bearbeitung l\u00E4uft !"));
}

TEST_F(Druck_Qt, PrinterThatCannotStartIsReported) {
  struct Fall {
    const char* name;
    QString datei;
  } faelle[] = {
      {"PDF without a file name", QString()},
      {"PDF in a missing folder", QStringLiteral("/nicht/vorhanden/druck.pdf")},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    qt::Aktueller_drucker().setOutputFileName(f.datei);
    Im_Laufenster(Druckbasis({"T a", "T <DRUCKEN>", "T b"}));
    ASSERT_EQ(pf->meldungen.size(), 1u);
    EXPECT_EQ(pf->meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
    EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung");
    EXPECT_EQ(pf->meldungen[0].flags, plattform::Warnbox);
    // The buffer was emptied and the task went on collecting.
    EXPECT_EQ(Druckzeilen, 0);
    EXPECT_FALSE(QFileInfo::exists(f.datei));
  }
}

}  // namespace
}  // namespace orvek::test
