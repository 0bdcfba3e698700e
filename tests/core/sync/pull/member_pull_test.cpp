// The store-member pull: the roster replaced whole; an answer of another
// shape, or a failure, keeping the previous roster with a failure line.
#include <gtest/gtest.h>

#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

constexpr const char* kEmployees = "/stores/store-1/employees";

TEST(MemberPull, ReplacesTheRosterOrLeavesItAsItWas) {
  struct Case {
    const char* name;
    const char* body;
    std::int64_t rows;  // members of store-1 afterwards
    const char* line;   // nullptr: no line at all
  } const cases[] = {
      {"objects are stored, every entry is counted",
       R"({"data":{"employees":[{"id":"e1","fullName":"Awa","role":"manager","commissionRate":2.5},"x",{"id":"e2"}]}})",
       2, "[InitialSync] Pulled 3 member(s)"},
      {"an empty list leaves no member", R"({"data":{"employees":[]}})", 0, "[InitialSync] Pulled 0 member(s)"},
      {"employees that is not a list", R"({"data":{"employees":{"id":"e1"}}})", 1,
       "[InitialSync] members skipped: the answer holds no list of employees"},
      {"data that is a list", R"({"data":[{"id":"e1"}]})", 1,
       "[InitialSync] members skipped: the answer holds no list of employees"},
      {"an HTML page", "<!DOCTYPE html><html><body>Bad gateway</body></html>", 1,
       "[InitialSync] members skipped: the answer is no JSON object"},
      {"a commission rate that is not a number",
       R"({"data":{"employees":[{"id":"e1"},{"id":"e2","commissionRate":"high"}]}})", 1,
       "[InitialSync] members skipped: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.exec("INSERT INTO store_members (id, store_id, full_name, cached_at) VALUES ('old', 'store-1', 'Old', 0)");
    h.serve(kEmployees, c.body);
    h.run(pullStoreMembers(h.ctx()));
    EXPECT_EQ(h.count("store_members", "store_id = 'store-1'"), c.rows);
    if (c.line) {
      EXPECT_TRUE(h.logs.contains(c.line));
    } else {
      EXPECT_TRUE(h.logs.lines().empty());
    }
  }
  PullHarness h;
  h.serve(kEmployees, R"({"data":{"employees":[{"id":"e1","fullName":"Awa","role":"manager","commissionRate":2.5}]}})");
  h.run(pullStoreMembers(h.ctx()));
  const auto member = h.rowById("store_members", "e1");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->readText("full_name"), "Awa");
  EXPECT_EQ(member->readText("role"), "manager");
  EXPECT_EQ(member->readText("status"), "active");
  EXPECT_DOUBLE_EQ(member->readReal("commission_rate"), 2.5);
}

}  // namespace
}  // namespace qiro::test
