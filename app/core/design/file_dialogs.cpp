#include "core/design/file_dialogs.h"

#include <QDebug>
#include <QDir>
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
#include "core/utils/data_folder.h"

namespace qiro::design {

namespace file_dialogs_detail {

// The roles of the palette Qt's controls draw with, as Theme.qtWindow names them.
constexpr std::array<const char*, 19> kPaletteRoles{
    "window",     "windowText",      "base",  "alternateBase", "text",     "button",          "buttonText",
    "brightText", "highlight",       "highlightedText", "light", "midlight", "mid",            "dark",
    "shadow",     "placeholderText", "link",  "toolTipBase",   "toolTipText"};

// QtQuick.Dialogs' FileDialog.SaveFile.
constexpr int kSaveFile = 2;

// Qt's own dialog windows: the QML popups it builds for its dialogs (of a
// QML type made from QQuickFileDialogImpl and the like).
bool isQtDialogWindow(const QObject* object) {
  if (!object->inherits("QQuickPopup")) return false;
  for (const QMetaObject* type = object->metaObject(); type; type = type->superClass()) {
    if (QByteArray(type->className()).endsWith("DialogImpl")) return true;
  }
  return false;
}

void writePalette(QQmlEngine* engine, QObject* colours, QObject* target) {
  for (const char* role : kPaletteRoles) {
    QQmlProperty(target, QStringLiteral("palette.") + QLatin1String(role), engine).write(colours->property(role));
  }
}

// The labels below `item` that hang from plain items only: a change of the
// window's palette does not pass through plain items to them (they keep the
// colours of the window's first opening), so they are given it directly.
void paletteToLabelsBelow(QQmlEngine* engine, QObject* colours, QQuickItem* item) {
  if (!item) return;
  for (QQuickItem* child : item->childItems()) {
    if (child->inherits("QQuickLabel")) {
      writePalette(engine, colours, child);
    } else if (!child->inherits("QQuickControl")) {
      paletteToLabelsBelow(engine, colours, child);
    }
  }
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
    writePalette(engine, colours, object);
    for (const char* part : {"header", "footer"}) {
      QQuickItem* item = object->property(part).value<QQuickItem*>();
      if (item && !item->inherits("QQuickControl")) paletteToLabelsBelow(engine, colours, item);
    }
    for (QObject* part : object->findChildren<QObject*>()) {
      if (part->inherits("QQuickFolderBreadcrumbBar")) {
        if (QObject* background = part->property("background").value<QObject*>()) {
          background->setProperty("color", colours->property("pathBar"));
        }
      } else if (part->objectName() == QLatin1String("fileDialogListView")) {
        QQmlProperty(part, QStringLiteral("palette.highlight"), engine).write(colours->property("selectedRow"));
        QQmlProperty(part, QStringLiteral("palette.highlightedText"), engine).write(colours->property("selectedRowText"));
      }
    }
  }
}

// Where the dialog starts. A save dialog: in the user's documents (else
// downloads) folder, with the suggested file's name (wherever the file was
// made), and a button that says it saves. An open dialog: in the home folder
// unless it was given one (Qt's default is the process's working folder).
void placeDialog(QObject* dialog, Language language) {
  if (dialog->property("fileMode").toInt() == kSaveFile) {
    const QString folder = QString::fromStdString(userSaveFolder().string());
    const QString name = dialog->property("selectedFile").toUrl().fileName();
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    if (!name.isEmpty()) dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(name)));
    const QString label = dialog->property("acceptLabel").toString();
    if (label.isEmpty() || label == designText("fileWindowSave", Language::english) ||
        label == designText("fileWindowSave", Language::french)) {
      dialog->setProperty("acceptLabel", designText("fileWindowSave", language));
    }
    return;
  }
  const QUrl current = dialog->property("currentFolder").toUrl();
  if (current.isEmpty() || current == QUrl::fromLocalFile(QDir::currentPath())) {
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(QDir::homePath()));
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
  const Texts* texts = locate<Texts>();
  const Language language = texts && texts->language() == QStringLiteral("fr") ? Language::french : Language::english;
  QQmlEngine* engine = dialog ? qmlEngine(dialog) : nullptr;
  if (!engine && from) engine = qmlEngine(from);
  if (dialog && engine) {
    const auto [ok, why] = loads(engine);
    if (ok) {
      // Qt's own texts in its window follow a change of language made since
      // it was built, and its colours the theme.
      engine->retranslate();
      file_dialogs_detail::placeDialog(dialog, language);
      const bool opened = QMetaObject::invokeMethod(dialog, "open");
      if (QObject* colours = qtWindowColours(engine)) file_dialogs_detail::themeQtWindows(engine, colours, dialog, from);
      return opened;
    }
    qWarning().noquote() << "[FileDialogs] the file window cannot be built:" << why.trimmed();
  } else {
    qWarning() << "[FileDialogs] no dialog or no QML engine to open it in";
  }
  SnackBar::show(from,
                 SnackText::inEach(designText("fileWindowFailed", Language::english),
                                   designText("fileWindowFailed", Language::french)),
                 QColor::fromRgba(palette::error));
  return false;
}

}  // namespace qiro::design
