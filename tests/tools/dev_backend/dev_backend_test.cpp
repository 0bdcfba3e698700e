/*
 * Checks the development backend's HTTP layer: the port it binds, its JSON answers, routes added
 * while it runs, its record of requests and the faults it can inject. Every test has its own
 * backend and a plain httplib client, so routes, recorded requests and faults don't leak between
 * tests. route() and injectFault() take paths without the /api/v1 prefix, while the client and the
 * recorded requests use the full path.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "dev_backend.h"

using qiro::devbackend::DevBackend;
using qiro::devbackend::Fault;

// The client is declared after the backend and is therefore destroyed before it.
class DevBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto port = backend.start();
    ASSERT_TRUE(port.has_value());
    client = std::make_unique<httplib::Client>("127.0.0.1", *port);
    client->set_read_timeout(5, 0);
  }
  DevBackend backend;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(DevBackendTest, HealthAnswers200OnEphemeralLoopbackPort) {
  EXPECT_GT(backend.port(), 0);
  // rfind with position 0 tests for a prefix: it gives 0 only if the URL starts with this text.
  EXPECT_EQ(backend.baseUrl().rfind("http://127.0.0.1:", 0), 0u);
  auto res = client->Get("/api/v1/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// Two backends on one port would split the application's requests between
// two states (a session known to one is refused by the other).
TEST_F(DevBackendTest, ASecondBackendOnATakenPortFailsToStart) {
  DevBackend second;
  // Asks for the very port the fixture's backend holds. The request that follows shows that the
  // first backend still answers after the failed attempt.
  EXPECT_FALSE(second.start(backend.port()).has_value());
  auto res = client->Get("/api/v1/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// Compressing on loopback only costs: brotli at its highest quality took
// seconds for each page of a large store's sales.
TEST_F(DevBackendTest, AnswersGoUncompressedToAClientThatAcceptsCompression) {
  // With decompression off the client hands over the body as sent, so the check for a leading
  // brace would notice compressed bytes. The two paths cover a normal answer and an error.
  client->set_decompress(false);
  const httplib::Headers accepts{{"Accept-Encoding", "gzip, deflate, br"}};
  for (const char* path : {"/api/v1/health", "/api/v1/no-such-thing"}) {
    auto res = client->Get(path, accepts);
    ASSERT_TRUE(res) << path;
    EXPECT_FALSE(res->has_header("Content-Encoding")) << path << ": " << res->get_header_value("Content-Encoding");
    EXPECT_EQ(res->get_header_value("Content-Type").rfind("application/json", 0), 0u) << path;
    EXPECT_EQ(res->body.front(), '{') << path;
  }
}

TEST_F(DevBackendTest, UnknownRouteAnswersJsonErrorObject) {
  auto res = client->Get("/api/v1/no-such-thing");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_NE(res->body.find(R"("error":{"code":"NOT_FOUND")"), std::string::npos);
}

TEST_F(DevBackendTest, RoutesAddedLaterServeStateInMemory) {
  // The handler captures this local by reference, so no request may reach /counter once the test
  // body has ended.
  int count = 0;
  backend.route("POST", "/counter", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::to_string(++count), "text/plain");
  });
  // The first answer is not looked at; the "2" from the second call proves that the count was kept
  // between requests.
  client->Post("/api/v1/counter", "", "application/json");
  auto res = client->Post("/api/v1/counter", "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "2");
  const auto seen = backend.requests();
  // Requests are recorded in order of arrival, so index 1 is the second call, the one with a body.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, "/api/v1/counter");
  EXPECT_EQ(seen[1].body, "{}");
}

TEST_F(DevBackendTest, InjectedStatusAndBodyHitOnlyTheirRouteAndCount) {
  // With times set to 1 the first request uses the fault up, and the second reaches the real
  // health route.
  backend.injectFault("GET", "/health",
                      Fault{.status = 503,
                            .body = R"({"error":{"code":"MAINTENANCE_MODE","message":"down"}})",
                            .times = 1});
  auto first = client->Get("/api/v1/health");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 503);
  EXPECT_NE(first->body.find("MAINTENANCE_MODE"), std::string::npos);
  auto second = client->Get("/api/v1/health");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
}

TEST_F(DevBackendTest, DelayHoldsTheAnswerBack) {
  // Only the delay is set, so the real answer still comes, with status 200.
  backend.injectFault("GET", "/health", Fault{.delay = std::chrono::milliseconds(200)});
  const auto start = std::chrono::steady_clock::now();
  auto res = client->Get("/api/v1/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Just a lower bound is checked, so a slow machine can't fail the test; the client's read
  // timeout of five seconds leaves ample room.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(DevBackendTest, DroppedConnectionGivesTheClientNoAnswer) {
  backend.injectFault("GET", "/health", Fault{.dropConnection = true});
  auto res = client->Get("/api/v1/health");
  // An empty result means that no HTTP answer arrived at all, unlike an injected error status.
  EXPECT_FALSE(res);
  backend.clearFaults();
  // The same client is answered again once the faults are cleared, so a dropped connection stops
  // neither the server nor the client.
  EXPECT_TRUE(client->Get("/api/v1/health"));
}
