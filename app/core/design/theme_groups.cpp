#include "theme_groups.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <string>

#include "core/utils/log.h"

namespace qiro::design {

ThemeGroups::ThemeGroups(QObject* parent) : QObject(parent) {}

QObject* ThemeGroups::group(const char* file) {
  const QString name = QString::fromLatin1(file);
  if (const auto made = groups_.find(name); made != groups_.end()) return made->second;
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return nullptr;
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Qiro/Design/") + name + QStringLiteral(".qml")),
                          QQmlComponent::PreferSynchronous);
  QObject* object = component.create();
  if (!object) {
    logLine("design", "Theme group " + name.toStdString() + " could not be built: " +
                          component.errorString().toStdString());
  } else {
    // Kept with the theme, for as long as it lives.
    object->setParent(this);
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
  }
  // A file that fails fails once: later reads answer null without trying again.
  groups_.emplace(name, object);
  return object;
}

}  // namespace qiro::design
