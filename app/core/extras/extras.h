#pragma once
// What the first frame never needs lives in a module of the data folder,
// data/app_extras.so, loaded the first time one of its parts is used: the
// cameras and their preview frames (Qt Multimedia), the barcode reader
// (ZXing), reading, drawing and printing PDF documents (Qt PDF, Qt Print
// Support) and zip archives (QuaZip). Opening the application library then
// costs none of those libraries, nor the dozens they pull in (the audio
// stack, Widgets, openjp2, Core5Compat, ...).
//
// The module exports one function, `qiro_extras`, that answers the Extras
// below. Only Qt, standard and header-only types of this tree cross between
// the two sides, so the module links none of the application's modules.
//
// The module is looked for beside the object that holds this loader (data/
// of the bundle, wherever the bundle was copied), then in data/ beside the
// program, then in the build tree (test programs). When it cannot be loaded
// the reason is logged once under "[extras]" and every caller falls back to
// what a machine without the feature gives: no camera, no barcode read, an
// unreadable document, an archive that cannot be read or written.
#include <QByteArray>
#include <QImage>
#include <QMetaObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QIODevice;
class QPrinter;
class QObject;

namespace qiro {

class CameraSource;
struct ScannedBarcode;

namespace extras {

// One PDF document held in memory.
class PdfFile {
 public:
  virtual ~PdfFile() = default;
  // Whether the bytes were a readable document with at least one page.
  virtual bool valid() const = 0;
  virtual int pageCount() const = 0;
  // In points (1/72 inch); empty for a page that does not exist.
  virtual QSizeF pageSize(int page) const = 0;
  // A null image for a page that does not exist.
  virtual QImage render(int page, QSize size) const = 0;
  // Every page, each on a paper of its own size, drawn at most at `maxDpi`,
  // on the named printer; false when there is no such printer or printing
  // fails.
  virtual bool print(const QString& printerName, const QString& documentName, int copies, int maxDpi) const = 0;
  // The same on `printer` (a file-backed one, say).
  virtual bool printTo(QPrinter& printer, const QString& documentName, int maxDpi) const = 0;
};

// A zip archive read from memory.
class ZipReader {
 public:
  virtual ~ZipReader() = default;
  // Whether the bytes are a zip archive.
  virtual bool open() = 0;
  // Whether the archive holds `path`, its case ignored.
  virtual bool contains(const QString& path) = 0;
  // The member `path` (case ignored) as a device opened for reading, or null
  // when it is missing or cannot be read. The device reads from this reader,
  // which must outlive it; one member is read at a time.
  virtual std::unique_ptr<QIODevice> member(const QString& path) = 0;
};

class Extras {
 public:
  virtual ~Extras() = default;

  // Cameras: a session over the machine's cameras.
  virtual std::shared_ptr<CameraSource> openCamera() = 0;
  // Preview frames: a VideoOutput's videoSink reaches C++ as a plain
  // object; anything else than a video sink is ignored.
  // Calls `slot` on each new frame of the sink, for as long as `receiver` lives.
  virtual QMetaObject::Connection onVideoFrame(QObject* sink, QObject* receiver, std::function<void()> slot) = 0;
  // The sink's current frame as a picture; null when there is none.
  virtual QImage videoFrame(QObject* sink) = 0;
  // Shows `picture` as the sink's frame.
  virtual void setVideoFrame(QObject* sink, const QImage& picture) = 0;

  // Barcodes (see core/camera/barcode_reader.h).
  virtual std::vector<ScannedBarcode> readBarcodes(const QImage& picture) = 0;
  virtual QImage code128Picture(const std::string& text, int width, int height) = 0;

  // PDF documents and printers.
  virtual std::unique_ptr<PdfFile> openPdf(const QByteArray& bytes) = 0;
  virtual QStringList printerNames() = 0;
  virtual QString defaultPrinter() = 0;

  // Zip archives.
  virtual std::unique_ptr<ZipReader> readZip(const QByteArray& bytes) = 0;
  // An archive of the members, in order, deflated; nothing when it could
  // not be written.
  virtual std::optional<QByteArray> writeZip(const std::vector<std::pair<QString, QByteArray>>& members) = 0;
};

// The module, loaded on the first call (from any thread); null when it
// cannot be loaded.
Extras* extras();

// Loads the module at `path` on its own, apart from the one extras() keeps
// (tests); null with the reason in `error` when it cannot be loaded.
Extras* loadExtras(const QString& path, QString* error = nullptr);

}  // namespace extras
}  // namespace qiro
