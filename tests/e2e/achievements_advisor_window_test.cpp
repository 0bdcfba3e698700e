// Achievements and the AI advisor in the real window over the development
// backend: the seeded record of "Boutique Akwa", then a chat started from a
// suggestion, an answer with an image and a link that makes no request, the
// chat kept across a restart, and the suggestions again in another store.
#include <QQuickItem>

#include <functional>
#include <string_view>

#include "app_window.h"

namespace qiro::e2e {
namespace {

namespace demo = devbackend::demo;

using AchievementsAdvisorWindowTest = AppWindowTest;

TEST_F(AchievementsAdvisorWindowTest, TheOwnerReadsTheRecordAndKeepsAnAdvisorChatPerStore) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  // Achievements from the navigation sidebar: the seeded record.
  QQuickItem* nav = waitFor(QStringLiteral("navItem:/gamification"));
  ASSERT_NE(nav, nullptr);
  scrollIntoView(nav);
  click(nav);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/gamification"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("gamificationContent"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("gamificationLevel")), QStringLiteral("Level: Growing"));
  EXPECT_EQ(textOf(QStringLiteral("gamificationXp")), QStringLiteral("1500 XP"));
  EXPECT_EQ(textOf(QStringLiteral("gamificationXpSpan")), QStringLiteral("500 / 4000 XP"));
  EXPECT_EQ(textOf(QStringLiteral("gamificationHealthChipValue")), QStringLiteral("72/100"));
  // On this first opening the two stat chips sit side by side, equally
  // wide across the XP card's width, each holding its own value.
  {
    settle(300ms);
    const auto rect = [this](const char* name) {
      QQuickItem* item = find(QString::fromLatin1(name));
      return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const QRectF card = rect("gamificationXpCard"), streak = rect("gamificationStreakChip"),
                 health = rect("gamificationHealthChip");
    EXPECT_NEAR(streak.left(), card.left(), 1);
    EXPECT_NEAR(health.right(), card.right(), 1);
    EXPECT_NEAR(streak.width(), health.width(), 1);
    EXPECT_LT(streak.right(), health.left());
    EXPECT_TRUE(streak.contains(rect("gamificationStreakChipValue")));
    EXPECT_TRUE(health.contains(rect("gamificationHealthChipValue")));
  }
  EXPECT_EQ(textOf(QStringLiteral("gamificationBadgeCount")), QStringLiteral("3/13"));
  EXPECT_EQ(textOf(QStringLiteral("gamificationStreakTitle")), QStringLiteral("Streak secured!"));  // sales today
  EXPECT_EQ(textOf(QStringLiteral("gamificationCategoryCount0")), QStringLiteral("2/5"));
  // Earned badges show no lock; the others do.
  for (const char* badge : {"FIRST_SALE", "SALES_10", "PRODUCTS_10", "SALES_100", "STREAK_7"}) {
    QQuickItem* tile = find(QStringLiteral("badgeTile_") + QString::fromLatin1(badge));
    ASSERT_NE(tile, nullptr) << badge;
    QQuickItem* lock = tile->findChild<QQuickItem*>(QStringLiteral("badgeLock"));
    ASSERT_NE(lock, nullptr) << badge;
    const bool earned = std::string_view(badge) == "FIRST_SALE" || std::string_view(badge) == "SALES_10" ||
                        std::string_view(badge) == "PRODUCTS_10";
    EXPECT_EQ(lock->isVisible(), !earned) << badge;
  }
  const auto status = requestsTo("GET", "/gamification/status");
  ASSERT_FALSE(status.empty());
  captureScreens(QStringLiteral("GamificationScreen"));
  QQuickItem* lastCategory = waitFor(QStringLiteral("gamificationCategory3"));
  ASSERT_NE(lastCategory, nullptr);
  scrollIntoView(lastCategory);
  captureScreens(QStringLiteral("GamificationScreen-badges"));

  // A failing load shows the error panel; Retry loads again.
  backend().injectFault("GET", "/gamification/status",
                        {.status = 500, .body = R"({"error":{"code":"INTERNAL_ERROR","message":"boom"}})"});
  // The sidebar shows the selected Achievements: Dashboard may be scrolled away.
  scrollIntoView(waitFor(QStringLiteral("navItem:/dashboard")));
  click(QStringLiteral("navItem:/dashboard"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));
  pushRoute(QStringLiteral("/gamification"));
  ASSERT_NE(waitFor(QStringLiteral("gamificationRetry"), 20s), nullptr) << location().toStdString();
  EXPECT_FALSE(textOf(QStringLiteral("gamificationErrorMessage")).isEmpty());
  captureScreens(QStringLiteral("GamificationScreen-error"));
  backend().clearFaults();
  click(QStringLiteral("gamificationRetry"));
  ASSERT_NE(waitFor(QStringLiteral("gamificationContent"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("gamificationXp")), QStringLiteral("1500 XP"));
  click(QStringLiteral("gamificationBack"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));

  // The advisor from the dashboard's quick action: a suggestion asks.
  QQuickItem* ask = waitFor(QStringLiteral("quickAction:/ai-advisor"));
  ASSERT_NE(ask, nullptr);
  scrollIntoView(ask);
  click(ask);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/ai-advisor")));
  ASSERT_NE(waitFor(QStringLiteral("aiSuggestions")), nullptr);
  captureScreens(QStringLiteral("AiAdvisorScreen-suggestions"));
  click(QStringLiteral("aiSuggestion0"));
  ASSERT_NE(waitFor(QStringLiteral("aiMessage1"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("aiMessage0")), QStringLiteral("How can I increase sales?"));
  EXPECT_TRUE(textOf(QStringLiteral("aiMessage1")).contains(QStringLiteral("How can I increase sales?")));
  EXPECT_TRUE(textOf(QStringLiteral("aiMessage1")).contains(QStringLiteral("0 earlier messages")));
  ASSERT_EQ(requestsTo("POST", "/ai/chat").size(), 1u);

  // An answer with an image and a link on the backend itself: shown as
  // their texts, and nothing is fetched.
  const std::string origin = "http://127.0.0.1:" + std::to_string(backend().port()) + "/api/v1";
  const std::string reply = "Here is **the chart**: ![weekly chart](" + origin + "/ai/chart.png) and [the report](" +
                            origin + "/ai/report).";
  backend().injectFault("POST", "/ai/chat",
                        {.status = 200, .body = R"({"success":true,"data":{"reply":")" + reply + R"("}})", .times = 1});
  click(QStringLiteral("aiInput"));
  type("Show me a chart");
  click(QStringLiteral("aiSend"));
  ASSERT_NE(waitFor(QStringLiteral("aiMessage3"), 20s), nullptr);
  settle(1500ms);
  EXPECT_TRUE(requestsTo("GET", "/ai/chart.png").empty());
  EXPECT_TRUE(requestsTo("GET", "/ai/report").empty());
  QQuickItem* answer = find(QStringLiteral("aiMessage3"));
  ASSERT_NE(answer, nullptr);
  bool shownAsText = false;
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
    if (item->objectName() == QStringLiteral("advisorBlock")) {
      const QString html = item->property("text").toString();
      EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
      EXPECT_FALSE(html.contains(QStringLiteral("href"))) << html.toStdString();
      shownAsText = shownAsText || (html.contains(QStringLiteral("weekly chart")) && html.contains(QStringLiteral("the report")));
    }
    for (QQuickItem* child : item->childItems()) visit(child);
  };
  visit(answer);
  EXPECT_EQ(textOf(QStringLiteral("aiMessage3")).toStdString(), reply);
  EXPECT_TRUE(shownAsText);
  captureScreens(QStringLiteral("AiAdvisorScreen"));

  // A restart keeps the chat.
  stopApp();
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"), 30s)) << location().toStdString();
  pushRoute(QStringLiteral("/ai-advisor"));
  ASSERT_NE(waitFor(QStringLiteral("aiMessage3"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("aiMessage2")), QStringLiteral("Show me a chart"));
  click(QStringLiteral("aiBack"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));

  // Another store: its own, empty, conversation shows the suggestions.
  click(QStringLiteral("dashboardTitle"));
  QQuickItem* other = nullptr;
  // Right after a start the store state writes its choice of the current
  // store: the rows are dimmed and take no tap until that ends.
  ASSERT_TRUE(waitUntil([&] {
    other = findByPrefixShowing(QStringLiteral("pickerStore_"), QString::fromUtf8(demo::kSecondStoreName));
    return other && other->opacity() > 0.99;
  }));
  click(other);
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("dashboardTitle")) == QString::fromUtf8(demo::kSecondStoreName); }, 20s));
  pushRoute(QStringLiteral("/ai-advisor"));
  ASSERT_NE(waitFor(QStringLiteral("aiSuggestions")), nullptr);
  EXPECT_EQ(find(QStringLiteral("aiMessage0")), nullptr);
  EXPECT_EQ(find(QStringLiteral("aiClear")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
