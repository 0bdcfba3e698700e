// Zip archives through QuaZip: the workbooks the import reads and the
// export writes.
#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <quazip/unzip.h>

#include "extras/extras_parts.h"

namespace qiro::extras {

namespace zip_archives_detail {

// One member, read through to its end. A read that fails, and the end of a
// member whose checksum does not match, read as -1; the end as 0.
class MemberFile final : public QIODevice {
 public:
  explicit MemberFile(QuaZip& zip) : file_(&zip) {}

  bool start() { return file_.open(QIODevice::ReadOnly) && open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (failed_) return -1;
    if (ended_) return 0;
    const qint64 n = file_.read(data, maxSize);
    if (n < 0 || file_.getZipError() != UNZ_OK) {
      failed_ = true;
      return -1;
    }
    if (n == 0) {
      // Read to its end: the checksum is known now.
      file_.close();
      ended_ = true;
      if (file_.getZipError() != UNZ_OK) {
        failed_ = true;
        return -1;
      }
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QuaZipFile file_;
  bool ended_ = false;
  bool failed_ = false;
};

class QuaZipReader final : public ZipReader {
 public:
  explicit QuaZipReader(const QByteArray& bytes) : data_(bytes), buffer_(&data_), zip_(&buffer_) {}

  bool open() override { return zip_.open(QuaZip::mdUnzip); }
  bool contains(const QString& path) override { return zip_.setCurrentFile(path, QuaZip::csInsensitive); }
  std::unique_ptr<QIODevice> member(const QString& path) override {
    if (!contains(path)) return nullptr;
    auto file = std::make_unique<MemberFile>(zip_);
    if (!file->start()) return nullptr;
    return file;
  }

 private:
  QByteArray data_;
  QBuffer buffer_;
  QuaZip zip_;
};

}  // namespace zip_archives_detail

std::unique_ptr<ZipReader> openZipReader(const QByteArray& bytes) {
  return std::make_unique<zip_archives_detail::QuaZipReader>(bytes);
}

std::optional<QByteArray> zipOf(const std::vector<std::pair<QString, QByteArray>>& members) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QuaZip zip(&buffer);
  if (!zip.open(QuaZip::mdCreate)) return std::nullopt;
  bool ok = true;
  for (const auto& [name, content] : members) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) {
      ok = false;
      break;
    }
    const bool written = file.write(content) == content.size();
    file.close();
    if (!written || file.getZipError() != 0) {
      ok = false;
      break;
    }
  }
  zip.close();
  if (!ok || zip.getZipError() != 0) return std::nullopt;
  return bytes;
}

}  // namespace qiro::extras
