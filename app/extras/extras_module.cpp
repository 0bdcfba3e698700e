// The entry point of data/app_extras.so (see core/extras/extras.h).
#include <QPrinterInfo>

#include "core/camera/barcode_reader.h"
#include "extras/extras_parts.h"
#include "extras/qt_camera_source.h"

namespace qiro::extras {

namespace extras_module_detail {

// Adapts the Extras interface to the helper functions of this library. The overrides pass their
// arguments on and hold no state, so one instance can serve every caller; cameras and opened files
// are separate objects handed to whoever asked.
class ModuleExtras final : public Extras {
 public:
  // Each call makes a new source with its own capture session; no camera runs until its `start` is
  // called.
  std::shared_ptr<CameraSource> openCamera() override { return std::make_shared<QtCameraSource>(); }
  QMetaObject::Connection onVideoFrame(QObject* sink, QObject* receiver, std::function<void()> slot) override {
    return connectVideoFrames(sink, receiver, std::move(slot));
  }
  QImage videoFrame(QObject* sink) override { return currentVideoFrame(sink); }
  void setVideoFrame(QObject* sink, const QImage& picture) override { showVideoFrame(sink, picture); }

  std::vector<ScannedBarcode> readBarcodes(const QImage& picture) override { return readBarcodesIn(picture); }
  QImage code128Picture(const std::string& text, int width, int height) override {
    return code128Of(text, width, height);
  }

  std::unique_ptr<PdfFile> openPdf(const QByteArray& bytes) override { return openPdfFile(bytes); }
  QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
  QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

  std::unique_ptr<ZipReader> readZip(const QByteArray& bytes) override { return openZipReader(bytes); }
  std::optional<QByteArray> writeZip(const std::vector<std::pair<QString, QByteArray>>& members) override {
    return zipOf(members);
  }
};

}  // namespace extras_module_detail

}  // namespace qiro::extras

// C linkage keeps the name unmangled and default visibility exports it, so a loader can look it up
// as `qiro_extras`.
extern "C" __attribute__((visibility("default"))) qiro::extras::Extras* qiro_extras() {
  // Built on the first call and shared by later ones. The library keeps ownership: callers must
  // not delete the pointer.
  static qiro::extras::extras_module_detail::ModuleExtras module;
  return &module;
}
