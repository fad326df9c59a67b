// Pictures and the Video/Sound command in the consultation window, with the
// scripted platform standing in for the media player.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../consultation/hilfe.h"
#include "consultation/qt/tform6.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "konsultationsfenster.h"
#include "platform/skript/skript.h"
#include "store/zahl.h"

using namespace orvek;
using namespace orvek::test;
using orvek::qt::TForm6;
namespace fs = std::filesystem;

namespace {

class BilderTest : public Konsultationsfenster_Test {
 protected:
  void SetUp() override {
    Konsultationsfenster_Test::SetUp();
    ordner = Neuer_Ordner("orvek_bilder");
  }
  void TearDown() override {
    Konsultationsfenster_Test::TearDown();
    fs::remove_all(ordner);
  }
  // A picture of one colour in the knowledge base's folder.
  void Bild(const std::string& name, QSize groesse, QColor farbe) {
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(farbe);
    ASSERT_TRUE(bild.save(QString::fromStdString((ordner / name).string())));
  }
  void Datei(const std::string& name, const std::string& inhalt) {
    std::ofstream(ordner / name, std::ios::binary) << inhalt;
  }
  void Programm(const std::vector<std::string>& quelle) { Grafikprogramm(ordner, quelle); }
  fs::path ordner;
};

// Lets events run until the condition holds, at most two seconds.
bool Bis(const std::function<bool()>& bedingung) {
  for (int i = 0; i < 200 && !bedingung(); ++i) QTest::qWait(10);
  return bedingung();
}

std::vector<std::string> Wav_befehle(const std::string& datei) {
  return {"open " + datei + " type waveaudio alias Lied", "break Lied on 27", "play Lied wait",
          "close Lied"};
}

}  // namespace

// Pictures at their bounds, above the screen text, below the field
// controls, later slots above earlier ones; slot 1 is Image2.
TEST_F(BilderTest, Bilder_zwischen_Text_und_Feldern) {
  Bild("rot.bmp", QSize(40, 30), Qt::red);
  Bild("blau.jpg", QSize(40, 30), Qt::blue);
  Programm({"G +ROT (10.030) (100.060)", "G +BLAU (50.040) (100.060)"});
  Setzen("+ROT", "rot.bmp");
  Setzen("+BLAU", "BLAU.JPG");
  Schirm("Bilder", {std::string(60, 'x'), "          ]+F]"});
  TForm6 f;
  Zeigen(f);
  auto* rot = Kind<QLabel>(f, "Image2");
  auto* blau = Kind<QLabel>(f, "Image3");
  ASSERT_TRUE(rot && blau);
  EXPECT_TRUE(rot->isVisible());
  EXPECT_EQ(rot->geometry(), QRect(10, 30, 100, 60));
  EXPECT_EQ(blau->geometry(), QRect(50, 40, 100, 60));
  for (int n : {1, 4, 5, 6, 7, 8, 9, 10, 11, 30}) {
    const std::string name = "Image" + std::to_string(n);
    EXPECT_TRUE(Kind<QLabel>(f, name.c_str())->isHidden()) << name;
  }
  QWidget* flaeche = Kind<QWidget>(f, "Flaeche");
  EXPECT_EQ(flaeche->childAt(20, 35), rot);  // above the text of line 1
  EXPECT_EQ(flaeche->childAt(60, 50), blau);
  EXPECT_EQ(flaeche->childAt(80, 50), Kind<QLineEdit>(f, "Edit1"));
  const QImage bild = flaeche->grab().toImage();
  EXPECT_EQ(bild.pixelColor(20, 35), QColor(Qt::red));
  const QColor unten = bild.pixelColor(140, 95);
  EXPECT_LT(unten.red(), 30);
  EXPECT_GT(unten.blue(), 220);
}

TEST_F(BilderTest, Bilder_wachsen_mit_dem_Fenster) {
  Bild("rot.bmp", QSize(4, 3), Qt::red);
  Programm({"G +ROT (10.030) (100.060)"});
  Setzen("+ROT", "rot.bmp");
  Bildschirm::Umfeld u;
  u.bildschirm_breite = 1024;
  u.bildschirm_hoehe = 768;
  TForm6 f(nullptr, u);
  EXPECT_EQ(Kind<QLabel>(f, "Image2")->geometry(), QRect(14, 43, 143, 86));
}

// A picture that cannot be decoded leaves its slot empty and the window is
// built; a large picture is decoded at the size it is shown.
TEST_F(BilderTest, Nicht_lesbare_und_grosse_Bilder) {
  Bild("gross.jpg", QSize(3000, 2000), Qt::green);
  Bild("gut.bmp", QSize(8, 8), Qt::red);
  QImage teil(64, 64, QImage::Format_RGB32);
  teil.fill(Qt::blue);
  teil.save(QString::fromStdString((ordner / "ganz.jpg").string()));
  std::ifstream ganz(ordner / "ganz.jpg", std::ios::binary);
  const std::string jpeg((std::istreambuf_iterator<char>(ganz)), {});
  Datei("halb.jpg", jpeg.substr(0, 40));  // a JPEG header, then nothing
  Datei("kaputt.jpg", "kein Bild");
  Datei("kaputt.bmp", "BM kein Bild");
  Programm({"G +A (0) (100.050)", "G +B (0) (100.050)", "G +C (0) (100.050)", "G +D (0) (100.050)",
            "G +E (0) (0)", "G +F (200.200) (100.050)", "G +F (0) [+RIESIG]"});
  Setzen("+A", "kaputt.jpg");
  Setzen("+B", "halb.jpg");
  Setzen("+C", "kaputt.bmp");
  Setzen("+D", "gut.bmp");
  Setzen("+E", "kaputt.jpg");
  Setzen("+F", "gross.jpg");
  Setzen("[+RIESIG         ]", Zahlenform(99999999.999));
  Schirm("Noch da", {"Text"});
  TForm6 f;
  Zeigen(f);
  for (const char* n : {"Image2", "Image3", "Image4", "Image6"})
    EXPECT_TRUE(Kind<QLabel>(f, n)->isHidden()) << n;
  EXPECT_TRUE(Kind<QLabel>(f, "Image5")->isVisible());
  EXPECT_EQ(Kind<QLabel>(f, "text1")->text().trimmed(), "Text");
  auto* gross = Kind<QLabel>(f, "Image7");
  EXPECT_TRUE(gross->isVisible());
  EXPECT_EQ(gross->pixmap().size(), QSize(100, 50));
  // A control as large as the bounds allow holds at most 2048 pixels a side.
  auto* riesig = Kind<QLabel>(f, "Image8");
  EXPECT_EQ(riesig->size(), QSize(9999, 999));
  EXPECT_EQ(riesig->pixmap().size(), QSize(2048, 999));
  EXPECT_FALSE(f.grab().isNull());
}

// A screen with sound: Video/Sound at the next toolbar place; the sound
// plays when the window opens, on the button, on Ctrl+V (even in an edit
// field) and when the window is active again after the trace window.
TEST_F(BilderTest, VideoSound_Befehl_und_automatischer_Start) {
  Datei("ton.wav", "RIFF");
  Programm({"G +TON (0) (0)"});
  Setzen("+TON", "ton.wav");
  Schirm("Musik", {"]+A]"});
  Modulart = 1;
  int datenbasis = 0;
  qt::Datenbasis_oeffner_setzen([&](QWidget* besitzer) {
    ++datenbasis;
    QDialog spur(besitzer);
    spur.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(50, &spur, &QDialog::accept);
    spur.exec();
  });
  const std::vector<std::string> einmal = Wav_befehle((ordner / "ton.wav").string());
  auto mal = [&](int n) {
    std::vector<std::string> r;
    for (int i = 0; i < n; ++i) r.insert(r.end(), einmal.begin(), einmal.end());
    return r;
  };

  TForm6 f;
  auto* knopf = Kind<QToolButton>(f, "VideoSound_Schalter");
  EXPECT_EQ(knopf->x(), 200);  // after Datenbasis, Weiter, Kopieren, Einfuegen
  EXPECT_TRUE(plattform.medienbefehle.empty());
  Zeigen(f);
  EXPECT_TRUE(Bis([&] { return !plattform.medienbefehle.empty(); }));
  EXPECT_EQ(plattform.medienbefehle, mal(1));

  QTest::mouseClick(knopf, Qt::LeftButton);
  EXPECT_EQ(plattform.medienbefehle, mal(2));

  auto* e = Kind<QLineEdit>(f, "Edit1");
  e->setFocus();
  e->setText("bleibt");
  QGuiApplication::clipboard()->setText("eingefuegt");
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(plattform.medienbefehle, mal(3));
  EXPECT_EQ(e->text(), "bleibt");

  QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(datenbasis, 1);
  // The offscreen platform has no window manager that hands the activation
  // back when the trace window closes.
  EXPECT_FALSE(f.isActiveWindow());
  f.activateWindow();
  EXPECT_TRUE(Bis([&] { return plattform.medienbefehle.size() == mal(4).size(); }));
  QTest::qWait(50);
  EXPECT_EQ(plattform.medienbefehle, mal(4));

  // Back from a message box (the abort question) nothing plays again.
  QMessageBox frage(QMessageBox::Question, "Programm beenden ?", "Bitte w\u00e4hlen Sie aus",
                    QMessageBox::Yes | QMessageBox::No);
  QTimer::singleShot(50, &frage, [&] { frage.done(QMessageBox::No); });
  frage.exec();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  QTest::qWait(50);
  EXPECT_EQ(plattform.medienbefehle, mal(4));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(plattform.meldungen.empty());
}

// Without media lines Video/Sound stays hidden and Ctrl+V pastes.
TEST_F(BilderTest, Ohne_Medien_kein_VideoSound) {
  Bild("rot.bmp", QSize(4, 3), Qt::red);
  Programm({"G +ROT (0) (10.010)"});
  Setzen("+ROT", "rot.bmp");
  TForm6 f;
  Zeigen(f);
  QTest::qWait(20);
  EXPECT_TRUE(Kind<QToolButton>(f, "VideoSound_Schalter")->isHidden());
  EXPECT_FALSE(Kind<QAction>(f, "VideoSound_Menue")->isEnabled());
  EXPECT_TRUE(plattform.medienbefehle.empty());
}
