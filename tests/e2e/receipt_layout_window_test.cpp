// The receipt layout in the real window: the owner opens Settings, then
// "Receipt layout", picks the 58 mm roll, switches the warranty on, types a
// line under the shop name (the preview follows), adds a bold line of their
// own and a logo (handed over as the file dialog would), and saves. After
// the sync pass the backend holds the layout and the logo, and the next sale's
// receipt prints on the roll with the header and the line.
#include <QDir>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <string>

#include "app_window.h"

#include <X11/keysym.h>

namespace qiro::e2e {
namespace {

using Json = nlohmann::ordered_json;

class ReceiptLayoutWindowTest : public AppWindowTest {
 protected:
  QObject* layoutState() {
    QQuickItem* screen = find(QStringLiteral("receiptTemplateScreen"));
    return screen ? screen->findChild<QObject*>(QStringLiteral("receiptTemplateState")) : nullptr;
  }
  QObject* previewState() {
    QQuickItem* screen = find(QStringLiteral("receiptTemplateScreen"));
    return screen ? screen->findChild<QObject*>(QStringLiteral("receiptPreviewState")) : nullptr;
  }
  // The preview's picture width once it is drawn and no newer one is running.
  int previewWidth() {
    QObject* preview = previewState();
    if (!preview || preview->property("rendering").toBool() || !preview->property("hasPicture").toBool()) return 0;
    return preview->property("picture").value<QImage>().width();
  }
  void clickShown(const QString& objectName) {
    QQuickItem* item = waitFor(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    scrollIntoView(item);
    click(item);
  }


  // The shown document's text (pdftotext -layout) and page width in points (pdfinfo).
  std::pair<QString, double> shownDocument(const QString& folder) {
    QQuickItem* preview = waitFor(QStringLiteral("documentPreview"), 20s);
    if (!preview) return {};
    auto* job = preview->property("job").value<QObject*>();
    if (!job) return {};
    const QString file = QDir(folder).filePath(QStringLiteral("receipt.pdf"));
    bool saved = false;
    QMetaObject::invokeMethod(job, "saveCopy", Q_RETURN_ARG(bool, saved), Q_ARG(QUrl, QUrl::fromLocalFile(file)));
    if (!saved) return {};
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    double width = 0;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
      if (line.startsWith(QStringLiteral("Page size:"))) width = line.section(' ', 2, -1, QString::SectionSkipEmpty).section(' ', 0, 0).toDouble();
    }
    return {QString::fromUtf8(text.readAllStandardOutput()), width};
  }
};

TEST_F(ReceiptLayoutWindowTest, TheOwnerLaysOutTheReceiptAndTheNextSalePrintsIt) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("settingsScroller")), nullptr);
  settle(400ms);
  clickShown(QStringLiteral("receiptLayoutRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/settings/receipt-layout"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("receiptTemplateScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return layoutState() && !layoutState()->property("loading").toBool(); }));
  // The demo store prints on an 80 mm roll: 80 mm at 108 dpi.
  ASSERT_TRUE(waitUntil([&] { return previewWidth() > 0; }, 20s));
  EXPECT_NEAR(previewWidth(), 80 / 25.4 * 108, 2);
  settle(400ms);
  captureScreens(QStringLiteral("ReceiptTemplateScreen"));
  // "Add a logo" / "Change" is drawn in the accent, whatever the theme's text colour.
  QQuickItem* pick = waitFor(QStringLiteral("receiptLogoPick"));
  ASSERT_NE(pick, nullptr);
  auto* pickText = pick->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(pickText, nullptr);
  EXPECT_EQ(pickText->property("color").value<QColor>().name(), QStringLiteral("#e94560"))  // the accent
      << pickText->property("color").value<QColor>().name().toStdString();

  clickShown(QStringLiteral("paper_mm58"));
  ASSERT_TRUE(waitUntil([&] { return std::abs(previewWidth() - 58 / 25.4 * 108) < 2; }, 20s)) << previewWidth();
  // Warranty on (the demo layout may have it already).
  if (!find(QStringLiteral("dragHandle_warranty"))) clickShown(QStringLiteral("blockSwitch_warranty"));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("dragHandle_warranty")) != nullptr; }));

  const QImage beforeHeader = previewState()->property("picture").value<QImage>();
  clickShown(QStringLiteral("receiptHeaderField"));
  // The demo layout's line goes first.
  key(XK_End);
  for (qsizetype i = layoutState()->property("headerText").toString().size(); i > 0; --i) key(XK_BackSpace);
  type("NIU M0123");
  EXPECT_EQ(layoutState()->property("headerText").toString(), QStringLiteral("NIU M0123"));
  ASSERT_TRUE(waitUntil([&] {
    return previewWidth() > 0 && previewState()->property("picture").value<QImage>() != beforeHeader;
  }, 20s)) << "the preview follows the typing";

  clickShown(QStringLiteral("receiptAddLine"));
  ASSERT_NE(waitFor(QStringLiteral("receiptLineField")), nullptr);
  settle(300ms);
  captureScreens(QStringLiteral("ReceiptTemplateScreen-addLine"));
  type("Returns within 7 days");
  click(QStringLiteral("receiptLineBold"));
  click(QStringLiteral("receiptLineSave"));
  ASSERT_NE(waitFor(QStringLiteral("customLine_0")), nullptr);

  // The logo, as the file dialog hands it over.
  QTemporaryDir scratch;
  const QString logo = QDir(scratch.path()).filePath(QStringLiteral("logo.png"));
  QImage picture(900, 300, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(logo, "PNG"));
  QMetaObject::invokeMethod(layoutState(), "logoChosen", Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(logo))));
  ASSERT_TRUE(waitUntil([&] { return layoutState()->property("hasLogo").toBool(); }, 20s));
  settle(500ms);
  captureScreens(QStringLiteral("ReceiptTemplateScreen-edited"));

  clickShown(QStringLiteral("receiptSaveButton"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Receipt layout saved"); }))
      << textOf(QStringLiteral("snackMessage")).toStdString();
  EXPECT_NE(waitFor(QStringLiteral("receiptResetButton")), nullptr);

  // After the sync pass the backend holds the layout and the logo.
  std::string storeId;
  Json sent;
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& r : backend().requests()) {
      const std::string prefix = std::string(devbackend::kApiBasePath) + "/stores/";
      if (r.method != "PATCH" || !r.path.starts_with(prefix)) continue;
      const Json body = Json::parse(r.body, nullptr, false);
      if (body.is_object() && body.contains("receiptTemplate") && body["receiptTemplate"].value("paper", "") == "mm58") {
        sent = body["receiptTemplate"];
        storeId = r.path.substr(prefix.size());
      }
    }
    return !storeId.empty();
  }, 40s));
  EXPECT_EQ(sent.value("headerNote", ""), "NIU M0123");
  ASSERT_TRUE(sent["customLines"].is_array() && sent["customLines"].size() == 1u);
  EXPECT_EQ(sent["customLines"][0], Json::parse(R"({"text":"Returns within 7 days","emphasise":true})"));
  bool warranty = false;
  for (const auto& name : sent["blocks"]) warranty = warranty || name == "warranty";
  EXPECT_TRUE(warranty);
  const auto logos = backend().storedRecords("store_logos", storeId);
  ASSERT_EQ(logos.size(), 1u);
  EXPECT_TRUE(logos[0].value("logoUrl", "").find("/image-host/files/") != std::string::npos);

  // The next sale's receipt follows the layout.
  pushRoute(QStringLiteral("/pos"));
  ASSERT_TRUE(sellOneInCash(QStringLiteral("Wired earphones")));
  settle(1500ms);
  click(QStringLiteral("saleDoneShare"));
  const auto [text, width] = shownDocument(scratch.path());
  EXPECT_NEAR(width, 58 / 25.4 * 72, 1.5);
  EXPECT_TRUE(text.contains(QStringLiteral("NIU M0123"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Returns within 7 days"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Wired earphones"))) << text.toStdString();
  click(QStringLiteral("previewClose"));
}

// A line longer than a receipt line holds is kept as typed, never cut: the
// dialog counts it, says why it cannot be saved and keeps Save (and Enter)
// from adding it until it fits.
TEST_F(ReceiptLayoutWindowTest, ALineAtItsLimitSavesAndOneCharacterMoreIsRefusedWithASentence) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/settings/receipt-layout"));
  ASSERT_NE(waitFor(QStringLiteral("receiptTemplateScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return layoutState() && !layoutState()->property("loading").toBool(); }));
  // The preview is drawn and the page has stopped growing.
  ASSERT_TRUE(waitUntil([&] { return previewWidth() > 0; }, 20s));
  settle(400ms);
  const int linesBefore = layoutState()->property("customLines").toList().size();

  clickShown(QStringLiteral("receiptAddLine"));
  ASSERT_NE(waitFor(QStringLiteral("receiptLineField")), nullptr);
  settle(300ms);
  // 121 characters, ending in a word: 116 letters, a space, "open".
  const std::string words = std::string(116, 'a') + " open";
  type(words);
  EXPECT_EQ(textOf(QStringLiteral("receiptLineField")).size(), 121);
  EXPECT_EQ(textOf(QStringLiteral("receiptLineCounter")), QStringLiteral("121/120"));
  EXPECT_EQ(textOf(QStringLiteral("receiptLineTooLong")),
            QStringLiteral("A line holds at most 120 characters: shorten it to save."));
  click(QStringLiteral("receiptLineSave"));
  key(XK_Return);
  settle(300ms);
  ASSERT_NE(find(QStringLiteral("receiptLineField")), nullptr) << "the dialog stays open";
  EXPECT_EQ(layoutState()->property("customLines").toList().size(), linesBefore);

  key(XK_BackSpace);
  EXPECT_EQ(textOf(QStringLiteral("receiptLineCounter")), QStringLiteral("120/120"));
  EXPECT_EQ(find(QStringLiteral("receiptLineTooLong")), nullptr);
  key(XK_Return);
  ASSERT_TRUE(waitUntil([&] { return layoutState()->property("customLines").toList().size() == linesBefore + 1; }));
  EXPECT_EQ(layoutState()->property("customLines").toList().back().toMap().value(QStringLiteral("text")).toString(),
            QString::fromStdString(words.substr(0, 120)));
}

}  // namespace
}  // namespace qiro::e2e
