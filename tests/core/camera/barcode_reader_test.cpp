// The barcode reader on pictures made by the reader library's own writer.
#include <gtest/gtest.h>

#include <QPainter>

#include "core/camera/barcode_reader.h"

namespace qiro {
namespace {

// The values include labels, spaces and hyphens, and each must come back character for character,
// so the reader does no trimming or digit extraction of its own.
TEST(BarcodeReader, ReadsCode128Values) {
  for (const std::string value : {"356938035643809", "IMEI: 35-693803-564380-9", "SN R58N12ABCDE"}) {
    const QImage picture = code128Picture(value, 640, 200);
    ASSERT_FALSE(picture.isNull()) << value;
    const std::vector<ScannedBarcode> read = readBarcodes(picture);
    // The size is asserted rather than expected because indexing an empty vector on the next line
    // would be undefined.
    ASSERT_EQ(read.size(), 1u) << value;
    EXPECT_EQ(read[0].rawValue, value);
  }
}

TEST(BarcodeReader, ReadsACodeInsideALargerColourFrame) {
  QImage frame(1280, 720, QImage::Format_RGB32);
  frame.fill(QColor(0x40, 0x44, 0x50));
  QPainter painter(&frame);
  // The 640x200 code spans x 300 to 940 and y 260 to 460, so it lies whole inside the grey frame.
  painter.drawImage(QPoint(300, 260), code128Picture("356938035643809", 640, 200));
  painter.end();
  const std::vector<ScannedBarcode> read = readBarcodes(frame);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].rawValue, "356938035643809");
}

TEST(BarcodeReader, NothingInAPlainOrNullPicture) {
  QImage plain(320, 240, QImage::Format_RGB32);
  plain.fill(Qt::white);
  EXPECT_TRUE(readBarcodes(plain).empty());
  EXPECT_TRUE(readBarcodes(QImage()).empty());
}

}  // namespace
}  // namespace qiro
