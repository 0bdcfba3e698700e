// Change cursors and reading pull answers.
#include <gtest/gtest.h>

#include "core/sync/pull/delta_sync.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

// Tables of small answer bodies pin down how DeltaSync reads a delta block, how extractCollection
// finds a list, and what commit does to a stored cursor. The first two tests work on a parsed body
// alone; the later ones go through a PullHarness, where the cursor is laid, changed by commit and
// read back by query. An answer's outcome and its cursor are judged apart, so a full answer may
// still carry a cursor worth storing.
Json parse(const char* text) { return json::tryParse(text).value(); }

// A cursor of nullopt means no usable one: the field is absent, is empty text, or is not text at
// all, like 42.
struct DeltaCase {
  const char* name;
  const char* body;
  DeltaOutcome outcome;
  std::optional<std::string> cursor;
};

TEST(DeltaSync, ReadsTheDeltaBlockOfAnAnswer) {
  // Only a null data.delta gives way to the top-level block. With "x" there, the search ends: the
  // outcome is full and the cursor "t" beside it is not taken.
  const DeltaCase cases[] = {
      {"block inside data", R"({"data":{"delta":{"applied":true,"cursor":"c1"}}})", DeltaOutcome::incremental, "c1"},
      {"block at the top", R"({"data":[],"delta":{"applied":true,"cursor":"c2"}})", DeltaOutcome::incremental, "c2"},
      {"data.delta null falls back to the top", R"({"data":{"delta":null},"delta":{"applied":true,"cursor":"t"}})",
       DeltaOutcome::incremental, "t"},
      {"data.delta not an object is not replaced", R"({"data":{"delta":"x"},"delta":{"applied":true,"cursor":"t"}})",
       DeltaOutcome::full, std::nullopt},
      {"expired wins over applied", R"({"delta":{"cursorExpired":true,"applied":true,"cursor":"c3"}})",
       DeltaOutcome::cursorExpired, "c3"},
      {"applied false", R"({"delta":{"applied":false,"cursor":"c4"}})", DeltaOutcome::full, "c4"},
      {"only the boolean true counts", R"({"delta":{"applied":"true","cursorExpired":1}})", DeltaOutcome::full,
       std::nullopt},
      {"no block", R"({"data":{"items":[]}})", DeltaOutcome::full, std::nullopt},
      {"empty cursor text", R"({"delta":{"applied":true,"cursor":""}})", DeltaOutcome::incremental, std::nullopt},
      {"numeric cursor", R"({"delta":{"applied":true,"cursor":42}})", DeltaOutcome::incremental, std::nullopt},
      {"body not an object", R"([{"delta":{"applied":true}}])", DeltaOutcome::full, std::nullopt},
      {"body is text", R"("oops")", DeltaOutcome::full, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json body = parse(c.body);
    EXPECT_EQ(DeltaSync::interpret(body), c.outcome);
    EXPECT_EQ(DeltaSync::cursorFrom(body), c.cursor);
    // What a paged pull keeps of a first page reads the same.
    const Json part = DeltaSync::cursorPart(body);
    // The kept part needs the flags as well as the cursor. If cursorExpired were dropped from the
    // c3 body, its applied flag would turn the outcome into incremental.
    EXPECT_EQ(DeltaSync::interpret(part), c.outcome);
    EXPECT_EQ(DeltaSync::cursorFrom(part), c.cursor);
  }
}

TEST(DeltaSync, ExtractsTheCollectionFromEveryShape) {
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  } const cases[] = {
      {"member at the top", R"({"invoices":[1],"data":[2]})", "[1]"},
      {"data is the list", R"({"data":[2]})", "[2]"},
      {"member of data", R"({"data":{"invoices":[3]}})", "[3]"},
      {"member not a list", R"({"invoices":{"a":1},"data":{"invoices":"x"}})", "[]"},
      {"other key", R"({"data":{"sales":[1]}})", "[]"},
      {"bare list body", R"([1,2])", "[]"},
      {"null body", "null", "[]"},
  };
  // The member at the top wins over data, so the first body gives [1] and not [2]. A missing list,
  // a list of the wrong kind and a null body all give [], so the result alone cannot tell them
  // from an empty list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extractCollection(parse(c.body), "invoices"), parse(c.expected));
  }
}

TEST(DeltaSync, CommitStoresClearsOrKeepsTheCursor) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    const char* body;
    // "old" here means commit left the cursor alone, nullopt that it was cleared; a row that
    // starts with no cursor could not show the difference.
    std::optional<std::string> after;
    DeltaOutcome outcome;
  } const cases[] = {
      {"applied with a cursor stores it", "old", R"({"data":{"delta":{"applied":true,"cursor":"new"}}})", "new",
       DeltaOutcome::incremental},
      {"a full answer with a cursor stores it", std::nullopt, R"({"delta":{"applied":false,"cursor":"c"}})", "c",
       DeltaOutcome::full},
      {"expired clears and ignores its cursor", "old", R"({"delta":{"cursorExpired":true,"cursor":"new"}})",
       std::nullopt, DeltaOutcome::cursorExpired},
      {"no block leaves the cursor", "old", R"({"data":[]})", "old", DeltaOutcome::full},
      {"an empty cursor leaves the cursor", "old", R"({"delta":{"applied":true,"cursor":""}})", "old",
       DeltaOutcome::incremental},
      {"a numeric cursor leaves the cursor", "old", R"({"delta":{"applied":true,"cursor":7}})", "old",
       DeltaOutcome::incremental},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    if (c.stored) h.setCursor("sales", c.stored);
    const Json body = parse(c.body);
    EXPECT_EQ(h.run(h.delta().commit("sales", body, PullHarness::kStore)), c.outcome);
    EXPECT_EQ(h.cursor("sales"), c.after);
    // Compared both ways: the line must appear for an expired cursor and must be absent for the
    // other outcomes.
    EXPECT_EQ(h.logs.contains("[DeltaSync] sales cursor expired, full pull next"),
              c.outcome == DeltaOutcome::cursorExpired);
  }
}

TEST(DeltaSync, CursorsArePerStoreAndCollection) {
  PullHarness h;
  // The block has a cursor but no applied flag, which reads as a full answer and still stores s1.
  h.run(h.delta().commit("sales", parse(R"({"delta":{"cursor":"s1"}})"), "store-1"));
  EXPECT_EQ(h.cursor("sales", "store-1"), "s1");
  EXPECT_EQ(h.cursor("sales", "store-2"), std::nullopt);
  EXPECT_EQ(h.cursor("products", "store-1"), std::nullopt);
}

TEST(DeltaSync, QueryAddsTheStoredCursorOverExtra) {
  PullHarness h;
  const QueryParams limit{{"limit", "500"}};
  EXPECT_EQ(h.run(h.delta().query(PullHarness::kStore, "invoices", limit)), limit);
  EXPECT_TRUE(h.run(h.delta().params(PullHarness::kStore, "invoices")).empty());

  // A stored empty text counts as no cursor, so updatedSince is left out rather than sent empty.
  h.setCursor("invoices", "");
  EXPECT_EQ(h.run(h.delta().query(PullHarness::kStore, "invoices", limit)), limit);

  h.setCursor("invoices", "c9");
  const QueryParams withCursor{{"limit", "500"}, {"updatedSince", "c9"}};
  EXPECT_EQ(h.run(h.delta().query(PullHarness::kStore, "invoices", limit)), withCursor);
  // The caller's own updatedSince loses to the stored c9, while its limit stays.
  const QueryParams clash{{"updatedSince", "mine"}, {"limit", "500"}};
  EXPECT_EQ(h.run(h.delta().query(PullHarness::kStore, "invoices", clash)), withCursor);
}

}  // namespace
}  // namespace qiro::test
