// The employees views load in a QML engine without services and report no
// QML warning of their own (a misspelt property, a binding to something
// that does not exist), each sheet included.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

// The generated registrations of the QML modules the views import (linked
// as static libraries, so nothing registers them by itself).
void qml_register_types_Qiro_Employees();
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();
void qml_register_types_Qiro_Router();

namespace qiro::test {
namespace {

std::vector<std::string>* g_employeesViewWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void collectEmployeesViewWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_employeesViewWarnings && type != QtDebugMsg && message.contains(QStringLiteral("qrc:/Qiro/Employees"))) {
    g_employeesViewWarnings->push_back(message.toStdString());
  }
  if (g_previousHandler) g_previousHandler(type, context, message);
}

TEST(EmployeesViewsTest, EveryViewLoadsWithoutWarnings) {
  qml_register_types_Qiro_Employees();
  qml_register_types_Qiro_Bloc();
  qml_register_types_Qiro_Design();
  qml_register_types_Qiro_Router();
  std::vector<std::string> warnings;
  g_employeesViewWarnings = &warnings;
  g_previousHandler = qInstallMessageHandler(collectEmployeesViewWarnings);
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    for (const char* view : {"EmployeesScreen", "EmployeeDetailScreen", "EmployeeActivityScreen"}) {
      SCOPED_TRACE(view);
      QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Employees/%1.qml").arg(view)));
      std::unique_ptr<QObject> screen(component.create());
      ASSERT_TRUE(screen) << component.errorString().toStdString();
      QQuickWindow window;
      window.resize(1280, 720);
      auto* item = qobject_cast<QQuickItem*>(screen.get());
      ASSERT_TRUE(item);
      item->setParentItem(window.contentItem());
      item->setSize(QSizeF(1280, 720));
      drainEvents();
      if (std::string(view) == "EmployeesScreen") {
        // Its sheets, opened as the screen opens them.
        for (const char* call : {"openInvite()", "openPin(false, \"Nadege\", \"4821\")", "confirmRemove(\"e1\")"}) {
          QQmlExpression open(engine.contextForObject(screen.get()), screen.get(), QString::fromUtf8(call));
          open.evaluate();
          EXPECT_FALSE(open.hasError()) << call << ": " << open.error().toString().toStdString();
          drainEvents();
        }
      }
      item->setParentItem(nullptr);
    }
  }
  qInstallMessageHandler(g_previousHandler);
  g_employeesViewWarnings = nullptr;
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace qiro::test
