// A condition photo picked from the gallery in the real window: the owner
// opens "Add handsets" on a phone's product page, says the photos differ
// from phone to phone, taps the "Front" slot, chooses "Choose from Gallery"
// and picks a picture in the file dialog; the slot shows it.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>

#include "file_dialog.h"

namespace qiro::e2e {
namespace {

class PhotoPickWindowTest : public FileDialogWindowTest {};

TEST_F(PhotoPickWindowTest, AConditionPhotoChosenFromTheGalleryFillsItsSlot) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/inventory"));
  ASSERT_NE(waitFor(QStringLiteral("inventoryScreen")), nullptr);
  settle(400ms);
  const QString model = QStringLiteral("Samsung Galaxy A14");
  click(QStringLiteral("inventorySearch"));
  type("Galaxy");
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = findByPrefixShowing(QStringLiteral("productCard_"), model)) != nullptr; }, 30s));
  settle(300ms);
  click(card);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/product-detail"))) << location().toStdString();
  QQuickItem* add = waitFor(QStringLiteral("addHandsetsButton"), 20s);
  ASSERT_NE(add, nullptr);
  settle(400ms);
  scrollIntoView(add);
  click(add);
  QQuickItem* differs = waitFor(QStringLiteral("differsChip_photos"));
  ASSERT_NE(differs, nullptr);
  settle(400ms);  // the sheet has risen
  scrollIntoView(differs);
  click(differs);
  QQuickItem* slot = waitFor(QStringLiteral("photoSlot_front"));
  ASSERT_NE(slot, nullptr);
  scrollIntoView(slot);
  click(slot);
  QQuickItem* gallery = waitFor(QStringLiteral("chooseFromGallery"));
  ASSERT_NE(gallery, nullptr);
  settle(400ms);
  click(gallery);

  QTemporaryDir pictures;
  const QString file = QDir(pictures.path()).filePath(QStringLiteral("front.jpg"));
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(file, "JPG"));
  ASSERT_TRUE(answerFileDialog(file));
  EXPECT_NE(waitFor(QStringLiteral("removePhoto_front"), 20s), nullptr) << "the slot shows no picture";
  EXPECT_EQ(find(QStringLiteral("brokenPhoto_front")), nullptr);
  EXPECT_NE(find(QStringLiteral("imeiField")), nullptr) << "the sheet is still open";
}

}  // namespace
}  // namespace qiro::e2e
