#include "theme_groups.h"

#include <QQmlEngine>

#include "core/design/qml_file_object.h"

namespace qiro::design {

ThemeGroups::ThemeGroups(QObject* parent) : QObject(parent) {}

QObject* ThemeGroups::group(const char* file) {
  const QString name = QString::fromLatin1(file);
  if (const auto made = groups_.find(name); made != groups_.end()) return made->second;
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return nullptr;
  QObject* object = buildDesignFile(engine, name);
  if (object) {
    // Kept with the theme, for as long as it lives.
    object->setParent(this);
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
  }
  // A file that fails fails once: later reads answer null without trying again.
  groups_.emplace(name, object);
  return object;
}

}  // namespace qiro::design
