// The notifications screen's state: loads and their failures, the newest
// load winning, marking one and all read with the counter, and the times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/l10n/snack_text.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/dashboard/data/notification_cubit.h"
#include "features/notifications/presentation/screen/notifications_state.h"
#include "support/test_support.h"

namespace qiro::notifications::test {
namespace {

using qiro::test::run;

// Douala is one hour ahead of UTC all year, so 23:30 UTC on 31 December shows as 00:30 on 1
// January. A time without a zone is not shifted, and an unreadable or missing one gives dashes.
TEST(NotificationTimes, LocalTimeForAZoneAndAsWrittenWithout) {
  // The expected texts depend on the local zone, so it is fixed for the test instead of taken from
  // the machine.
  qiro::test::ScopedTimeZone douala("Africa/Douala");
  const std::vector<std::pair<std::optional<std::string>, QString>> cases{
      {"2026-03-05T09:07:00Z", "5/3/2026 10:07"},
      {"2026-03-05T09:07:00.000Z", "5/3/2026 10:07"},
      {"2026-12-31T23:30:00+00:00", "1/1/2027 00:30"},
      {"2026-03-05T09:07:00", "5/3/2026 09:07"},
      {"yesterday", "--"},
      {std::nullopt, "--"},
  };
  for (const auto& [sentAt, shown] : cases) {
    SCOPED_TRACE(sentAt.value_or("(missing)"));
    EXPECT_EQ(notificationTimeText(sentAt), shown);
  }
}

// The state runs over the real API client against a local HTTP server. Tests set the answer for
// each filter in bodies, call serve(), then open().
class NotificationsStateTest : public ::testing::Test {
 protected:
  // The tokens are stored before any request is made, so the client starts with a session.
  NotificationsStateTest() {
    run(store->write("access_token", "acc-1"));
    run(store->write("refresh_token", "ref-1"));
  }
  // The state goes first, so no answer can reach it. Then requests still running are finished
  // while the client and the server, destroyed after this body, exist.
  ~NotificationsStateTest() override {
    state.reset();
    qiro::test::finishRequestsInFlight(api.http());
  }

  // The handler looks the answer up at each request, so a test can change it between two loads
  // without calling serve() again.
  void answerList(const std::string& filter, int status, std::string body) {
    bodies[filter] = {status, std::move(body)};
  }
  void serve() {
    server.on("GET", "/api/v1/notifications", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string filter = req.get_param_value("filter");
      // Only the all filter is held back, which lets a later unread request overtake it.
      if (holdAll && filter == "all") server.waitForRelease();
      const auto& [status, body] = bodies.at(filter);
      res.status = status;
      res.set_content(body, "application/json");
    });
  }
  // Replaces any earlier state with a new, empty one and waits for its first load. The
  // construction already starts that load, but its outcome arrives through the event loop, so
  // connecting afterwards still catches the messages.
  NotificationsState& open() {
    NotificationsServices s;
    s.api = &notificationsApi;
    s.counter = &counter;
    s.language = [] { return Language::english; };
    state = std::make_unique<NotificationsState>(s);
    QObject::connect(state.get(), &NotificationsState::message,
                     [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages.emplace_back(text.in(qiro::Language::english), tone);
                     });
    settle();
    return *state;
  }
  // No request in flight does not yet mean that the results were applied; the queued events are
  // drained for that.
  void settle() {
    qiro::test::spinUntil([&] { return api.http().requestsInFlight() == 0; }, std::chrono::seconds(10));
    qiro::test::drainEvents();
  }
  // One text per row in list order: the id, with " read" added for a read item, as in "n3 read".
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& n : state->itemModel().rows()) out.push_back(n.id + (n.isRead ? " read" : ""));
    return out;
  }

  // The order matters: storage needs the store, the client needs storage and the server's URL, and
  // the state, declared later, uses the client and the counter. Destruction runs the other way.
  qiro::test::FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  ApiClient api{storage, server.baseUrl()};
  NotificationsApi notificationsApi{api};
  NotificationCubit counter{api};
  std::map<std::string, std::pair<int, std::string>> bodies;
  bool holdAll = false;
  std::unique_ptr<NotificationsState> state;
  std::vector<std::pair<QString, QString>> messages;
};

// Four entries of which three are listed: the plain string is skipped. n2 has no title or time, to
// show the fallbacks, and its isRead is a text, which does not count as read.
constexpr const char* kThree = R"({"data":{"unreadCount":2,"notifications":[
  {"id":"n1","title":"Sale","body":"89,000","isRead":false,"sentAt":"2026-03-05T09:07:00Z"},
  {"id":"n2","isRead":"true"},
  "not an object",
  {"id":"n3","title":"Old","isRead":true}]}})";

TEST_F(NotificationsStateTest, ListsWithFallbacksAndMarksOneRead) {
  answerList("all", 200, kThree);
  answerList("unread", 200, R"({"data":{"unreadCount":2,"notifications":[{"id":"n1"},{"id":"n2"}]}})");
  serve();
  server.answer("PATCH", "/api/v1/notifications/n2/read", 200, R"({"data":{}})");
  // Brings the shared counter to 2 first, so the mark below has something to lower.
  run(counter.loadUnreadCount());
  auto& screen = open();
  EXPECT_FALSE(screen.loading());
  EXPECT_EQ(shown(), (std::vector<std::string>{"n1", "n2", "n3 read"}));
  EXPECT_EQ(screen.unreadChip(), "Unread (2)");
  const auto& model = screen.itemModel();
  // Roles are looked up by name, so the test does not depend on their numbers.
  EXPECT_EQ(model.data(model.index(1), model.roleNames().key("title")).toString(), "Notification");
  EXPECT_EQ(model.data(model.index(1), model.roleNames().key("timeText")).toString(), "--");

  // Under the unread filter, an item whose isRead is the text "true" is
  // unread: a tap marks it, and it stays, shown read, until the next load.
  screen.showFilter("unread");
  settle();
  run(screen.markReadTask("n2"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"n1", "n2 read"}));
  // One mark lowers both the screen's count and the shared counter from 2 to 1.
  EXPECT_EQ(screen.unreadCount(), 1);
  EXPECT_EQ(counter.shownUnread(), 1);
  // A read item does not react.
  run(screen.markReadTask("n2"));
  // Still one request: the second tap sent nothing.
  EXPECT_EQ(server.count("PATCH", "/api/v1/notifications/n2/read"), 1u);

  // A failed mark is silent and changes nothing.
  run(screen.markReadTask("n1"));
  // No PATCH answer was set for n1, so its mark fails and the row stays unread.
  EXPECT_EQ(shown(), (std::vector<std::string>{"n1", "n2 read"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(NotificationsStateTest, AMissingCountHidesMarkAllAndFailedLoadsHintOnlyWhenEmpty) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* hint;  // none when the list has items
  };
  // Without a count the screen shows 0 although item a is unread: the count is taken from the
  // answer, not from the rows. A 500 and a 200 without data give different hints.
  const Case cases[] = {
      {"no count", 200, R"({"data":{"notifications":[{"id":"a","isRead":false}]}})", nullptr},
      {"server error", 500, R"({"error":{"code":"X","message":"x"}})",
       "You appear to be offline. Pull down to retry."},
      {"no data", 200, R"({"ok":true})", "Could not load notifications. Pull down to retry."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    answerList("all", c.status, c.body);
    serve();
    // A new state for each case, so the list is empty again when the load fails.
    auto& screen = open();
    EXPECT_EQ(screen.unreadChip(), "Unread (0)");
    EXPECT_EQ(screen.unreadCount(), 0);
    if (c.hint) {
      EXPECT_EQ(screen.count(), 0);
      EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{c.hint, "warning"}}));
    } else {
      EXPECT_EQ(screen.count(), 1);
      EXPECT_TRUE(messages.empty());
    }
  }
  // A failure after a list keeps the items and says nothing.
  answerList("all", 200, R"({"data":{"notifications":[{"id":"a"}]}})");
  messages.clear();
  // The first load fills the list with one item; the reload after it meets the 500.
  auto& screen = open();
  answerList("all", 500, "{}");
  screen.reload();
  settle();
  EXPECT_EQ(screen.count(), 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(NotificationsStateTest, OnlyTheNewestLoadApplies) {
  answerList("all", 200, kThree);
  answerList("unread", 200, R"({"data":{"unreadCount":1,"notifications":[{"id":"n9"}]}})");
  holdAll = true;
  serve();
  // Built by hand because open() would settle, and so wait for the very request that is being
  // held.
  NotificationsServices s;
  s.api = &notificationsApi;
  s.language = [] { return Language::english; };
  state = std::make_unique<NotificationsState>(s);  // its first load (all) is held
  // Waits until the all request has reached the server, so it is certainly the older of the two.
  server.waitForCount("GET", "/api/v1/notifications", 1);
  state->showFilter("unread");
  // Loading ends with the newest load, even while the older request is still open.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return !state->loading(); }, std::chrono::seconds(10)));
  server.release();  // the All answer arrives last
  settle();
  EXPECT_TRUE(state->unreadOnly());
  // Had the late answer been applied, the rows would be n1, n2 and n3 and the chip would say 2.
  EXPECT_EQ(shown(), std::vector<std::string>{"n9"});
  EXPECT_EQ(state->unreadChip(), "Unread (1)");
}

TEST_F(NotificationsStateTest, MarkAllReadZeroesTheCounterEvenWhenTheReloadFails) {
  answerList("all", 200, kThree);
  answerList("unread", 200, R"({"data":{"unreadCount":2}})");
  serve();
  run(counter.loadUnreadCount());
  ASSERT_EQ(counter.shownUnread(), 2);
  auto& screen = open();

  // Refused: the client's message in red, nothing else changes.
  server.answer("PATCH", "/api/v1/notifications", 500, R"({"error":{"code":"X","message":"x"}})");
  run(screen.markAllReadTask());
  // The text comes from the client and names the status; the message "x" in the body is not shown.
  EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{"The server answered with status 500", "error"}}));
  EXPECT_EQ(counter.shownUnread(), 2);

  messages.clear();
  server.answer("PATCH", "/api/v1/notifications", 200, R"({"data":{}})");
  // From here the mark succeeds but the reload after it fails, so the zero cannot come from a
  // fresh list.
  answerList("all", 500, "{}");
  run(screen.markAllReadTask());
  settle();
  EXPECT_EQ(counter.shownUnread(), 0);
  // The success message stays the last one, as a failed load with items in the list says nothing.
  EXPECT_EQ(messages.back(), (std::pair<QString, QString>{"All notifications marked as read", "success"}));
  EXPECT_EQ(screen.count(), 3);  // the failed reload kept the items
}

}  // namespace
}  // namespace qiro::notifications::test
