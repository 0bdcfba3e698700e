#include "features/inventory/data/photos/photo_files.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <system_error>

#include "core/utils/clock.h"

namespace qiro::photo_files {
namespace photo_files_detail {

std::atomic<int> copiesWritten{0};

QString qtPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace photo_files_detail

std::filesystem::path cacheFolder() {
  return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) /
         "photos";
}

Result<std::filesystem::path> writeJpegCopy(const std::filesystem::path& source, const std::filesystem::path& folder) {
  using namespace photo_files_detail;
  QImageReader reader(qtPath(source));
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) {
    return fail(ErrorKind::InvalidInput, "not a readable picture: " + reader.errorString().toStdString());
  }
  if (image.width() > kMaxSide || image.height() > kMaxSide) {
    image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail(ErrorKind::Permanent, "cannot create the photo folder: " + made.message());
  const std::filesystem::path target =
      folder / ("photo_" + std::to_string(clock().nowMillis()) + "_" + std::to_string(++copiesWritten) + ".jpg");
  QImageWriter writer(qtPath(target), "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
    return fail(ErrorKind::Permanent, "cannot write the photo copy: " + writer.errorString().toStdString());
  }
  return target;
}

}  // namespace qiro::photo_files
