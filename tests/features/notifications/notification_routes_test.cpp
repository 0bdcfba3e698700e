// The development backend's notifications: the demo owner's seeded list,
// marking read per user and for good, and another user's item out of reach.
#include <gtest/gtest.h>

#include <httplib.h>

#include "dev_backend.h"
#include "support/test_support.h"

namespace qiro::notifications::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs a real backend over a temporary folder and talks to it over HTTP. Every test gets its own
// folder, so marks made in one cannot reach another.
class NotificationRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void start() {
    devbackend::Options options;
    options.dataDir = dir.path().string();
    options.demoData = {devbackend::DemoData::engagement};
    options.log = [](const std::string&) {};
    backend = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend->start().has_value());
    // The client takes only scheme, host and port, so the URL is cut before /api/v1; signIn() and
    // call() put that prefix back on each path.
    client = std::make_unique<httplib::Client>(backend->baseUrl().substr(0, backend->baseUrl().find("/api/v1")));
  }
  // The old backend is stopped and destroyed before a new one opens the same folder. What is still
  // there afterwards was read back from disk, and start() also makes a new client for the new base
  // URL.
  void restart() {
    backend->stop();
    backend.reset();
    start();
  }
  std::string signIn(const Json& credentials, const std::string& path) {
    auto res = client->Post("/api/v1" + path, credentials.dump(), "application/json");
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return res ? Json::parse(res->body)["data"]["accessToken"].get<std::string>() : "";
  }
  std::string owner() {
    return signIn({{"phone", devbackend::demo::kOwnerPhone}, {"pin", devbackend::demo::kOwnerPin}}, "/auth/login");
  }
  std::string seller() {
    return signIn({{"email", devbackend::demo::kSalespersonEmail}, {"pin", devbackend::demo::kSalespersonPin}},
                  "/auth/salesperson/login");
  }
  // Anything other than GET is sent as a PATCH with an empty body. Status 0 means that no answer
  // came, and an empty body gives a null Json.
  std::pair<int, Json> call(const std::string& method, const std::string& path, const std::string& token) {
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    httplib::Result res = method == "GET" ? client->Get("/api/v1" + path, headers)
                                          : client->Patch("/api/v1" + path, headers, "", "application/json");
    if (!res) return {0, Json()};
    return {res->status, res->body.empty() ? Json() : Json::parse(res->body)};
  }

  // Declared first and so destroyed last: the folder outlives the backend that writes to it.
  qiro::test::TempDir dir;
  std::unique_ptr<devbackend::DevBackend> backend;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(NotificationRoutesTest, PerUserLastingAndOutOfReachOfOthers) {
  const std::string token = owner();
  auto [status, all] = call("GET", "/notifications?filter=all", token);
  ASSERT_EQ(status, 200);
  // A reference into all, which stays the answer from before any mark; the id read from it later
  // is still that of an unread item.
  const Json& items = all["data"]["notifications"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(all["data"]["unreadCount"], 2);
  EXPECT_EQ(items[0]["isRead"], false);
  EXPECT_EQ(items[2]["isRead"], true);
  EXPECT_EQ(items[0]["sentAt"].get<std::string>().back(), 'Z');
  EXPECT_EQ(call("GET", "/notifications?filter=unread", token).second["data"]["notifications"].size(), 2u);
  // An unknown filter is refused rather than treated as all.
  EXPECT_EQ(call("GET", "/notifications?filter=new", token).first, 400);

  // The salesperson has none, and cannot touch the owner's.
  const std::string other = seller();
  EXPECT_EQ(call("GET", "/notifications?filter=all", other).second["data"]["notifications"].size(), 0u);
  const std::string first = items[0]["id"].get<std::string>();
  // The same 404 as for an id that does not exist, so the answer does not reveal that the item
  // belongs to someone else.
  EXPECT_EQ(call("PATCH", "/notifications/" + first + "/read", other).first, 404);
  EXPECT_EQ(call("PATCH", "/notifications/unknown/read", token).first, 404);

  EXPECT_EQ(call("PATCH", "/notifications/" + first + "/read", token).first, 200);
  // The count goes from 2 to 1, which also shows that the salesperson's refused mark changed
  // nothing.
  EXPECT_EQ(call("GET", "/notifications?filter=all", token).second["data"]["unreadCount"], 1);
  restart();
  // Signs in again for a token from the new backend, then expects the count of 1 to have lasted.
  const std::string again = owner();
  EXPECT_EQ(call("GET", "/notifications?filter=all", again).second["data"]["unreadCount"], 1);
  // Without an id the PATCH marks all of the user's items.
  EXPECT_EQ(call("PATCH", "/notifications", again).first, 200);
  EXPECT_EQ(call("GET", "/notifications?filter=unread", again).second["data"]["notifications"].size(), 0u);
}

}  // namespace
}  // namespace qiro::notifications::test
