/*
 * Checks the conversion between byte strings and QString as code page 1252 at its edges: every one
 * of the 256 bytes survives a round trip, 0x80 becomes the euro sign, characters outside the code
 * page come back as '?', and the clipboard service converts the same way in both directions.
 */
#include <gtest/gtest.h>

#include <QClipboard>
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
