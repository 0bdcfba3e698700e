// Members in the real window. The demo owner of "Boutique Akwa" invites a
// salesperson: no e-mail goes out, so an amber message and the temporary PIN
// sheet follow, the PIN is copied and the new member shows as "Pending".
// The owner signs out; the new member signs in with that PIN and chooses
// their own.
//
// Beside it: the owner opens the demo salesperson's details (code and rate
// from the store), looks at their activity over all time, turns the credit
// rights off and saves; the list loads again. A fresh temporary PIN for the
// invited member shows in the sheet, and the commission report has a row
// per worker. Signed in afterwards, the salesperson finds no
// "Outstanding Credits" on More.
#include <QQuickItem>
#include <QQuickWindow>

#include <nlohmann/json.hpp>

#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using MemberJson = nlohmann::json;

constexpr const char* kNewMemberName = "Awa Test";
constexpr const char* kNewMemberEmail = "awa@qiro.test";
constexpr const char* kNewMemberPin = "1357";

class EmployeesWindowTest : public AppWindowTest {
 protected:
  QQuickItem* memberCard(const QString& name) const { return findByPrefixShowing(QStringLiteral("employee_"), name); }

  // The back button in the bar of the page `screen`.
  static QQuickItem* backButtonOf(QQuickItem* screen) {
    if (!screen) return nullptr;
    for (QQuickItem* child : screen->childItems()) {
      if (QString::fromUtf8(child->metaObject()->className()).startsWith(QStringLiteral("QiroBackButton"))) {
        return child;
      }
      if (QQuickItem* found = backButtonOf(child)) return found;
    }
    return nullptr;
  }

  // Requests of `method` whose path ends with `tail`.
  std::vector<devbackend::RecordedRequest> requestsEndingWith(const std::string& method, const std::string& tail) {
    std::vector<devbackend::RecordedRequest> out;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.ends_with(tail)) out.push_back(r);
    }
    return out;
  }

  // The member list, once the card of `name` is on it.
  QQuickItem* openList(const QString& name) {
    pushRoute(QStringLiteral("/employees"));
    QQuickItem* card = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (card = memberCard(name)) != nullptr; }, 20s)) << name.toStdString();
    settle(400ms);
    return card;
  }

  // The temporary PIN the open sheet shows, its spaces taken out.
  QString sheetPin() {
    if (!waitFor(QStringLiteral("tempPinText"))) return {};
    settle(500ms);  // the sheet has risen
    return textOf(QStringLiteral("tempPinText")).remove(QLatin1Char(' '));
  }

  // Signs out from the settings page of whoever is signed in.
  void logOut() {
    pushRoute(QStringLiteral("/settings"));
    QQuickItem* button = waitFor(QStringLiteral("logOutButton"));
    ASSERT_NE(button, nullptr);
    settle(400ms);
    scrollIntoView(button);
    click(button);
    QQuickItem* confirm = waitFor(QStringLiteral("logOutConfirm"));
    ASSERT_NE(confirm, nullptr);
    settle(400ms);
    click(confirm);
    ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  }

  // The switch of the permission `key` on the open details page (the rows
  // are made anew at every change: found again each time).
  QQuickItem* flagSwitch(const QString& key) const {
    QQuickItem* row = find(QStringLiteral("flag_") + key);
    return row ? row->findChild<QQuickItem*>(QStringLiteral("switch")) : nullptr;
  }
};

TEST_F(EmployeesWindowTest, AnInvitedMemberSignsInWithTheTemporaryPinAndChoosesTheirOwn) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  ASSERT_NE(openList(QString::fromUtf8(devbackend::demo::kSalespersonName)), nullptr);
  // The seeded open invitation is pending.
  QQuickItem* seeded = memberCard(QStringLiteral("Nadege Ewane"));
  ASSERT_NE(seeded, nullptr);
  EXPECT_TRUE(seeded->findChild<QQuickItem*>(QStringLiteral("pendingTag"))->isVisible());
  captureScreens(QStringLiteral("EmployeesScreen"));

  click(QStringLiteral("inviteButton"));
  ASSERT_NE(waitFor(QStringLiteral("inviteName")), nullptr);
  settle(500ms);
  click(QStringLiteral("inviteName"));
  type(kNewMemberName);
  click(QStringLiteral("inviteEmail"));
  type(kNewMemberEmail);
  captureScreens(QStringLiteral("InviteEmployeeSheet"));
  click(QStringLiteral("inviteSend"));

  // No e-mail went out: the amber message, and the PIN to hand over.
  const QString pin = sheetPin();
  ASSERT_EQ(pin.size(), 4) << pin.toStdString();
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("snackMessage")) ==
           QStringLiteral("Employee added but email could not be sent. Share the PIN manually.");
  })) << textOf(QStringLiteral("snackMessage")).toStdString();
  EXPECT_NE(find(QStringLiteral("tempPinWarning")), nullptr);
  captureScreens(QStringLiteral("TempPinSheet"));
  click(QStringLiteral("tempPinBox"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Copied to clipboard"); }))
      << textOf(QStringLiteral("snackMessage")).toStdString();
  click(QStringLiteral("tempPinDone"));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("tempPinText")) == nullptr; }));

  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = memberCard(QString::fromUtf8(kNewMemberName))) != nullptr; }, 15s));
  EXPECT_TRUE(waitUntil([&] {
    QQuickItem* tag = card->findChild<QQuickItem*>(QStringLiteral("pendingTag"));
    return tag && tag->isVisible();
  }));

  const auto invites = requestsEndingWith("POST", "/employees");
  ASSERT_EQ(invites.size(), 1u);
  const MemberJson invite = MemberJson::parse(invites.front().body, nullptr, false);
  ASSERT_TRUE(invite.is_object()) << invites.front().body;
  EXPECT_EQ(invite.value("email", ""), kNewMemberEmail);
  EXPECT_EQ(invite.value("fullName", ""), kNewMemberName);

  // The new member's first sign-in: the temporary PIN, then their own twice.
  logOut();
  click(QStringLiteral("salespersonLink"));
  ASSERT_NE(waitFor(QStringLiteral("emailField")), nullptr);
  settle(400ms);
  click(QStringLiteral("emailField"));
  type(kNewMemberEmail);
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("foundCard")), nullptr);
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type(pin.toStdString());
  ASSERT_TRUE(waitForLocation(QStringLiteral("/sales/new-pin"), 15s)) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(600ms);
  type(kNewMemberPin);
  settle(600ms);  // the confirmation opens after the fourth digit
  type(kNewMemberPin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/salesperson"), 15s)) << location().toStdString();
  EXPECT_EQ(requestsTo("POST", "/auth/salesperson/set-pin").size(), 1u);
}

TEST_F(EmployeesWindowTest, TheOwnerTurnsASalespersonsCreditRightsOffAndTheyGoFromTheirMenu) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  const QString seller = QString::fromUtf8(devbackend::demo::kSalespersonName);
  QQuickItem* card = openList(seller);
  ASSERT_NE(card, nullptr);
  click(card);

  // The details: the code and rate the store holds, the credit rights on.
  ASSERT_NE(waitFor(QStringLiteral("employeeDetailScreen")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("detailName")), seller);
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("codeField")) == QStringLiteral("AK-01"); }))
      << textOf(QStringLiteral("codeField")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("rateField")), QStringLiteral("12.5"));
  settle(400ms);
  captureScreens(QStringLiteral("EmployeeDetailScreen"));

  // Their activity over all time, and back.
  QQuickItem* activityButton = find(QStringLiteral("viewActivity"));
  ASSERT_NE(activityButton, nullptr);
  scrollIntoView(activityButton);
  click(activityButton);
  QQuickItem* activity = waitFor(QStringLiteral("employeeActivityScreen"));
  ASSERT_NE(activity, nullptr);
  QQuickItem* allTime = waitFor(QStringLiteral("filter_all_time"));
  ASSERT_NE(allTime, nullptr);
  settle(400ms);
  const std::size_t before = requestsEndingWith("GET", "/activity").size();
  click(allTime);
  EXPECT_TRUE(waitUntil([&] { return requestsEndingWith("GET", "/activity").size() > before; }));
  // The seeded service sale falls in it.
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("activityBody")) != nullptr; }));
  settle(600ms);
  captureScreens(QStringLiteral("EmployeeActivityScreen"));
  click(backButtonOf(activity));
  ASSERT_NE(waitFor(QStringLiteral("employeeDetailScreen")), nullptr);
  settle(400ms);

  for (const char* key : {"can_record_credit", "can_collect_credit", "can_view_credit"}) {
    const QString name = QString::fromUtf8(key);
    QQuickItem* toggle = flagSwitch(name);
    ASSERT_NE(toggle, nullptr) << key;
    EXPECT_TRUE(toggle->property("checked").toBool()) << key;
    scrollIntoView(toggle);
    click(toggle);
    EXPECT_TRUE(waitUntil([&] {
      QQuickItem* now = flagSwitch(name);
      return now && !now->property("checked").toBool();
    })) << key;
    settle(300ms);
  }
  captureScreens(QStringLiteral("EmployeeDetailScreen-edited"));
  const std::size_t listsBefore = requestsEndingWith("GET", "/employees").size();
  QQuickItem* save = find(QStringLiteral("saveChanges"));
  ASSERT_NE(save, nullptr);
  scrollIntoView(save);
  click(save);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/employees"))) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] { return requestsEndingWith("GET", "/employees").size() > listsBefore; }));

  std::vector<MemberJson> bodies;
  for (const auto& r : backend().requests()) {
    if (r.method == "PUT" && r.path.find("/employees/") != std::string::npos) {
      bodies.push_back(MemberJson::parse(r.body, nullptr, false));
    }
  }
  ASSERT_EQ(bodies.size(), 1u);
  const MemberJson& body = bodies.front();
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body.value("salespersonCode", ""), "AK-01");
  EXPECT_DOUBLE_EQ(body.value("commissionRate", 0.0), 12.5);
  ASSERT_TRUE(body.contains("settings") && body["settings"].is_object()) << body.dump();
  const MemberJson& settings = body["settings"];
  for (const char* key : {"can_record_credit", "can_collect_credit", "can_view_credit"}) {
    EXPECT_EQ(settings.value(key, true), false) << key;
  }
  // What was not touched stays as it was.
  EXPECT_EQ(settings.value("can_discount", false), true);
  EXPECT_EQ(settings.value("can_issue_iou", false), true);
  EXPECT_EQ(settings.value("can_manage_inventory", true), false);

  // A fresh temporary PIN for the open invitation.
  QQuickItem* invited = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (invited = memberCard(QStringLiteral("Nadege Ewane"))) != nullptr; }));
  settle(400ms);
  click(invited);
  ASSERT_NE(waitFor(QStringLiteral("employeeDetailScreen")), nullptr);
  settle(400ms);
  QQuickItem* reset = find(QStringLiteral("resetPin"));
  ASSERT_NE(reset, nullptr);
  scrollIntoView(reset);
  click(reset);
  ASSERT_NE(waitFor(QStringLiteral("confirmGo")), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("EmployeeDetailScreen-resetConfirm"));
  click(QStringLiteral("confirmGo"));
  const QString pin = sheetPin();
  EXPECT_EQ(pin.size(), 4) << pin.toStdString();
  EXPECT_EQ(requestsEndingWith("POST", "/reset-pin").size(), 1u);
  captureScreens(QStringLiteral("TempPinSheet-reset"));
  click(QStringLiteral("tempPinDone"));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("tempPinText")) == nullptr; }));

  // The commission report: a row per worker (and one for the store's
  // service lines nobody was named for), 12.5 % of 25,000 for the seller.
  pushRoute(QStringLiteral("/commissions"));
  QQuickItem* rows = waitFor(QStringLiteral("commissionsList"));
  ASSERT_NE(rows, nullptr);
  EXPECT_TRUE(waitUntil([&] { return rows->property("count").toInt() == 3; }))
      << rows->property("count").toInt();
  // The rows are drawn once they have entered, after the count.
  for (const QString& shown : {seller, QStringLiteral("Nadege Ewane"), QStringLiteral("3,125")}) {
    EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("commissionsList"), shown) != nullptr; }))
        << shown.toStdString();
  }
  settle(400ms);
  captureScreens(QStringLiteral("CommissionsScreen"));

  // The salesperson's More has no credits any longer.
  logOut();
  signInAsSalesperson();
  window()->setWidth(850);
  ASSERT_NE(waitFor(QStringLiteral("salespersonBottomBar")), nullptr);
  settle(400ms);
  click(QStringLiteral("homeTab1"));
  ASSERT_NE(waitFor(QStringLiteral("salespersonMoreList")), nullptr);
  ASSERT_NE(waitFor(QStringLiteral("moreRow_/transactions")), nullptr);
  settle(400ms);
  EXPECT_EQ(find(QStringLiteral("moreRow_/credits")), nullptr);
  EXPECT_NE(find(QStringLiteral("moreRow_/change-iou/pending")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
