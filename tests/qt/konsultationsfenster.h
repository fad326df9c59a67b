#pragma once
// Fixture of the consultation window's tests: the user module, a scripted
// platform, no trace-window opener left behind; the window shown and waited
// for, and its controls found by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>

#include "consultation/qt/tform6.h"
#include "platform/skript/skript.h"
#include "store/globale.h"

namespace orvek::test {

// The consultation window that waits for an answer (shown, not aborted);
// nullptr while there is none.
inline qt::TForm6* Offenes_Konsultationsfenster() {
  qt::TForm6* f = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<qt::TForm6*>(w); t && t->isVisible() && !t->modell().Abbruch) f = t;
  return f;
}

class Konsultationsfenster_Test : public ::testing::Test {
 protected:
  void SetUp() override { Modulart = 0; }
  void TearDown() override {
    Modulart = 0;
    qt::Datenbasis_oeffner_setzen(nullptr);
  }
  // Shows the window and waits until it is the active window.
  static void Zeigen(qt::TForm6& f) {
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  }
  // The control of that name and type (a failure when there is none).
  template <class W>
  static W* Kind(qt::TForm6& f, const char* name) {
    W* w = f.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  skript::Skriptplattform plattform;
};

}  // namespace orvek::test
