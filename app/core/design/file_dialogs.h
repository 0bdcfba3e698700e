#pragma once
// Opening a file dialog (QtQuick.Dialogs' FileDialog) without risking the
// application. Where the platform offers no dialog of its own, Qt builds its
// window from a QML file of its own, whose imports (Qt.labs.folderlistmodel
// among them) come from separate packages; when one is missing Qt dereferences
// the dialog it failed to build. `FileDialogs.open(dialog, from)` compiles
// that QML file first (once per engine and file) and opens the dialog only
// when it loads; otherwise it shows "The file window could not be opened."
// (in the user's language) in the snack bar above `from`, logs why, leaves
// the screen as it was and answers false. Qt's own window is opened in the
// theme's colours (Theme.qtWindow) with its texts in the language of the
// moment (see QtTranslations). A save dialog starts in the user's documents
// folder (else downloads) with the suggested file's name, and its button
// says "Save" unless the view named it; an open dialog starts in the home
// folder unless the view gave it one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <utility>

class QQuickItem;
class QQmlEngine;

namespace qiro::design {

class FileDialogs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The QML file Qt builds its own file window from. Tests point it at a
  // file that cannot load.
  Q_PROPERTY(QUrl implementation READ implementation WRITE setImplementation NOTIFY implementationChanged)

 public:
  static constexpr const char* kQtImplementation = "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml";

  using QObject::QObject;

  QUrl implementation() const { return implementation_; }
  void setImplementation(const QUrl& url);

  Q_INVOKABLE bool open(QObject* dialog, QQuickItem* from);

 signals:
  void implementationChanged();

 private:
  // Whether `implementation_` compiles in `engine`; the reason when not.
  std::pair<bool, QString> loads(QQmlEngine* engine);
  // Theme.qtWindow of `engine` (the design module's singleton, which lives
  // as long as the engine); nullptr when it cannot be read.
  QObject* qtWindowColours(QQmlEngine* engine);

  QUrl implementation_{QString::fromLatin1(kQtImplementation)};
  std::map<std::pair<QQmlEngine*, QUrl>, std::pair<bool, QString>> checked_;
  std::map<QQmlEngine*, QPointer<QObject>> qtWindowColours_;
};

}  // namespace qiro::design
