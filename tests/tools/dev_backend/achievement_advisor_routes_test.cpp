// The engagement record and the canned advisor: the seeded record of the
// first store with its streak from the sales days, the starting record of a
// new store, membership, and the advisor's refusals and answer.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

class AchievementAdvisorRoutesTest : public BackendTest {
 protected:
  void SetUp() override { start(Options{.demoData = {DemoData::dashboard}}); }
};

TEST_F(AchievementAdvisorRoutesTest, TheRecordIsTheStoresWithItsStreakFromTheSalesDays) {
  const Session owner = signInOwner();
  const Answer akwa = as(owner, "GET", "/gamification/status?storeId=" + owner.storeId);
  ASSERT_EQ(akwa.status, 200) << akwa.body.dump();
  const Json& r = akwa.data();
  EXPECT_EQ(r["level"], "Growing");
  EXPECT_EQ(r["xp"], 1500);
  EXPECT_EQ(r["healthScore"], 72);
  ASSERT_EQ(r["badges"].size(), 3u);
  EXPECT_EQ(r["badges"][0]["badgeType"], "FIRST_SALE");
  EXPECT_EQ(r["badges"][2]["badgeType"], "PRODUCTS_10");
  EXPECT_TRUE(r["badges"][0]["earnedAt"].is_string());
  // The dashboard demo sold today: today is a sales day and starts the streak.
  ASSERT_EQ(r["recentDays"].size(), 7u);
  EXPECT_EQ(r["soldToday"], true);
  EXPECT_EQ(r["recentDays"][6], true);
  int run = 0;
  while (run < 7 && r["recentDays"][6 - run].get<bool>()) ++run;
  EXPECT_TRUE(run < 7 ? r["streakDays"] == run : r["streakDays"].get<int>() >= 7) << r.dump();

  // A store of its own: the starting record.
  const Session other = signUpOwner("+237670000099", "4321", "Kiosque Neuf");
  const Answer fresh = as(other, "GET", "/gamification/status?storeId=" + other.storeId);
  ASSERT_EQ(fresh.status, 200) << fresh.body.dump();
  EXPECT_EQ(fresh.data()["level"], "Startup");
  EXPECT_EQ(fresh.data()["xp"], 0);
  EXPECT_EQ(fresh.data()["badges"], Json::array());
  EXPECT_EQ(fresh.data()["streakDays"], 0);
  EXPECT_EQ(fresh.data()["recentDays"], Json(std::vector<bool>(7, false)));

  // Only members read a store's record; the salesperson of the first store is one.
  EXPECT_EQ(as(other, "GET", "/gamification/status?storeId=" + owner.storeId).status, 403);
  EXPECT_EQ(as(owner, "GET", "/gamification/status").status, 400);
  EXPECT_EQ(as(signInSalesperson(), "GET", "/gamification/status?storeId=" + owner.storeId).status, 200);
}

TEST_F(AchievementAdvisorRoutesTest, TheAdvisorNamesTheQuestionAndTheTurnsAndRefusesWhatIsMissing) {
  const Session owner = signInOwner();
  const Json history = Json::array({Json{{"role", "user"}, {"content", "Hi"}}, Json{{"role", "assistant"}, {"content", "Hello"}}});
  const Answer answer = as(owner, "POST", "/ai/chat",
                           {{"storeId", owner.storeId}, {"message", "How can I increase sales?"},
                            {"conversationHistory", history}});
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  const std::string reply = answer.data()["reply"];
  EXPECT_NE(reply.find("How can I increase sales?"), std::string::npos) << reply;
  EXPECT_NE(reply.find("2 earlier messages"), std::string::npos) << reply;

  struct Case {
    const char* name;
    Json body;
    int status;
  };
  const Session other = signUpOwner("+237670000098", "4321", "Kiosque Deux");
  const Case refusals[] = {
      {"no message", {{"storeId", owner.storeId}}, 400},
      {"blank message", {{"storeId", owner.storeId}, {"message", "   "}}, 400},
      {"no store", {{"message", "Hi"}}, 400},
      {"message not a text", {{"storeId", owner.storeId}, {"message", 12}}, 400},
  };
  for (const Case& c : refusals) EXPECT_EQ(as(owner, "POST", "/ai/chat", c.body).status, c.status) << c.name;
  EXPECT_EQ(as(other, "POST", "/ai/chat", {{"storeId", owner.storeId}, {"message", "Hi"}}).status, 403);
}

}  // namespace
}  // namespace qiro::devbackend::testing
