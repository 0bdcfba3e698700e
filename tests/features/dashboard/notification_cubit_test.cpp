// The unread-notification counter against a fake backend.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/dashboard/dashboard_fixture.h"
#include "features/dashboard/data/notification_cubit.h"

namespace qiro::test {
namespace {

using NotificationCubitTest = BackendTest;

// Drives a NotificationCubit through real requests to the fake server and reads the count it
// keeps. The count has no value until the first load ends; after that it is a number, and an
// answer without a usable count becomes 0. Local changes, one notification read or all of them,
// then work on that number without another request being awaited.
TEST_F(NotificationCubitTest, CountIsTheAnswersUnreadCountAndAnyFailureIsZero) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::int64_t count;
  };
  // In the second case the list holds an unread notification, yet the count is 0: it comes from
  // unreadCount alone and is not worked out from the list.
  const Case cases[] = {
      {"three unread", 200, R"({"data":{"unreadCount":3,"notifications":[]}})", 3},
      {"missing count", 200, R"({"data":{"notifications":[{"id":"n1","isRead":false}]}})", 0},
      {"no data", 200, R"({})", 0},
      {"server error", 500, R"({"error":{"code":"INTERNAL","message":"x"}})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("GET", "/api/v1/notifications", c.status, c.body);
    // A new cubit for each case, so that the check for no value is not met by an earlier case's
    // count.
    NotificationCubit cubit(api);
    EXPECT_EQ(cubit.unreadCount(), std::nullopt);
    await(cubit.loadUnreadCount());
    EXPECT_EQ(cubit.unreadCount(), std::optional<std::int64_t>(c.count));
  }
  const auto seen = server.requests("GET", "/api/v1/notifications");
  ASSERT_FALSE(seen.empty());
  const auto filter = seen.back().params.find("filter");
  ASSERT_NE(filter, seen.back().params.end());
  EXPECT_EQ(filter->second, "unread");
}

TEST_F(NotificationCubitTest, DecrementStopsAtZeroAndWaitsForTheFirstCount) {
  NotificationCubit cubit(api);
  cubit.decrementUnread();
  EXPECT_EQ(cubit.unreadCount(), std::nullopt);

  server.answer("GET", "/api/v1/notifications", 200, R"({"data":{"unreadCount":1}})");
  await(cubit.loadUnreadCount());
  // Connected after the load, so the load's own change is not counted with those of the two
  // decrements.
  QSignalSpy changes(&cubit, &NotificationCubit::stateChanged);
  cubit.decrementUnread();
  cubit.decrementUnread();
  EXPECT_EQ(cubit.unreadCount(), std::optional<std::int64_t>(0));
  EXPECT_EQ(changes.size(), 1);  // the second one changed nothing

  server.answer("GET", "/api/v1/notifications", 200, R"({"data":{"unreadCount":4}})");
  await(cubit.loadUnreadCount());
  cubit.markAllRead();
  EXPECT_EQ(cubit.shownUnread(), 0);
}

}  // namespace
}  // namespace qiro::test
