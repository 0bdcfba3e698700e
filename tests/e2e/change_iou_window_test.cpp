// Change IOUs in the real window. The demo owner of "Boutique Akwa" sells at
// the point of sale, gives the change later from the sale-completed screen
// (500 to a named customer), hands over the code, finds it among the pending
// IOUs with the store's total, opens it on the redeem screen (looked up by
// itself), marks it settled and is brought back to the list without it. The
// backend receives the IOU with its sale id, then its settlement under the
// IOU's store with two keys.
//
// Beside it: a salesperson who may issue but not settle sees "Settle" off,
// cannot swipe a card away, and finds "Mark as Settled" off. And a code that
// two devices both gave: each card pays its own customer, the typed code
// asks whose change it is, and "Settle" asks before it pays.
#include <QQuickItem>
#include <QStandardPaths>
#include <SQLiteCpp/SQLiteCpp.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using IouJson = nlohmann::json;

QString fcfaAmount(std::int64_t amount) {
  QString digits = QString::number(amount);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits + QStringLiteral(" FCFA");
}

// The server's id of a sale, as the application's database holds it.
std::string saleServerId(const std::string& localId) {
  const std::string file =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/qiro_app.sqlite";
  SQLite::Database local(file, SQLite::OPEN_READONLY);
  SQLite::Statement row(local, "SELECT remote_id FROM local_sales WHERE id = ?");
  row.bind(1, localId);
  return row.executeStep() && !row.getColumn(0).isNull() ? row.getColumn(0).getString() : std::string();
}

class ChangeIouWindowTest : public AppWindowTest {
 protected:
  // Sells one "Wired earphones" in cash; true once the sale-completed screen shows.
  bool sellOne() {
    QQuickItem* tile = nullptr;
    if (!waitUntil([&] {
          tile = findByPrefixShowing(QStringLiteral("posTile_"), QStringLiteral("Wired earphones"));
          return tile != nullptr;
        }, 20s)) {
      return false;
    }
    settle(300ms);
    click(tile);
    if (waitUntil([&] { return find(QStringLiteral("posPriceSheet")) != nullptr; }, 1s)) {
      click(QStringLiteral("posPriceRow_0"));
    }
    if (!waitFor(QStringLiteral("posCompleteSale"))) return false;
    click(QStringLiteral("posCompleteSale"));
    QQuickItem* cash = waitFor(QStringLiteral("posPayment_cash"));
    if (!cash) return false;
    settle(300ms);
    click(cash);
    return waitForLocation(QStringLiteral("/sale-completed")) && waitFor(QStringLiteral("saleCompletedScreen"));
  }

  // Issues an IOU of `amount` to `name` on the open issue screen; answers its code.
  QString issue(const std::string& amount, const std::string& name) {
    if (!waitFor(QStringLiteral("iouAmountField"))) return {};
    settle(400ms);
    click(QStringLiteral("iouAmountField"));
    type(amount);
    QQuickItem* nameField = find(QStringLiteral("iouNameField"));
    if (!nameField) return {};
    click(nameField);
    type(name);
    captureScreens(QStringLiteral("IssueChangeIouScreen"));
    click(QStringLiteral("iouGenerate"));
    if (!waitUntil([&] { return textOf(QStringLiteral("iouIssuedCode")).size() == 4; })) return {};
    settle(500ms);
    return textOf(QStringLiteral("iouIssuedCode"));
  }

  // The redeem screen of the IOU whose card was tapped.
  bool waitForRedeemOfOneIou() {
    return waitUntil([&] { return location().startsWith(QStringLiteral("/change-iou/redeem/")); });
  }

  QQuickItem* cardShowing(const QString& code) const {
    return findByPrefixShowing(QStringLiteral("iouCard"), code);
  }

  // Another device of the demo owner, over the REST interface: issues an IOU
  // of `amount` with `code` to `name` in the first store. Answers the store's id.
  std::string issueOnAnotherDevice(const std::string& code, const std::string& name, std::int64_t amount) {
    httplib::Client client("127.0.0.1", backend().port());
    const IouJson login = {{"phone", devbackend::demo::kOwnerPhone}, {"pin", devbackend::demo::kOwnerPin}};
    const auto signedIn = client.Post("/api/v1/auth/login", login.dump(), "application/json");
    if (!signedIn || signedIn->status != 200) {
      ADD_FAILURE() << "sign-in: " << (signedIn ? signedIn->body : std::string("no answer"));
      return {};
    }
    const std::string token = IouJson::parse(signedIn->body)["data"]["accessToken"];
    const httplib::Headers auth{{"Authorization", "Bearer " + token}};
    const auto mine = client.Get("/api/v1/stores/mine", auth);
    if (!mine || mine->status != 200) {
      ADD_FAILURE() << "stores: " << (mine ? mine->body : std::string("no answer"));
      return {};
    }
    std::string store;
    const IouJson stores = IouJson::parse(mine->body);
    for (const auto& s : stores["data"]) {
      if (s.value("name", "") == devbackend::demo::kFirstStoreName) store = s.value("id", "");
    }
    if (store.empty()) ADD_FAILURE() << "no store named so: " << mine->body;
    if (store.empty()) return {};
    const IouJson iou = {{"customerName", name}, {"amount", amount}, {"code", code}, {"storeId", store}};
    const auto made = client.Post("/api/v1/stores/" + store + "/change-ious", auth, iou.dump(), "application/json");
    if (!made || made->status / 100 != 2) {
      ADD_FAILURE() << "IOU: " << (made ? made->body : std::string("no answer"));
      return {};
    }
    return store;
  }

  // The status of the store's IOU owed to `name` on the backend.
  std::string backendStatusOf(const std::string& store, const std::string& name) {
    for (const auto& body : backend().storedRecords("change_ious", store)) {
      if (body.value("customerName", "") == name) return body.value("status", "");
    }
    return "absent";
  }

  // The requests of `method` whose path ends with `tail`.
  std::vector<devbackend::RecordedRequest> requestsEndingWith(const std::string& method, const std::string& tail) {
    std::vector<devbackend::RecordedRequest> out;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.size() >= tail.size() &&
          r.path.compare(r.path.size() - tail.size(), tail.size(), tail) == 0) {
        out.push_back(r);
      }
    }
    return out;
  }
};

TEST_F(ChangeIouWindowTest, AnIouIssuedAfterASaleIsRedeemedByItsCode) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));
  ASSERT_TRUE(sellOne());
  const QString saleId = find(QStringLiteral("saleCompletedScreen"))->property("saleId").toString();

  click(QStringLiteral("saleDoneIou"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/issue"))) << location().toStdString();
  // The router is there before the page has entered.
  EXPECT_NE(waitFor(QStringLiteral("iouHint")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("iouHint")), QStringLiteral("Set how much change to owe the customer."));
  const QString code = issue("500", "Ada Test");
  ASSERT_EQ(code.size(), 4) << code.toStdString();
  EXPECT_EQ(textOf(QStringLiteral("iouIssuedName")), QStringLiteral("Ada Test"));
  EXPECT_EQ(textOf(QStringLiteral("iouIssuedAmount")), fcfaAmount(500) + QStringLiteral(" change owed"));
  captureScreens(QStringLiteral("IssueChangeIouScreen-code"));
  click(QStringLiteral("iouDone"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();

  // The list: the new IOU beside the store's others, and their total.
  pushRoute(QStringLiteral("/change-iou/pending"));
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = cardShowing(code)) != nullptr; }, 20s));
  EXPECT_NE(cardShowing(QStringLiteral("Ada Test")), nullptr);
  // The seeded pending IOUs (500, 1,500 and 250) and the new one.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouTotal")) == fcfaAmount(2750); }))
      << textOf(QStringLiteral("iouTotal")).toStdString();
  settle(400ms);
  captureScreens(QStringLiteral("PendingChangeIousScreen"));

  // A tap opens the redeem screen, which finds the code by itself.
  click(card->findChild<QQuickItem*>(QStringLiteral("iouCustomer")));
  ASSERT_TRUE(waitForRedeemOfOneIou()) << location().toStdString();
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouFoundName")) == QStringLiteral("Ada Test"); }))
      << textOf(QStringLiteral("iouRedeemError")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("iouFoundAmount")), fcfaAmount(500));
  settle(400ms);
  captureScreens(QStringLiteral("RedeemChangeIouScreen-found"));
  click(QStringLiteral("iouRedeemButton"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("iouSettledCheck")) != nullptr; }));
  captureScreens(QStringLiteral("RedeemChangeIouScreen-settled"));
  // It closes by itself.
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/pending"), 10s)) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] { return cardShowing(code) == nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouTotal")) == fcfaAmount(2250); }));

  // What the backend received: the IOU with its sale, then its settlement
  // under the IOU's own store, with exactly two keys.
  ASSERT_TRUE(waitUntil([&] { return !requestsEndingWith("PATCH", "/settle").empty(); }, 30s));
  std::string store;
  bool created = false;
  for (const auto& r : requestsEndingWith("POST", "/change-ious")) {
    const IouJson body = IouJson::parse(r.body, nullptr, false);
    // The backend's log hides codes: the customer's name tells the IOU.
    if (body.is_object() && body.value("customerName", "") == "Ada Test") {
      created = true;
      // The sale is named by the id the server gave it, which the other
      // devices hold it under.
      EXPECT_EQ(body.value("saleId", ""), saleServerId(saleId.toStdString()));
      EXPECT_EQ(body.value("amount", 0), 500);
      store = r.path.substr(0, r.path.size() - std::string("/change-ious").size());
    }
  }
  if (!created) {
    for (const auto& r : backend().requests()) {
      if (r.path.find("change-ious") != std::string::npos) ADD_FAILURE() << r.method << " " << r.path << " " << r.body;
    }
  }
  ASSERT_TRUE(created) << code.toStdString();
  const auto settles = requestsEndingWith("PATCH", "/settle");
  ASSERT_EQ(settles.size(), 1u);
  EXPECT_EQ(settles.front().path.rfind(store + "/change-ious/", 0), 0u) << settles.front().path;
  const IouJson settleBody = IouJson::parse(settles.front().body, nullptr, false);
  ASSERT_TRUE(settleBody.is_object());
  EXPECT_EQ(settleBody.size(), 2u) << settles.front().body;
  EXPECT_TRUE(settleBody.contains("settledAt"));
  EXPECT_TRUE(settleBody.contains("settledByEmployeeId"));
}

TEST_F(ChangeIouWindowTest, ASalespersonWithoutTheRightToSettleCanOnlyLook) {
  const std::string store =
      backend().addStore(devbackend::demo::kOwnerPhone, "Boutique Test", "electronics", "Douala");
  backend().addSalesperson(store, "caisse@qiro.test", "Caisse Test", "2468", false, {"can_issue_iou"});
  startApp();
  signInAsSalesperson("caisse@qiro.test", "2468");
  pushRoute(QStringLiteral("/change-iou/pending"));
  ASSERT_NE(waitFor(QStringLiteral("iouEmpty")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("PendingChangeIousScreen-empty"));

  click(QStringLiteral("iouAdd"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/issue"))) << location().toStdString();
  const QString code = issue("300", "Ben Test");
  ASSERT_EQ(code.size(), 4);
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/pending"))) << location().toStdString();

  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = cardShowing(code)) != nullptr; }));
  QQuickItem* settleButton = card->findChild<QQuickItem*>(QStringLiteral("iouSettle"));
  ASSERT_NE(settleButton, nullptr);
  EXPECT_FALSE(settleButton->isEnabled());
  EXPECT_FALSE(card->findChild<QObject*>(QStringLiteral("iouSwipe"))->property("enabled").toBool());
  QQuickItem* face = card->findChild<QQuickItem*>(QStringLiteral("iouCardFace"));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->x(), 0);

  click(card->findChild<QQuickItem*>(QStringLiteral("iouCustomer")));
  ASSERT_TRUE(waitForRedeemOfOneIou()) << location().toStdString();
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouFoundName")) == QStringLiteral("Ben Test"); }));
  QQuickItem* mark = find(QStringLiteral("iouRedeemButton"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isEnabled());
  captureScreens(QStringLiteral("RedeemChangeIouScreen-noRight"));
}

TEST_F(ChangeIouWindowTest, ACodeTwoDevicesGaveSettlesTheIouChosen) {
  // The seeded "Jean Mbarga" (1,500) holds 3581; another device gave it too.
  const std::string store = issueOnAnotherDevice("3581", "Marie Atangana", 4200);
  ASSERT_FALSE(store.empty());
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/change-iou/pending"));
  ASSERT_TRUE(waitUntil([&] { return cardShowing(QStringLiteral("Marie Atangana")) != nullptr; }, 20s));
  settle(400ms);
  captureScreens(QStringLiteral("PendingChangeIousScreen-sharedCode"));

  // Typed, the code names both: the screen asks whose change it is.
  pushRoute(QStringLiteral("/change-iou/redeem"));
  ASSERT_NE(waitFor(QStringLiteral("iouBox0")), nullptr);
  settle(400ms);
  click(QStringLiteral("iouBox0"));
  type("3581");
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("iouChoice1")) != nullptr; }))
      << textOf(QStringLiteral("iouRedeemError")).toStdString();
  QQuickItem* foundCard = find(QStringLiteral("iouFoundCard"));
  EXPECT_TRUE(!foundCard || !foundCard->isVisible());
  EXPECT_NE(textOf(QStringLiteral("iouChooseOne")), QString());
  QQuickItem* button = find(QStringLiteral("iouRedeemButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->property("label").toString(), QStringLiteral("Mark as Settled"));
  settle(400ms);
  captureScreens(QStringLiteral("RedeemChangeIouScreen-choose"));
  click(findByPrefixShowing(QStringLiteral("iouChoice"), QStringLiteral("Marie Atangana")));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouFoundName")) == QStringLiteral("Marie Atangana"); }));
  EXPECT_EQ(textOf(QStringLiteral("iouFoundAmount")), fcfaAmount(4200));
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/pending"))) << location().toStdString();

  // Marie's card opens her IOU, whose settlement is hers alone.
  QQuickItem* marie = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (marie = cardShowing(QStringLiteral("Marie Atangana"))) != nullptr; }));
  settle(400ms);
  click(marie->findChild<QQuickItem*>(QStringLiteral("iouCustomer")));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("iouFoundName")) == QStringLiteral("Marie Atangana"); }))
      << textOf(QStringLiteral("iouFoundName")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("iouFoundAmount")), fcfaAmount(4200));
  settle(400ms);
  click(QStringLiteral("iouRedeemButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/pending"), 10s)) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] { return cardShowing(QStringLiteral("Marie Atangana")) == nullptr; }));
  ASSERT_TRUE(waitUntil([&] { return backendStatusOf(store, "Marie Atangana") == "settled"; }, 30s));
  EXPECT_EQ(backendStatusOf(store, "Jean Mbarga"), "pending");

  // "Settle" on a card asks first: "Cancel" keeps the IOU owed. Jean's card
  // is the oldest, last in the list.
  QQuickItem* list = find(QStringLiteral("iouList"));
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  QQuickItem* jean = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (jean = cardShowing(QStringLiteral("Jean Mbarga"))) != nullptr; }));
  settle(400ms);
  click(jean->findChild<QQuickItem*>(QStringLiteral("iouSettle")));
  ASSERT_NE(waitFor(QStringLiteral("confirmDialogNo")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("PendingChangeIousScreen-confirm"));
  click(QStringLiteral("confirmDialogNo"));
  settle(600ms);
  ASSERT_NE(cardShowing(QStringLiteral("Jean Mbarga")), nullptr);
  EXPECT_TRUE(requestsEndingWith("PATCH", "/settle").size() == 1u);
  click(cardShowing(QStringLiteral("Jean Mbarga"))->findChild<QQuickItem*>(QStringLiteral("iouSettle")));
  ASSERT_NE(waitFor(QStringLiteral("confirmDialogYes")), nullptr);
  settle(400ms);
  click(QStringLiteral("confirmDialogYes"));
  EXPECT_TRUE(waitUntil([&] { return cardShowing(QStringLiteral("Jean Mbarga")) == nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return backendStatusOf(store, "Jean Mbarga") == "settled"; }, 30s));
}

}  // namespace
}  // namespace qiro::e2e
