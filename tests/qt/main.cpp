// The Qt tests share one application object; they run offscreen.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/qt/medien.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  orvek::qt::Medienbackend_festlegen();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
