#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <QGuiApplication>

#include "platform/qt/qtext.h"
#include "platform/qt/qtplattform.h"

using namespace orvek;

TEST(QtText, Codepage_1252_an_der_Grenze) {
  std::string alle;
  for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
  EXPECT_EQ(qt::aus_qstring(qt::zu_qstring(alle)), alle);
  EXPECT_EQ(qt::zu_qstring("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(qt::zu_qstring("Gr\xFC\xDF" "e \xAB\xBB"), QString::fromUtf8("Grüße «»"));
  EXPECT_EQ(qt::aus_qstring(QString::fromUtf8("∞😀")), "??");
}

TEST(QtText, Zwischenablage_als_Codepage_1252) {
  qt::Qtplattform plattform;
  plattform::zwischenablage().Text_setzen("Gr\xFC\xDF" "e \x80");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Grüße €"));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("«Ü»"));
  EXPECT_EQ(plattform::zwischenablage().Text(), "\xAB\xDC\xBB");
}

TEST(QtText, Pumpe_laesst_die_Ereignisschleife_hoechstens_alle_paar_Millisekunden_laufen) {
  qt::Qtplattform plattform;
  // A zero timer that posts itself again counts the turns of the event loop.
  // Its timers end with the context object.
  QObject kontext;
  int runden = 0;
  std::function<void()> zaehlen = [&] {
    ++runden;
    QTimer::singleShot(0, &kontext, zaehlen);
  };
  QTimer::singleShot(0, &kontext, zaehlen);
  QElapsedTimer uhr;
  uhr.start();
  for (int i = 0; i < 200'000; ++i) plattform::nachrichten().Eine_verarbeiten();
  const qint64 ms = uhr.elapsed();
  EXPECT_LE(runden, ms / 5 + 2) << ms << " ms";
  // After a pause the next call runs it at once: an abort is not held back.
  const int vorher = runden;
  QThread::msleep(6);
  plattform::nachrichten().Eine_verarbeiten();
  EXPECT_GT(runden, vorher);
}
