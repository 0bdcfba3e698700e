/*
 * Feeds JSON messages to a PushMessageHandler whose actions only record their names, so a test
 * compares the list of calls and their order. The fixture's handle runs the work to its end and
 * lets errors out, while onForeground returns at once, needs the events drained and logs its
 * errors.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/shell/push_messages.h"
#include "support/test_support.h"

namespace qiro {
namespace {

class PushMessagesTest : public ::testing::Test {
 protected:
  // The actions capture the fixture itself. The backup records its call before it throws, so a
  // failed backup still shows in the list.
  PushActions actions() {
    return PushActions{
        .refreshProfile = [this] { calls.push_back("refresh"); },
        .forcePull = [this](std::string storeId) -> Task<> {
          calls.push_back("pull " + storeId);
          co_return;
        },
        .backupPending = [this]() -> Task<> {
          calls.push_back("backup");
          if (backupFails) throw std::runtime_error("offline");
          co_return;
        },
        .wipeStore = [this](std::string storeId) -> Task<> {
          calls.push_back("wipe " + storeId);
          co_return;
        },
        .signOut = [this] { calls.push_back("signOut"); },
    };
  }
  std::vector<std::string> handle(const char* message) {
    calls.clear();
    // An exception from the handler passes through here to the caller, which the EXPECT_THROW
    // checks rely on.
    test::run(handler.handle(Json::parse(message)));
    return calls;
  }

  std::vector<std::string> calls;
  bool backupFails = false;
  // Declared after the fields its actions use, so it is destroyed before them.
  PushMessageHandler handler{actions()};
};

using Calls = std::vector<std::string>;

TEST_F(PushMessagesTest, TypesAreMatchedTrimmedAndInAnyCase) {
  struct Case {
    const char* message;
    Calls expected;
  };
  // An alert with a missing or empty store id pulls nothing, and an unknown or absent type is
  // ignored without an error.
  const Case cases[] = {
      {R"({"type":" SALE_ALERT ","storeId":"s1"})", {"pull s1"}},
      {R"({"type":"credit_alert","storeId":"s2"})", {"pull s2"}},
      {R"({"type":"Iou_Alert","storeId":"s3"})", {"pull s3"}},
      {R"({"type":"change_iou","storeId":"s4"})", {"pull s4"}},
      {R"({"type":"sale_alert"})", {}},
      {R"({"type":"sale_alert","storeId":""})", {}},
      {R"({"type":"permissions_updated"})", {"refresh"}},
      {R"({"type":"promo","storeId":"s1"})", {}},
      {R"({"storeId":"s1"})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(handle(c.message), c.expected) << c.message;
}

TEST_F(PushMessagesTest, RevokedAccessWipesOnlyTheNamedStore) {
  // The backup must come before the wipe. Without a usable store id only the wipe is left out.
  EXPECT_EQ(handle(R"({"type":"access_revoked","storeId":"s1"})"), (Calls{"backup", "wipe s1", "signOut"}));
  EXPECT_EQ(handle(R"({"type":"access_revoked"})"), (Calls{"backup", "signOut"}));
  EXPECT_EQ(handle(R"({"type":"ACCESS_REVOKED","storeId":""})"), (Calls{"backup", "signOut"}));
  backupFails = true;
  EXPECT_EQ(handle(R"({"type":"access_revoked","storeId":"s1"})"), (Calls{"backup", "wipe s1", "signOut"}))
      << "a failed backup does not stop the sign-out";
}

TEST_F(PushMessagesTest, MalformedMessagesEndWithAnErrorThatIsLogged) {
  EXPECT_THROW(handle(R"({"type":7})"), std::invalid_argument);
  EXPECT_THROW(handle(R"({"type":"sale_alert","storeId":5})"), std::invalid_argument);
  calls.clear();
  test::LogCapture log;
  handler.onForeground(Json::parse(R"({"type":["sale_alert"]})"));
  test::drainEvents();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.contains("[bootstrap] uncaught: "));
  // The failed message must not stop the handler from serving the next one.
  handler.onForeground(Json::parse(R"({"type":"sale_alert","storeId":"s1"})"));
  test::drainEvents();
  EXPECT_EQ(calls, (Calls{"pull s1"}));
}

}  // namespace
}  // namespace qiro
