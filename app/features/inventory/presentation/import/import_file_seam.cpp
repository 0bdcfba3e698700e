/*
 * Holds one preset URL for each of two dialogs and hands it out once: a take copies the value,
 * then clears it through the setter, which emits changed() only if something was set.
 */
#include "features/inventory/presentation/import/import_file_seam.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace qiro::inventory {

ImportFileSeam& ImportFileSeam::instance() {
  static ImportFileSeam* seam = new ImportFileSeam();  // lives as long as the process
  return *seam;
}

ImportFileSeam* ImportFileSeam::create(QQmlEngine*, QJSEngine*) {
  ImportFileSeam* seam = &instance();
  // The QML engine must not delete this object, since instance() keeps handing it out.
  QJSEngine::setObjectOwnership(seam, QJSEngine::CppOwnership);
  return seam;
}

void ImportFileSeam::setNextFile(const QUrl& url) {
  if (nextFile_ == url) return;
  nextFile_ = url;
  emit changed();
}

void ImportFileSeam::setNextSaveTarget(const QUrl& url) {
  if (nextSaveTarget_ == url) return;
  nextSaveTarget_ = url;
  emit changed();
}

QUrl ImportFileSeam::takeNextFile() {
  QUrl url = nextFile_;
  setNextFile({});
  return url;
}

QUrl ImportFileSeam::takeNextSaveTarget() {
  QUrl url = nextSaveTarget_;
  setNextSaveTarget({});
  return url;
}

}  // namespace qiro::inventory
