/*
 * Checks how the build number is read from text and when the update check asks the backend, using
 * a local fake HTTP server. The service sends one GET per check from build 1 up and none below,
 * and in the cases here it answers kNoUpdate without throwing, also on an error status or a dead
 * connection. The cubit sits on top and signals only a change.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/network/fake_http_server.h"
#include "core/update/app_update.h"
#include "support/test_support.h"

namespace qiro {
namespace {

TEST(BuildNumber, ReadsTrimmedWholeNumbersElseZero) {
  struct Case {
    std::string_view text;
    int expected;
  };
  // The whole trimmed text must be a number, so "3a" gives 0 and not 3, while "-1" is read as it
  // stands.
  const Case cases[] = {{"5", 5}, {" 12\n", 12}, {"", 0}, {"abc", 0}, {"3a", 0}, {"-1", -1}};
  for (const Case& c : cases) EXPECT_EQ(parseBuildNumber(c.text), c.expected) << c.text;
  EXPECT_GE(parseBuildNumber(applicationBuildNumber()), 1) << "the build sets a number of 1 or more";
}

TEST(AppUpdateService, AsksOncePerCheckOnlyFromBuildOne) {
  test::FakeHttpServer server;
  server.answer("GET", "/api/v1/app/version", 200, R"({"data":{"latest":99,"minimum":50}})");
  struct Case {
    std::string build;
    std::size_t requestsPerCheck;
  };
  for (const Case& c : {Case{"5", 1}, Case{"1", 1}, Case{"0", 0}, Case{"", 0}, Case{"x", 0}}) {
    AppUpdateService service(c.build, server.baseUrl());
    const auto before = server.count("GET", "/api/v1/app/version");
    // Checked twice to show that nothing is remembered between checks: build "5" adds 2 requests,
    // build "0" none.
    EXPECT_EQ(test::run(service.check()), kNoUpdate);
    EXPECT_EQ(test::run(service.check()), kNoUpdate);
    EXPECT_EQ(server.count("GET", "/api/v1/app/version") - before, 2 * c.requestsPerCheck) << c.build;
  }
  const auto seen = server.requests("GET", "/api/v1/app/version");
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen[0].hasHeader("Authorization"));
}

TEST(AppUpdateService, UnreachableBackendOnlyLogs) {
  int port = 0;
  {
    test::FakeHttpServer closed;
    // The server is gone after this block, so nothing listens on its port and the connection
    // fails.
    port = closed.port();
  }
  test::LogCapture log;
  AppUpdateService service("5", "http://127.0.0.1:" + std::to_string(port) + "/api/v1");
  EXPECT_EQ(test::run(service.check()), kNoUpdate);
  EXPECT_TRUE(log.contains("[AppUpdate] check skipped: "));
}

TEST(AppUpdateCubit, TheNoUpdateAnswerChangesNothing) {
  test::FakeHttpServer server;
  server.answer("GET", "/api/v1/app/version", 500, "{}");
  AppUpdateService service("5", server.baseUrl());
  AppUpdateCubit cubit(&service);
  QSignalSpy changed(&cubit, &AppUpdateCubit::infoChanged);
  test::run(cubit.check());
  EXPECT_EQ(cubit.info(), kNoUpdate);
  EXPECT_FALSE(cubit.updateDue());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(server.count("GET", "/api/v1/app/version"), 1u);
}

}  // namespace
}  // namespace qiro
