#include "core/design/file_dialogs.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <QPointer>

#include <array>
#include <memory>

#include "core/design/palette.h"
#include "core/design/snack_bar.h"
#include "core/design/texts.h"
#include "core/di/service_locator.h"

namespace qiro::design {

namespace file_dialogs_detail {

// The roles of the palette Qt's controls draw with, as Theme.qtWindow names them.
constexpr std::array<const char*, 19> kPaletteRoles{
    "window",     "windowText",      "base",  "alternateBase", "text",     "button",          "buttonText",
    "brightText", "highlight",       "highlightedText", "light", "midlight", "mid",            "dark",
    "shadow",     "placeholderText", "link",  "toolTipBase",   "toolTipText"};

// Qt's own dialog windows: the QML popups it builds for its dialogs (of a
// QML type made from QQuickFileDialogImpl and the like).
bool isQtDialogWindow(const QObject* object) {
  if (!object->inherits("QQuickPopup")) return false;
  for (const QMetaObject* type = object->metaObject(); type; type = type->superClass()) {
    if (QByteArray(type->className()).endsWith("DialogImpl")) return true;
  }
  return false;
}

// Qt's dialog windows made for `dialog` (before its first opening they are
// its children; once shown, the window's) take the theme's colours.
void themeQtWindows(QQmlEngine* engine, QObject* colours, QObject* dialog, QQuickItem* from) {
  QList<QObject*> found = dialog->findChildren<QObject*>();
  QWindow* window = dialog->property("parentWindow").value<QWindow*>();
  if (!window && from) window = from->window();
  if (window) found += window->findChildren<QObject*>(Qt::FindDirectChildrenOnly);
  for (QObject* object : found) {
    if (!isQtDialogWindow(object)) continue;
    for (const char* role : kPaletteRoles) {
      QQmlProperty(object, QStringLiteral("palette.") + QLatin1String(role), engine).write(colours->property(role));
    }
  }
}

}  // namespace file_dialogs_detail

void FileDialogs::setImplementation(const QUrl& url) {
  if (implementation_ == url) return;
  implementation_ = url;
  emit implementationChanged();
}

std::pair<bool, QString> FileDialogs::loads(QQmlEngine* engine) {
  const auto key = std::make_pair(engine, implementation_);
  if (auto found = checked_.find(key); found != checked_.end()) return found->second;
  // Compiling resolves every import; nothing is instantiated.
  QQmlComponent component(engine, implementation_, QQmlComponent::PreferSynchronous);
  std::pair<bool, QString> result{!component.isError() && component.isReady(), component.errorString()};
  checked_.emplace(key, result);
  return result;
}

QObject* FileDialogs::qtWindowColours(QQmlEngine* engine) {
  QPointer<QObject>& colours = qtWindowColours_[engine];
  if (colours) return colours;
  QQmlComponent component(engine);
  component.setData("import QtQml\nimport Qiro.Design\nQtObject { readonly property QtObject colours: Theme.qtWindow }",
                    QUrl(QStringLiteral("qrc:/Qiro/Design/QtWindowColours.qml")));
  std::unique_ptr<QObject> reader(component.create());
  QObject* found = reader ? reader->property("colours").value<QObject*>() : nullptr;
  if (!found) {
    qWarning().noquote() << "[FileDialogs] the theme's colours cannot be read:" << component.errorString().trimmed();
    return nullptr;
  }
  colours = found;
  return found;
}

bool FileDialogs::open(QObject* dialog, QQuickItem* from) {
  QQmlEngine* engine = dialog ? qmlEngine(dialog) : nullptr;
  if (!engine && from) engine = qmlEngine(from);
  if (dialog && engine) {
    const auto [ok, why] = loads(engine);
    if (ok) {
      // Qt's own texts in its window follow a change of language made since
      // it was built, and its colours the theme.
      engine->retranslate();
      const bool opened = QMetaObject::invokeMethod(dialog, "open");
      if (QObject* colours = qtWindowColours(engine)) file_dialogs_detail::themeQtWindows(engine, colours, dialog, from);
      return opened;
    }
    qWarning().noquote() << "[FileDialogs] the file window cannot be built:" << why.trimmed();
  } else {
    qWarning() << "[FileDialogs] no dialog or no QML engine to open it in";
  }
  const Texts* texts = locate<Texts>();
  const Language language = texts && texts->language() == QStringLiteral("fr") ? Language::french : Language::english;
  SnackBar::show(from, designText("fileWindowFailed", language), QColor::fromRgba(palette::error));
  return false;
}

}  // namespace qiro::design
