#include <gtest/gtest.h>

#include <string>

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

namespace {

// `levels` arrays or objects, one inside the other, around `inner`.
std::string nested(int levels, bool objects, const std::string& inner = "1") {
  std::string out;
  out.reserve(std::size_t(levels) * 6 + inner.size());
  for (int i = 0; i < levels; ++i) out += objects ? "{\"a\":" : "[";
  out += inner;
  for (int i = 0; i < levels; ++i) out += objects ? "}" : "]";
  return out;
}

std::string flatArray(int elements) {
  std::string out = "[";
  for (int i = 0; i < elements; ++i) out += i == 0 ? "0" : ",0";
  return out + "]";
}

// A list of `records` small objects, each with a nested member, the shape of
// a pull answer.
std::string recordList(int records) {
  std::string out = R"({"data":{"customers":[)";
  for (int i = 0; i < records; ++i) {
    if (i > 0) out += ',';
    out += R"({"id":")" + std::to_string(i) + R"(","name":"Client","tags":{"vip":false}})";
  }
  return out + "]}}";
}

}  // namespace

TEST(JsonTest, RefusesNestingDeeperThanTheLimit) {
  constexpr int kMax = qiro::json::kMaxNesting;
  const struct Case {
    const char* name;
    std::string body;
    bool parsed;
  } cases[] = {
      {"arrays at the limit", nested(kMax, false), true},
      {"objects at the limit", nested(kMax, true), true},
      {"arrays one level deeper", nested(kMax + 1, false), false},
      {"objects one level deeper", nested(kMax + 1, true), false},
      {"a hundred thousand arrays (200 KB)", nested(100'000, false), false},
      {"a hundred thousand objects", nested(100'000, true), false},
      {"deep arrays left open", std::string(100'000, '['), false},
      {"deep nesting after a flat member", R"({"ok":[1,2,3],"deep":)" + nested(100'000, false) + "}", false},
      {"a deep array inside objects at the limit", nested(kMax - 1, true, nested(2, false)), false},
      {"a long flat array", flatArray(100'000), true},
      {"a long list of objects", recordList(100'000), true},
      {"brackets inside a text do not nest", R"({"a":")" + std::string(1'000, '[') + R"("})", true},
      {"an escaped quote does not end the text",
       R"({"a":"\")" + std::string(1'000, '{') + R"(\\"})", true},
      {"an escaped quote does not end the text, then real nesting",
       R"({"a":"\"","b":)" + std::string(300, '[') + std::string(300, ']') + "}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qiro::json::tryParse(c.body).has_value(), c.parsed);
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
