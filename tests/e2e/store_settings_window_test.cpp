// Store settings in the real window: the owner sets a 19,25 % tax line (the
// tile reads "VAT • 19.25%" and the next receipt carries the tax line),
// saves the address, makes the store "Services only" (the More page then
// offers Services and no Inventory), and withdraws the store from the
// shopping assistant on the settings hub (the backend keeps it unlisted).
// The screens, the tax editor and the business type sheet are saved with
// the live store's data.
#include <QDir>
#include <QMetaObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using Json = nlohmann::ordered_json;

class StoreSettingsWindowTest : public AppWindowTest {
 protected:
  QObject* stateOf(const QString& screen, const QString& state) const {
    QQuickItem* item = find(screen);
    return item ? item->findChild<QObject*>(state) : nullptr;
  }


  // The text of the receipt the sale-completed screen shares (pdftotext of
  // a copy saved from the document preview); "" when it could not be read.
  QString sharedReceiptText() {
    click(QStringLiteral("saleDoneShare"));
    QQuickItem* preview = waitFor(QStringLiteral("documentPreview"), 20s);
    if (!preview) return {};
    QObject* state = nullptr;
    for (QObject* child : preview->findChildren<QObject*>()) {
      if (QString::fromUtf8(child->metaObject()->className()).contains(QStringLiteral("DocumentPreviewState"))) {
        state = child;
        break;
      }
    }
    if (!state) return {};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("receipt.pdf"));
    bool saved = false;
    QMetaObject::invokeMethod(state, "saveCopy", Q_RETURN_ARG(bool, saved), Q_ARG(QUrl, QUrl::fromLocalFile(file)));
    settle(300ms);
    click(QStringLiteral("previewClose"));
    if (!saved) return {};
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(20000)) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
  }
};

TEST_F(StoreSettingsWindowTest, TheOwnerSetsTaxAddressBusinessTypeAndListing) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  // ---- the hub's listing card: the seeded rating ----
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
  ASSERT_NE(waitFor(QStringLiteral("agentListingCard")), nullptr);
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("agentListingRating")) == QStringLiteral("4.3 / 5"); }))
      << textOf(QStringLiteral("agentListingRating")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("agentListingCount")), QStringLiteral("12 ratings"));
  settle(400ms);
  captureScreens(QStringLiteral("settings-agent-listing"));

  // ---- store settings ----
  QQuickItem* row = waitFor(QStringLiteral("storeSettingsRow"));
  ASSERT_NE(row, nullptr);
  scrollIntoView(row);
  click(row);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/store-settings"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("storeCard")), nullptr);
  QObject* store = stateOf(QStringLiteral("storeSettingsScreen"), QStringLiteral("storeSettingsState"));
  ASSERT_NE(store, nullptr);
  const std::string storeId = store->property("storeId").toString().toStdString();
  ASSERT_FALSE(storeId.empty());
  EXPECT_EQ(textOf(QStringLiteral("inviteCode")).isEmpty(), false);
  settle(400ms);
  captureScreens(QStringLiteral("store-settings"));

  // The tax line: 19,25 with the prefilled label "VAT".
  click(QStringLiteral("taxTile"));
  ASSERT_NE(waitFor(QStringLiteral("taxRateField")), nullptr);
  settle(400ms);
  EXPECT_EQ(textOf(QStringLiteral("taxLabelField")), QStringLiteral("VAT"));
  type("19,25");
  captureScreens(QStringLiteral("store-settings-tax-editor"));
  click(QStringLiteral("taxSave"));
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("taxTileSubtitle")) == QString::fromUtf8("VAT \u2022 19.25%");
  })) << textOf(QStringLiteral("taxTileSubtitle")).toStdString();

  // ---- the next receipt carries the tax line ----
  pushRoute(QStringLiteral("/pos"));
  ASSERT_TRUE(sellOneInCash(QStringLiteral("Wired earphones"))) << location().toStdString();
  settle(1500ms);  // the celebration ends
  const QString receipt = sharedReceiptText();
  EXPECT_TRUE(receipt.contains(QStringLiteral("VAT"))) << receipt.toStdString();

  // ---- back to the store settings ----
  pushRoute(QStringLiteral("/store-settings"));
  ASSERT_NE(waitFor(QStringLiteral("storeCard")), nullptr);
  store = stateOf(QStringLiteral("storeSettingsScreen"), QStringLiteral("storeSettingsState"));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("taxTileSubtitle")), QString::fromUtf8("VAT \u2022 19.25%"));
  settle(400ms);

  // The address, saved on the backend.
  click(QStringLiteral("addressField"));
  settle(200ms);
  type("Rue Joss 12");
  click(QStringLiteral("addressSave"));
  const std::string storePath = "/stores/" + storeId;
  EXPECT_TRUE(waitUntil([&] {
    for (const auto& r : requestsTo("PATCH", storePath)) {
      const Json body = Json::parse(r.body, nullptr, false);
      if (body.is_object() && body.value("address", std::string()) == "Rue Joss 12") return true;
    }
    return false;
  }));
  EXPECT_TRUE(waitUntil([&] { return !store->property("addressSaving").toBool(); }));

  // "Services only".
  click(QStringLiteral("businessTypeTile"));
  ASSERT_NE(waitFor(QStringLiteral("businessType_service")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("store-settings-business-type"));
  click(QStringLiteral("businessType_service"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("businessTypeTileSubtitle")) == "Services only"; }, 15s))
      << textOf(QStringLiteral("businessTypeTileSubtitle")).toStdString();
  settle(400ms);
  captureScreens(QStringLiteral("store-settings-saved"));

  // ---- the listing withdrawn from the hub ----
  pushRoute(QStringLiteral("/settings"));
  QQuickItem* toggle = waitFor(QStringLiteral("agentListingSwitch"));
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(waitUntil([&] { return toggle->isEnabled() && toggle->property("checked").toBool(); }));
  settle(400ms);
  click(toggle);
  EXPECT_TRUE(waitUntil([&] {
    const auto listings = backend().storedRecords("agent_listings", storeId);
    return !listings.empty() && listings.front().value("listed", true) == false;
  }));
  EXPECT_TRUE(waitUntil([&] { return toggle->isEnabled() && !toggle->property("checked").toBool(); }));

  // ---- the More page offers Services and no Inventory ----
  pushRoute(QStringLiteral("/dashboard"));
  window()->setWidth(850);
  ASSERT_NE(waitFor(QStringLiteral("dashboardBottomBar")), nullptr);
  settle(300ms);
  click(QStringLiteral("homeTab2"));
  ASSERT_NE(waitFor(QStringLiteral("ownerMorePage")), nullptr);
  EXPECT_NE(waitFor(QStringLiteral("moreRow_/services")), nullptr);
  EXPECT_EQ(find(QStringLiteral("moreRow_/inventory")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
