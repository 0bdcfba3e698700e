// The end-to-end tests' main: a GUI application on the real X server
// ($DISPLAY, the xcb platform), named as the host names the application so
// that it finds the settings the harness writes.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Qiro"));
  app.setOrganizationName(QStringLiteral("Qiro"));
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
