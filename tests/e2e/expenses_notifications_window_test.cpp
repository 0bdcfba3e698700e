// Expenses and notifications in the real window. The demo owner of
// "Boutique Akwa" opens Expenses from the sidebar, is refused 12,50 for
// transport (a franc has no cents), adds 13 FCFA instead (marked not
// uploaded while its upload is held back), sees the mark
// go once the backend holds it for the store, edits it and deletes it, and
// the backend follows each step. Then the bell: two unread notifications,
// one tapped read, the rest marked read at once, and no dot on return.
#include <QQuickItem>

#include <nlohmann/json.hpp>

#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using ExpJson = nlohmann::json;

class ExpensesWindowTest : public AppWindowTest {
 protected:
  QQuickItem* rowShowing(const QString& text) const { return findByPrefixShowing(QStringLiteral("expenseRow"), text); }
  // The pending mark of the row showing `text` is drawn.
  bool marked(const QString& text) const {
    QQuickItem* row = rowShowing(text);
    if (!row) return false;
    auto* mark = row->findChild<QQuickItem*>(QStringLiteral("expensePendingMark"));
    return mark && mark->isVisible();
  }
  // The live expenses the backend holds for `store` with this description.
  std::vector<ExpJson> onServer(const std::string& store, const std::string& description) {
    std::vector<ExpJson> out;
    for (const auto& body : backend().storedRecords("expenses", store)) {
      if (body.value("description", ExpJson()).is_string() && body.value("description", "") == description) {
        out.push_back(ExpJson::parse(body.dump()));
      }
    }
    return out;
  }
  void typeInto(const QString& field, const std::string& text) {
    click(field);
    for (int i = 0; i < 8; ++i) key(0xff08);  // BackSpace
    type(text);
  }
};

TEST_F(ExpensesWindowTest, AnExpenseIsAddedUploadedEditedAndDeleted) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  // The sidebar rebuilds its entries while the first pull runs.
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("heroRevenue")) == QStringLiteral("11,000 FCFA"); }, 20s));
  settle(300ms);
  QQuickItem* entry = waitFor(QStringLiteral("navItem:/expenses"), 20s);
  ASSERT_NE(entry, nullptr);
  scrollIntoView(entry);
  settle(300ms);
  click(entry);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/expenses"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("expensesMonthTotal"), 20s), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("ExpensesScreen"));

  // Its upload is held back a moment, so the mark shows.
  backend().injectFault("POST", "/expenses", {.delay = 2500ms, .times = 1});
  click(QStringLiteral("expenseAdd"));
  ASSERT_NE(waitFor(QStringLiteral("expenseSheet")), nullptr);
  settle(400ms);
  click(QStringLiteral("expenseChip_transport"));
  click(QStringLiteral("expenseDescriptionField"));
  type("Taxi e2e");
  click(QStringLiteral("expenseAmountField"));
  type("12,50");
  captureScreens(QStringLiteral("ExpenseSheet-add"));
  // A franc has no cents: the sheet keeps what was typed and says why
  // instead of saving another amount than the one shown.
  click(QStringLiteral("expenseSave"));
  settle(600ms);
  ASSERT_NE(find(QStringLiteral("expenseSheet")), nullptr);
  EXPECT_TRUE(requestsTo("POST", "/expenses").empty());
  typeInto(QStringLiteral("expenseAmountField"), "13");
  click(QStringLiteral("expenseSave"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("expenseSheet")) == nullptr; }));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = rowShowing(QStringLiteral("Taxi e2e"))) != nullptr; }));
  EXPECT_EQ(row->findChild<QQuickItem*>(QStringLiteral("expenseAmount"))->property("text").toString(),
            QStringLiteral("13 FCFA"));
  EXPECT_EQ(row->findChild<QQuickItem*>(QStringLiteral("expenseLabel"))->property("text").toString(),
            QStringLiteral("Transport"));
  EXPECT_TRUE(marked(QStringLiteral("Taxi e2e")));

  // Uploaded: the mark goes, and the backend holds it for the store.
  ASSERT_TRUE(waitUntil([&] { return !marked(QStringLiteral("Taxi e2e")); }, 30s));
  const auto posts = requestsTo("POST", "/expenses");
  ASSERT_FALSE(posts.empty());
  const std::string store = ExpJson::parse(posts.back().body).value("storeId", "");
  ASSERT_FALSE(store.empty());
  auto held = onServer(store, "Taxi e2e");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held.front().value("amount", 0), 13);
  EXPECT_EQ(held.front().value("category", ""), "transport");
  settle(300ms);
  captureScreens(QStringLiteral("ExpensesScreen-added"));

  // Edit: 20 in place of 13.
  click(rowShowing(QStringLiteral("Taxi e2e")));
  ASSERT_NE(waitFor(QStringLiteral("expenseDelete")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("ExpenseSheet-edit"));
  typeInto(QStringLiteral("expenseAmountField"), "20");
  click(QStringLiteral("expenseSave"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Expense updated"); }));
  ASSERT_TRUE(waitUntil([&] {
    const auto now = onServer(store, "Taxi e2e");
    return now.size() == 1 && now.front().value("amount", 0) == 20;
  }, 30s));

  // Delete, through its dialog.
  ASSERT_TRUE(waitUntil([&] { return rowShowing(QStringLiteral("Taxi e2e")) != nullptr; }));
  settle(300ms);
  click(rowShowing(QStringLiteral("Taxi e2e")));
  ASSERT_NE(waitFor(QStringLiteral("expenseDelete")), nullptr);
  settle(400ms);
  click(QStringLiteral("expenseDelete"));
  ASSERT_NE(waitFor(QStringLiteral("expenseDeleteYes")), nullptr);
  settle(300ms);
  captureScreens(QStringLiteral("ExpenseDeleteDialog"));
  click(QStringLiteral("expenseDeleteYes"));
  EXPECT_TRUE(waitUntil([&] { return rowShowing(QStringLiteral("Taxi e2e")) == nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return onServer(store, "Taxi e2e").empty(); }, 30s));
}

using NotificationsWindowTest = AppWindowTest;

TEST_F(NotificationsWindowTest, TheBellShowsTwoUnreadThatAreMarkedRead) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("unreadDot")) != nullptr; }, 20s));
  settle(400ms);
  click(QStringLiteral("bellButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/notifications"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("notificationItem2"), 20s), nullptr);
  QQuickItem* unreadChip = waitFor(QStringLiteral("notificationsChipUnread"));
  ASSERT_NE(unreadChip, nullptr);
  EXPECT_EQ(unreadChip->property("label").toString(), QStringLiteral("Unread (2)"));
  settle(400ms);
  captureScreens(QStringLiteral("NotificationsScreen"));

  click(QStringLiteral("notificationItem0"));
  EXPECT_TRUE(waitUntil([&] { return unreadChip->property("label").toString() == QStringLiteral("Unread (1)"); }));

  click(QStringLiteral("notificationsMarkAll"));
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("snackMessage")) == QStringLiteral("All notifications marked as read");
  }));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("notificationsMarkAll")) == nullptr; }));
  EXPECT_EQ(unreadChip->property("label").toString(), QStringLiteral("Unread (0)"));
  settle(300ms);
  captureScreens(QStringLiteral("NotificationsScreen-read"));

  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();
  settle(1s);
  EXPECT_EQ(find(QStringLiteral("unreadDot")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
