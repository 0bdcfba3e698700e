#pragma once
// Reads the barcodes of one picture, every format the reader knows (linear
// codes such as Code 128 and EAN, and 2D codes), in the reader's order. Pure
// and thread-safe: scanners run it away from the UI thread.
#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace qiro {

// One barcode seen in a picture: its text, absent when the code carries no
// readable text (binary content).
struct ScannedBarcode {
  std::optional<std::string> rawValue;
  bool operator==(const ScannedBarcode&) const = default;
};

std::vector<ScannedBarcode> readBarcodes(const QImage& picture);

// A Code 128 picture of `text`, `width` by `height` pixels with a quiet zone,
// black on white; a null picture when the text cannot be encoded. For test
// frames and screenshots.
QImage code128Picture(const std::string& text, int width, int height);

}  // namespace qiro
