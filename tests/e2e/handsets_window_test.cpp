// Handsets in the real window: the owner takes a new handset of "Samsung
// Galaxy A14" into stock from its product page, with the storage and colour
// the sheet asks for (the units panel lists it under its variant and counts
// it, the backend receives its unit, its passport and its stock movement),
// the reported phone is refused at intake, and devices are looked up by IMEI
// once the store's pull has brought the demo passports.
#include <QJSValue>
#include <QQuickItem>
#include <QVariantMap>

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// The demo passports (the development backend's seed).
const std::string kInStockImei = "352099001761614";
const std::string kBlockedImei = "356938035643809";
// Unknown to the seed, with a valid check digit.
const std::string kNewImei = "353325091234561";

using Json = nlohmann::ordered_json;

// A QML `var` value as a plain variant (lists and maps readable).
QVariant plain(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

class HandsetsWindowTest : public AppWindowTest {
 protected:
  // Types `imei` into the empty query field and searches until a card shows
  // `status` (the store's pull may still be bringing the passports).
  bool lookUp(const std::string& imei, const QString& status) {
    QQuickItem* field = waitFor(QStringLiteral("queryField"));
    if (!field) return false;
    click(field);
    for (int i = 0; i < 20; ++i) key(XK_BackSpace);
    type(imei);
    key(XK_Return);
    return waitUntil(
        [&] {
          if (findByPrefixShowing(QStringLiteral("statusText"), status)) return true;
          if (QQuickItem* search = find(QStringLiteral("searchButton")); search && search->isEnabled()) {
            click(search);
          }
          settle(500ms);
          return findByPrefixShowing(QStringLiteral("statusText"), status) != nullptr;
        },
        30s);
  }

  // The body of the last request to `method` `path` as JSON (null when none
  // came or it is no JSON).
  Json lastBody(const std::string& method, const std::string& path) const {
    const auto requests = requestsTo(method, path);
    if (requests.empty()) return nullptr;
    return Json::parse(requests.back().body, nullptr, false);
  }

  // The units panel's tile whose units include `imei`, or null.
  QQuickItem* tileHolding(const std::string& imei) const {
    QQuickItem* panel = find(QStringLiteral("detailUnitsPanel"));
    return panel ? tileUnder(panel, QString::fromStdString(imei)) : nullptr;
  }
  static QQuickItem* tileUnder(QQuickItem* item, const QString& imei) {
    if (item->objectName().startsWith(QStringLiteral("variantTile_"))) {
      for (const QVariant& unit : plain(item->property("units")).toList()) {
        if (plain(unit).toMap().value(QStringLiteral("imei")).toString() == imei) return item;
      }
      return nullptr;
    }
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = tileUnder(child, imei)) return found;
    }
    return nullptr;
  }

  // The unit row showing `imei`, once its tile has opened.
  QQuickItem* findByPrefixShowingWhenOpen(const QString& imei) {
    QQuickItem* row = nullptr;
    waitUntil([&] { return (row = findByPrefixShowing(QStringLiteral("unitRow_"), imei)) != nullptr; });
    return row;
  }

  // Scrolls the flickable `scrollName` (as a drag would) so that `item` is
  // at its top, or as near as its content allows.
  void scrollIntoView(const QString& scrollName, QQuickItem* item) {
    QQuickItem* scroll = find(scrollName);
    if (!scroll || !item) return;
    QQuickItem* content = scroll->property("contentItem").value<QQuickItem*>();
    const qreal top = content ? item->mapToItem(content, QPointF(0, 0)).y() : 0;
    const qreal room = scroll->property("contentHeight").toReal() - scroll->height();
    scroll->setProperty("contentY", std::clamp(top - 16.0, 0.0, std::max(room, 0.0)));
    settle(300ms);
  }
};

TEST_F(HandsetsWindowTest, LookingUpADeviceFindsItsPassport) {
  startApp();
  signInAsOwner();

  // The inventory's "Look up a device" pushes this route.
  pushRoute(QStringLiteral("/device-lookup"));
  ASSERT_NE(waitFor(QStringLiteral("passportLookupScreen")), nullptr);

  EXPECT_TRUE(lookUp(kInStockImei, QStringLiteral("In stock")));
  EXPECT_TRUE(lookUp(kBlockedImei, QStringLiteral("Blocked")));
  EXPECT_NE(waitFor(QStringLiteral("blockedBanner")), nullptr);
}

TEST_F(HandsetsWindowTest, AHandsetAddedFromTheProductPageIsListedCountedSyncedAndFound) {
  startApp();
  signInAsOwner();

  pushRoute(QStringLiteral("/inventory"));
  ASSERT_NE(waitFor(QStringLiteral("inventoryScreen")), nullptr);
  const QString model = QStringLiteral("Samsung Galaxy A14");
  const auto card = [&] { return findByPrefixShowing(QStringLiteral("productCard_"), model); };
  ASSERT_TRUE(waitUntil([&] { return card() != nullptr; }, 30s));
  // The page reads the product's category once: it is opened after the
  // sign-in's pull has brought the category values (the store's templates
  // are pulled after them).
  ASSERT_TRUE(waitUntil([&] {
    return std::ranges::any_of(backend().requests(), [](const devbackend::RecordedRequest& r) {
      return r.method == "GET" && r.path.ends_with("/categories");
    });
  }, 30s));
  // Searched for, it is the list's only card, whatever the list's length.
  click(QStringLiteral("inventorySearch"));
  type("Galaxy");
  ASSERT_TRUE(waitUntil([&] { return card() && !findByPrefixShowing(QStringLiteral("productCard_"), "Phone case"); }));
  settle(300ms);
  click(card());
  ASSERT_TRUE(waitForLocation(QStringLiteral("/product-detail"))) << location().toStdString();
  QQuickItem* screen = waitFor(QStringLiteral("productDetailScreen"));
  ASSERT_NE(screen, nullptr);
  QObject* detailState = screen->property("detailState").value<QObject*>();
  ASSERT_NE(detailState, nullptr);
  const QVariantMap page = detailState->property("page").toMap();
  const std::string productId = page.value(QStringLiteral("productId")).toString().toStdString();
  const std::string storeId = page.value(QStringLiteral("storeId")).toString().toStdString();
  ASSERT_FALSE(productId.empty());

  // The pull has brought the product's handsets: the panel counts them and
  // offers "Add handsets" to the owner.
  QString before;
  ASSERT_TRUE(waitUntil([&] {
    before = textOf(QStringLiteral("unitsTotal"));
    return before.endsWith(QStringLiteral(" in stock")) && !before.startsWith(QStringLiteral("0 "));
  }, 30s)) << before.toStdString();
  const int count = before.section(QLatin1Char(' '), 0, 0).toInt();
  EXPECT_NE(waitFor(QStringLiteral("unitsPanelAddButton")), nullptr);
  // Below the panel, the product's category values.
  EXPECT_NE(waitFor(QStringLiteral("detailCategoryCard")), nullptr);

  click(QStringLiteral("addHandsetsButton"));
  QQuickItem* imei = waitFor(QStringLiteral("imeiField"));
  ASSERT_NE(imei, nullptr);
  settle(400ms);  // the sheet has risen
  // The earlier handsets varied in storage and colour: the sheet asks both.
  click(waitFor(QStringLiteral("chip_storage_128")));
  click(waitFor(QStringLiteral("textBox_color")));
  type("Black");
  click(imei);
  type(kNewImei);
  key(XK_Return);
  QQuickItem* addedRow = waitFor(QStringLiteral("addedRow_") + QString::fromStdString(kNewImei));
  ASSERT_NE(addedRow, nullptr);
  const std::string unitId =
      plain(addedRow->property("modelData")).toMap().value(QStringLiteral("unitId")).toString().toStdString();
  ASSERT_FALSE(unitId.empty());
  // The box is cleared for the next phone.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("imeiField")).isEmpty(); }))
      << textOf(QStringLiteral("imeiField")).toStdString();

  // The reported phone is refused before anything is written.
  type(kBlockedImei);
  key(XK_Return);
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("imeiError")) == QStringLiteral("The phone coming in is reported stolen or barred.");
  })) << textOf(QStringLiteral("imeiError")).toStdString();
  captureScreens(QStringLiteral("AddHandsetsSheet"));

  // "Done" lies below the fold of the sheet.
  QQuickItem* done = find(QStringLiteral("doneButton"));
  ASSERT_NE(done, nullptr);
  scrollIntoView(QStringLiteral("handsetsScroll"), done);
  click(done);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("imeiField")) == nullptr; }));
  const QString after = QString::number(count + 1) + QStringLiteral(" in stock");
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("unitsTotal")) == after; }))
      << textOf(QStringLiteral("unitsTotal")).toStdString();

  // The new handset is listed in its variant's tile (opened when closed).
  QQuickItem* tile = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (tile = tileHolding(kNewImei)) != nullptr; })) << "no tile lists the handset";
  scrollIntoView(QStringLiteral("detailScroll"), find(QStringLiteral("detailUnitsPanel")));
  if (!tile->property("open").toBool()) click(QStringLiteral("tileHeader_") + tile->property("label").toString());
  EXPECT_NE(findByPrefixShowingWhenOpen(QString::fromStdString(kNewImei)), nullptr);
  captureScreens(QStringLiteral("ProductUnitsPanel"));

  // The upload worker sends the unit, its passport and its +1 movement.
  const std::string store = "/stores/" + storeId;
  const std::string unitPath = store + "/products/" + productId + "/units/" + unitId;
  const std::string passportPath = store + "/passports/" + kNewImei;
  EXPECT_TRUE(waitUntil([&] {
    return !requestsTo("PUT", unitPath).empty() && !requestsTo("PUT", passportPath).empty() &&
           std::ranges::any_of(requestsTo("POST", store + "/stock-movements"), [&](const auto& r) {
             return r.body.find("intake_" + unitId) != std::string::npos;
           });
  }, 60s));
  const Json unit = lastBody("PUT", unitPath);
  EXPECT_EQ(unit.value("imei", ""), kNewImei) << unit.dump();
  EXPECT_EQ(unit.value("status", ""), "in_stock") << unit.dump();
  EXPECT_EQ(unit.value("variantLabel", ""), "128 GB \u00B7 Black") << unit.dump();
  const Json passport = lastBody("PUT", passportPath);
  EXPECT_EQ(passport.value("imei", ""), kNewImei) << passport.dump();
  EXPECT_TRUE(requestsTo("PUT", store + "/passports/" + kBlockedImei).empty());

  pushRoute(QStringLiteral("/device-lookup"));
  ASSERT_NE(waitFor(QStringLiteral("passportLookupScreen")), nullptr);
  EXPECT_TRUE(lookUp(kNewImei, QStringLiteral("In stock")));
}

}  // namespace
}  // namespace qiro::e2e
