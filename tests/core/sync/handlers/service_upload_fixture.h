#pragma once
// What the upload tests of invoices, handsets and services share: raw rows
// laid straight into the database, the text a handler raised, and the look
// of an entry that waits for a dependency.
#include <gtest/gtest.h>

#include <string>

#include "core/sync/sync_harness.h"
#include "core/sync/sync_error.h"
#include "core/utils/json.h"

namespace qiro::test {

inline constexpr const char* kServerProduct = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c";
inline constexpr const char* kServerUnit = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

inline void exec(SyncHarness& h, std::string sql, SqlArgs args = {}) {
  run(h.db().customStatement(std::move(sql), std::move(args)));
}

inline std::vector<QueryRow> query(SyncHarness& h, std::string sql, SqlArgs args = {}) {
  return run(h.db().customSelect(std::move(sql), std::move(args)));
}

// The message of the last SyncError that the real handler of `type` raised.
class RaisedText {
 public:
  RaisedText(SyncHarness& h, sync::EntityType type) {
    SyncHandler real = *h.worker().handlers().find(sync::toText(type));
    h.stub(type, [real, out = &text_](SyncContext& context, const SyncQueueData& row, const Json& payload,
                                      const std::string& storeId) -> Task<> {
      try {
        co_await real(context, row, payload, storeId);
      } catch (const SyncError& error) {
        *out = error.message();
        throw;
      }
    });
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The entry is still queued, waiting 20 s without a counted attempt.
inline void expectDeferred(SyncHarness& h, const std::string& queueId) {
  const auto row = h.row(queueId);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->readInt("attempts"), 0);
  EXPECT_EQ(h.retryIn(queueId), 20);
}

// The entry is still queued with one counted attempt.
inline void expectCounted(SyncHarness& h, const std::string& queueId) {
  const auto row = h.row(queueId);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->readInt("attempts"), 1);
  EXPECT_EQ(h.retryIn(queueId), 30);
}

// The one body sent to the path, as compact text (keys in their sent order).
inline std::string sentBody(const SyncHarness& h, const std::string& method, const std::string& path) {
  const auto sent = h.bodies(method, path);
  if (sent.size() != 1) return "<" + std::to_string(sent.size()) + " requests>";
  return json::dump(sent.front());
}

}  // namespace qiro::test
