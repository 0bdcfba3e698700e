// The feature themes (the measures, colours and durations of one area's
// screens: DashboardTheme, InventoryTheme, CategoryStyle, ...) are singletons
// of Qiro.Design, declared as such in the module like Theme. The type loader
// reads every singleton a module declares as soon as a document imports the
// module, so all of them were read before the first frame, which uses none.
// Each is therefore also registered here as a singleton made by a factory:
// a registered type goes before the module's declaration of the same name,
// so the type loader leaves the file alone until a view first reads the
// theme, and then the factory builds the same object from the same file.
// The module's declarations stay for the build's QML compiler, which types
// the views' reads of the themes through them.
#include <QByteArray>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

#include <string>

#include "core/design/qml_file_object.h"
#include "core/utils/log.h"

// The module's own registration of its types (generated with the module).
void qml_register_types_Qiro_Design();

namespace qiro::design {
namespace {

constexpr const char* kFeatureThemes[] = {
    "AdvisorTheme",      "AnalyticsTheme",  "CategoryStyle",      "ChangeIouTheme",     "DashboardTheme",
    "DeviceStyle",       "ExportTheme",     "GamificationTheme",  "IntakeTheme",        "InventoryTheme",
    "ProductDetailTheme", "ReceiptLayoutTheme", "StoreSettingsTheme", "SupportTheme",
};

QUrl featureThemeFile(const char* name) {
  return QUrl(QStringLiteral("qrc:/Qiro/Design/") + QString::fromLatin1(name) + QStringLiteral(".qml"));
}

QObject* buildFeatureTheme(QQmlEngine* engine, const char* name) {
  QObject* theme = buildDesignFile(engine, QString::fromLatin1(name));
  // What a component creates is the caller's; handed over as a singleton it
  // is the engine's, deleted with it.
  if (theme) QQmlEngine::setObjectOwnership(theme, QQmlEngine::JavaScriptOwnership);
  return theme;
}

void registerFeatureThemes() {
  // The module's types first: a module that already has types is taken as
  // registered when a document imports it.
  qml_register_types_Qiro_Design();
  for (const char* name : kFeatureThemes) {
    // A file that declares itself a singleton is built only as a registered
    // singleton type: it is one in a module of its own that no view imports.
    qmlRegisterSingletonType(featureThemeFile(name), "Qiro.Design.FeatureThemes", 1, 0, name);
    qmlRegisterSingletonType<QObject>("Qiro.Design", 1, 0, name,
                                      [name](QQmlEngine* engine, QJSEngine*) { return buildFeatureTheme(engine, name); });
  }
}
// When the library is loaded, before any engine reads a view.
Q_CONSTRUCTOR_FUNCTION(registerFeatureThemes)

}  // namespace

QObject* buildDesignFile(QQmlEngine* engine, const QString& name) {
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Qiro/Design/") + name + QStringLiteral(".qml")),
                          QQmlComponent::PreferSynchronous);
  QObject* object = component.create();
  if (!object) {
    logLine("design", name.toStdString() + " could not be built: " + component.errorString().toStdString());
  }
  return object;
}

}  // namespace qiro::design
