// Paging of the pulls that used to read a single page of 500: invoices,
// repair jobs, swaps and services. An answer to a cursor goes on while its
// pages come full, so changes past the first 500 are not skipped when the
// cursor is committed; a whole-collection answer reads the first page
// alone, except the service catalogue, which a full answer replaces and so
// is read through to its last page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pull_harness.h"

namespace qiro::test {
namespace {

struct PagedCollection {
  const char* name;
  const char* path;
  const char* cursorKey;
  const char* listKey;
  const char* table;
  std::function<std::string(const std::string& id)> record;
  std::function<Task<>(PullContext&)> pull;
  bool readsWholeAnswer;  // a whole-collection answer is read through to its last page
};

const std::vector<PagedCollection>& collections() {
  static const std::vector<PagedCollection> all = {
      {"invoices", "/stores/store-1/invoices", "invoices", "invoices", "invoices",
       [](const std::string& id) { return R"({"id":")" + id + R"(","number":"N-)" + id + R"("})"; },
       [](PullContext& ctx) { return pullInvoices(ctx); }, false},
      {"jobs", "/stores/store-1/jobs", "service_jobs", "jobs", "local_service_jobs",
       [](const std::string& id) { return R"({"id":")" + id + R"("})"; },
       [](PullContext& ctx) { return pullServiceJobs(ctx); }, false},
      {"swaps", "/stores/store-1/swaps", "swaps", "swaps", "swap_transactions",
       [](const std::string& id) { return R"({"id":")" + id + R"("})"; },
       [](PullContext& ctx) { return pullSwaps(ctx); }, false},
      {"services", "/stores/store-1/services", "services", "services", "local_services",
       [](const std::string& id) { return R"({"id":")" + id + R"(","name":"Repair"})"; },
       [](PullContext& ctx) { return pullServices(ctx); }, true},
  };
  return all;
}

TEST(ChangePaging, AnswersToACursorAreReadWhilePagesComeFull) {
  struct Case {
    const char* name;
    std::optional<std::string> cursor;
    std::vector<int> pageSizes;  // records of page 1, 2, ...; later pages are empty
    std::size_t requests;        // for a collection that reads one page of a whole answer
    std::size_t wholeRequests;   // for one that reads a whole answer through
  };
  const Case cases[] = {
      {"changes since a cursor, over two full pages", "c0", {500, 500, 20}, 3, 3},
      {"changes since a cursor, exactly one full page", "c0", {500}, 2, 2},
      {"changes since a cursor, a short page", "c0", {20, 500}, 1, 1},
      {"a whole collection", std::nullopt, {500, 500, 20}, 1, 3},
  };
  for (const auto& collection : collections()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(collection.name) + ": " + c.name);
      PullHarness h;
      if (c.cursor) h.setCursor(collection.cursorKey, c.cursor);
      const std::vector<int> sizes = c.pageSizes;
      const bool applied = c.cursor.has_value();
      h.servePages(collection.path, [&collection, sizes, applied](int page) {
        const int n = page >= 1 && page <= static_cast<int>(sizes.size()) ? sizes[page - 1] : 0;
        const std::string records = jsonList(0, n, [&collection, page](int i) {
          return collection.record("r" + std::to_string(page) + "_" + std::to_string(i));
        });
        const std::string delta = R"(,"delta":{"applied":)" + std::string(applied ? "true" : "false") +
                                  R"(,"cursor":"page)" + std::to_string(page) + R"("})";
        return std::string(R"({"data":{")") + collection.listKey + R"(":)" + records + delta + "}}";
      });
      pageBufferStats() = {};
      h.run(collection.pull(h.ctx()));

      EXPECT_LE(pageBufferStats().peak, 1);
      const auto sent = h.requests(collection.path);
      const std::size_t expected = collection.readsWholeAnswer ? c.wholeRequests : c.requests;
      ASSERT_EQ(sent.size(), expected);
      std::int64_t records = 0;
      for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].params.find("page")->second, std::to_string(i + 1));
        EXPECT_EQ(sent[i].params.find("limit")->second, "500");
        EXPECT_EQ(sent[i].params.count("updatedSince"), c.cursor ? 1u : 0u);
        if (i < sizes.size()) records += sizes[i];
      }
      EXPECT_EQ(h.count(collection.table), records);
      // The cursor of the first page: the changes after it are the ones read.
      EXPECT_EQ(h.cursor(collection.cursorKey), "page1");
    }
  }
}

// Crafted answers to a cursor: pages that come full without end, the same
// page over and over, a cursor that does not move, a cursor a megabyte long.
// Each pull ends soon, keeps what its pages wrote and says why it stopped
// short of the end: at its page bound it keeps the last page's cursor (the
// next run goes on from there), on a failure the cursor it sent.
// One collection per test.
class ACraftedAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(ACraftedAnswer, EndsThePullSoon) {
  // The bound of a run, lowered from its 100 pages so that the full pages it
  // stops after are written in seconds.
  constexpr int kPages = 5;
  struct Case {
    const char* name;
    std::function<std::string(int page)> ids;  // the first record id of a page of 500
    std::function<std::string(int page)> cursor;
    std::size_t requests;
    std::int64_t rows;
    const char* stop;  // a fragment of the line saying why it stopped short, or none
    std::optional<std::string> keptCursor;  // after the run
  };
  const Case cases[] = {
      {"new full pages without end", [](int page) { return "p" + std::to_string(page); },
       [](int page) { return "c" + std::to_string(page); }, kPages, 500 * kPages, "stopped after 5 full pages", "c5"},
      {"the same page again", [](int) { return std::string("p1"); }, [](int) { return std::string("c1"); }, 2, 500,
       nullptr, "c1"},
      {"a cursor that does not move", [](int page) { return "p" + std::to_string(page); },
       [](int) { return std::string("c0"); }, 1, 500, nullptr, "c0"},
      {"a cursor a megabyte long", [](int page) { return "p" + std::to_string(page); },
       [](int page) { return page == 1 ? std::string(1 << 20, 'x') : std::string("c1"); }, 2, 520,
       "cursor is 1048576 bytes long", "c0"},
  };
  const auto found = std::find_if(collections().begin(), collections().end(),
                                  [](const PagedCollection& each) { return each.name == GetParam(); });
  ASSERT_NE(found, collections().end());
  const PagedCollection& collection = *found;
  ASSERT_FALSE(collection.readsWholeAnswer);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(collection.name) + ": " + c.name);
    PullHarness h;
    h.setCursor(collection.cursorKey, "c0");
    PullContext& ctx = h.ctx();
    ctx.changePagesPerRun = kPages;
    const bool megabyte = std::string_view(c.name).find("megabyte") != std::string_view::npos;
    h.servePages(collection.path, [&collection, &c, megabyte](int page) {
      // The cursor case ends after its second page, a short one.
      const int n = megabyte && page > 1 ? (page == 2 ? 20 : 0) : 500;
      const std::string first = c.ids(page);
      const std::string records =
          jsonList(0, n, [&](int i) { return collection.record(first + "_" + std::to_string(i)); });
      return std::string(R"({"data":{")") + collection.listKey + R"(":)" + records +
             R"(,"delta":{"applied":true,"cursor":")" + c.cursor(page) + R"("}}})";
    });
    h.run(collection.pull(ctx));

    EXPECT_EQ(h.requests(collection.path).size(), c.requests);
    EXPECT_EQ(h.count(collection.table), c.rows);
    if (c.stop) EXPECT_TRUE(h.logs.contains(c.stop));
    EXPECT_EQ(h.cursor(collection.cursorKey), c.keptCursor);
  }
}

// Every collection read by the changes since a cursor.
INSTANTIATE_TEST_SUITE_P(ChangePaging, ACraftedAnswer, ::testing::Values("invoices", "jobs", "swaps"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace qiro::test
