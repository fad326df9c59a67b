#include <gtest/gtest.h>

#include "platform/qt/qtext.h"

using namespace orvek;

TEST(QtText, Codepage_1252_an_der_Grenze) {
  std::string alle;
  for (int b = 0; b < 256; ++b) alle += static_cast<char>(b);
  EXPECT_EQ(qt::aus_qstring(qt::zu_qstring(alle)), alle);
  EXPECT_EQ(qt::zu_qstring("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(qt::zu_qstring("Gr\xFC\xDF" "e \xAB\xBB"), QString::fromUtf8("Grüße «»"));
  EXPECT_EQ(qt::aus_qstring(QString::fromUtf8("∞😀")), "??");
}
