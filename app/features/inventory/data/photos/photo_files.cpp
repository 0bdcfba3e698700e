/*
 * Turns a picked picture into an upright, size-limited JPEG by decoding, scaling and encoding it
 * in turn. Each step returns its error before the next begins, and decoding comes first, so an
 * unreadable source creates neither folder nor file.
 */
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

// Shared by the whole process and atomic, so two copies made in the same millisecond still get
// different names; it restarts at zero with the process, when the time in the name tells copies
// apart.
std::atomic<int> copiesWritten{0};

QString qtPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

}  // namespace photo_files_detail

std::filesystem::path cacheFolder() {
  return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) /
         "photos";
}

Result<QImage> readPictureWithin(const std::filesystem::path& source, int maxSide) {
  QImageReader reader(photo_files_detail::qtPath(source));
  // Must be set before read(), which then returns turned pixels; the width and height tested below
  // are those of the upright picture.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) {
    return fail(ErrorKind::InvalidInput, "not a readable picture: " + reader.errorString().toStdString());
  }
  // With maxSide 1400, 4000 x 3000 becomes 1400 x 1050, while 1400 x 900 is left alone.
  if (image.width() > maxSide || image.height() > maxSide) {
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

Result<std::filesystem::path> writeJpegCopy(const std::filesystem::path& source, const std::filesystem::path& folder) {
  using namespace photo_files_detail;
  Result<QImage> read = readPictureWithin(source, kMaxSide);
  if (!read) return fail(read.error());
  const QImage image = std::move(*read);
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
