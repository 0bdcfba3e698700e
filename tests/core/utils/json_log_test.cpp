#include <gtest/gtest.h>

#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "support/test_support.h"

TEST(JsonTest, KeepsKeyOrderAndTellsIntegerFromFloat) {
  auto v = qiro::json::tryParse(R"({"zeta":3,"alpha":3.0,"mid":[1,2]})");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(qiro::json::dump(*v), R"({"zeta":3,"alpha":3.0,"mid":[1,2]})");
  EXPECT_TRUE(qiro::json::isInteger((*v)["zeta"]));
  EXPECT_FALSE(qiro::json::isInteger((*v)["alpha"]));
}

TEST(JsonTest, RejectsAnythingButOneDocument) {
  for (const char* bad : {"", "{", "{} {}", "[1,]", "nul"}) {
    EXPECT_FALSE(qiro::json::tryParse(bad).has_value()) << bad;
  }
}

TEST(LogTest, WritesTagInBracketsBeforeMessage) {
  qiro::test::LogCapture capture;
  qiro::logLine("bootstrap", "DI init failed: boom");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "[bootstrap] DI init failed: boom");
}

TEST(EitherTest, FoldsLeftAndRight) {
  qiro::Either<int> ok = 7;
  qiro::Either<int> failed = qiro::left("Network error");
  auto show = [](const qiro::Either<int>& e) {
    return qiro::fold(
        e, [](const std::string& m) { return "error: " + m; },
        [](int v) { return "value: " + std::to_string(v); });
  };
  EXPECT_EQ(show(ok), "value: 7");
  EXPECT_EQ(show(failed), "error: Network error");
}
