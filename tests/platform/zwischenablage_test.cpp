/*
 * Checks that the default clipboard keeps text, line breaks and the empty string unchanged within
 * the process, and that a Skriptplattform routes the clipboard to its own field.
 */
#include <gtest/gtest.h>

#include "platform/plattform.h"
#include "platform/skript/skript.h"

using namespace orvek;

TEST(Zwischenablage, Standard_haelt_den_Text_im_Prozess) {
  plattform::Standarddienste();
  plattform::zwischenablage().Text_setzen("Gr\xFC\xDF" "e\r\nZeile 2");
  EXPECT_EQ(plattform::zwischenablage().Text(), "Gr\xFC\xDF" "e\r\nZeile 2");
  plattform::zwischenablage().Text_setzen("");
  EXPECT_EQ(plattform::zwischenablage().Text(), "");
}

TEST(Zwischenablage, Skript_liest_und_schreibt_sein_Feld) {
  // Creating the platform installs it, so zwischenablage() reads and writes p.zwischenablage_text.
  skript::Skriptplattform p;
  p.zwischenablage_text = "vorher";
  EXPECT_EQ(plattform::zwischenablage().Text(), "vorher");
  plattform::zwischenablage().Text_setzen("nachher");
  EXPECT_EQ(p.zwischenablage_text, "nachher");
}
