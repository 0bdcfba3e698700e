#include "core/camera/barcode_reader.h"

#include "core/extras/extras.h"

namespace qiro {

// The reader itself lives in the extras module (ZXing).
std::vector<ScannedBarcode> readBarcodes(const QImage& picture) {
  if (picture.isNull()) return {};
  extras::Extras* module = extras::extras();
  return module ? module->readBarcodes(picture) : std::vector<ScannedBarcode>{};
}

QImage code128Picture(const std::string& text, int width, int height) {
  extras::Extras* module = extras::extras();
  return module ? module->code128Picture(text, width, height) : QImage();
}

}  // namespace qiro
