// Test entry point: a GUI application on the offscreen platform, so that
// event loops, timers, coroutines and Qt Quick all work without a display,
// writing into a data folder of its own.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/test_data_home.h"

int main(int argc, char** argv) {
  qiro::test::useOwnDataHome();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
