#pragma once
// Who answers the import screen's two file dialogs. Normally the platform's
// dialogs do: the screen opens them and hands their answer to its state. A
// harness that drives the real window cannot click through a platform
// dialog, so it may set the answer beforehand: `nextFile` is taken (and
// cleared) by the next "Choose file" instead of opening the picker,
// `nextSaveTarget` by the next "Download template" instead of opening the
// save dialog. One object for the process; views reach it as the QML
// singleton `ImportFileSeam` of Qiro.Inventory.
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro::inventory {

class ImportFileSeam : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QUrl nextFile READ nextFile WRITE setNextFile NOTIFY changed)
  Q_PROPERTY(QUrl nextSaveTarget READ nextSaveTarget WRITE setNextSaveTarget NOTIFY changed)

 public:
  static ImportFileSeam& instance();
  static ImportFileSeam* create(QQmlEngine* engine, QJSEngine* js);

  QUrl nextFile() const { return nextFile_; }
  void setNextFile(const QUrl& url);
  QUrl nextSaveTarget() const { return nextSaveTarget_; }
  void setNextSaveTarget(const QUrl& url);

  // The preset answer, cleared; an empty URL when none is set.
  QUrl takeNextFile();
  QUrl takeNextSaveTarget();

 signals:
  void changed();

 private:
  ImportFileSeam() = default;
  QUrl nextFile_;
  QUrl nextSaveTarget_;
};

}  // namespace qiro::inventory
