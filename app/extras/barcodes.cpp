/*
 * Reads barcodes out of pictures and draws Code 128 pictures, both through ZXing. Reading works on
 * a greyscale copy; drawing copies the encoder's bit matrix, pixel by pixel, into a white image
 * with a blank border.
 */
#include "extras/extras_parts.h"

#include "core/camera/barcode_reader.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <QPainter>

#include <exception>

namespace qiro::extras {

std::vector<ScannedBarcode> readBarcodesIn(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  // The view only points at the pixels, so `grey` must outlive the reading. The row length is
  // passed because QImage pads its rows to a multiple of four bytes.
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  std::vector<ScannedBarcode> found;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    std::string text = result.text();
    if (text.empty()) {
      // A valid code without text is still reported, as an entry holding nothing.
      found.push_back({std::nullopt});
    } else {
      found.push_back({std::move(text)});
    }
  }
  return found;
}

QImage code128Of(const std::string& text, int width, int height) {
  // Blank pixels on every side: a 300 x 100 picture asks the encoder for 252 x 52. The encoder's
  // own margin is 0, so the border is not added twice.
  constexpr int kQuietZone = 24;
  ZXing::BitMatrix bits;
  try {
    bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).setMargin(0).encode(
        text, width - 2 * kQuietZone, height - 2 * kQuietZone);
  } catch (const std::exception&) {
    // Text that cannot be encoded gives a null image.
    return {};
  }
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  for (int y = 0; y < bits.height(); ++y) {
    uchar* line = image.scanLine(y + kQuietZone);
    for (int x = 0; x < bits.width(); ++x) {
      if (bits.get(x, y)) line[x + kQuietZone] = 0;
    }
  }
  return image;
}

}  // namespace qiro::extras
