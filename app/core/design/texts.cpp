/*
 * Serves the design system's fixed table of texts to C++ and QML in the current language.
 * setLanguage emits languageChanged only on a real change, and as that signal also covers current,
 * bindings then read a newly built map. create hands QML the located instance when there is one.
 */
#include "core/design/texts.h"

#include <QJSEngine>

#include <type_traits>

#include "core/di/service_locator.h"

namespace qiro::design {

static_assert(!std::is_default_constructible_v<Texts>, "QML must take the instance from create()");

QString designText(std::string_view key, Language language) {
  for (const DesignText& row : kDesignTexts) {
    // The scan is linear and stops at the first match, so a duplicate key further down would never
    // be read.
    if (row.key == key) return QString::fromUtf8(inLanguage(language, row.text.english, row.text.french));
  }
  return {};
}

Texts::Texts(QObject* parent) : QObject(parent), language_(deviceLanguage()) {}

QString Texts::language() const { return language_ == Language::french ? QStringLiteral("fr") : QStringLiteral("en"); }

void Texts::setLanguage(const QString& code) {
  const Language next = code.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? Language::french : Language::english;
  if (next == language_) return;
  language_ = next;
  emit languageChanged();
}

QVariantMap Texts::current() const {
  QVariantMap map;
  for (const DesignText& row : kDesignTexts) {
    map.insert(QString::fromUtf8(row.key), designText(row.key, language_));
  }
  return map;
}

}  // namespace qiro::design

namespace qiro::design {

Texts* Texts::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<Texts>()) {
    // Without this the engine would take ownership of the singleton and could delete an object
    // that C++ still uses.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new Texts(nullptr);
}

}  // namespace qiro::design
