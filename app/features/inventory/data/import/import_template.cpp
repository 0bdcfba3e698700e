#include "features/inventory/data/import/import_template.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "core/utils/data_folder.h"

namespace qiro {

Result<std::filesystem::path> processPrivateFolder() {
  // QTemporaryDir makes the folder with owner-only rights under a fresh
  // random name in the application's data folder, and removes it with its
  // content at exit (what a crash leaves is cleared at the next start).
  static QTemporaryDir folder(QString::fromStdString(temporaryFilesFolder().string()) + QStringLiteral("/qiro-XXXXXX"));
  if (!folder.isValid()) return fail(ErrorKind::Unavailable, folder.errorString().toStdString());
  return std::filesystem::path(folder.path().toStdString());
}

Result<std::filesystem::path> ProductImportTemplate::writePrivateCopy() {
  auto folder = processPrivateFolder();
  if (!folder) return fail(folder.error());
  const std::filesystem::path path = *folder / kFileName;
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(kContents.data(), static_cast<qint64>(kContents.size())) != static_cast<qint64>(kContents.size()) ||
      !file.commit()) {
    return fail(ErrorKind::Permanent, "the template could not be written: " + file.errorString().toStdString());
  }
  return path;
}

}  // namespace qiro
