#pragma once
// A database in fake time with helpers to lay queue rows exactly as a test
// needs them (ladder columns included) and to read them back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/database_fixture.h"
#include "core/utils/clock.h"

namespace qiro::test {

// A queue row as laid by a test; times are seconds relative to now.
struct QueueRow {
  std::string id;
  std::string entityType = "sale";
  std::string operation = "create";
  // Empty: the row's own id, so that each row laid is a record of its own
  // (entries of one record wait for each other).
  std::string localId;
  std::string payload = R"({"storeId":"store-1"})";
  std::string status = "pending";
  std::int64_t attempts = 0;
  std::int64_t createdAgo = 0;
  std::optional<std::int64_t> retryIn;     // next_retry_at = now + retryIn
  std::optional<std::int64_t> startedAgo;  // started_at = now - startedAgo
  std::optional<std::string> lastError;
};

// An enqueue with the five required columns only.
inline SyncQueueCompanion queueEntry(std::string id, std::string entityType, std::string operation,
                                     std::string localId, std::string payload) {
  SyncQueueCompanion c;
  c.id = std::move(id);
  c.entityType = std::move(entityType);
  c.operation = std::move(operation);
  c.localId = std::move(localId);
  c.payload = std::move(payload);
  return c;
}

class QueueTest : public DatabaseTest {
 protected:
  std::int64_t now() const { return fake.nowSeconds(); }
  void advance(std::int64_t seconds) { fake.advance(std::chrono::seconds(seconds)); }

  void put(const QueueRow& r) {
    SqlArgs args{r.id,
                 r.entityType,
                 r.operation,
                 r.localId.empty() ? r.id : r.localId,
                 r.payload,
                 r.status,
                 r.attempts,
                 now() - r.createdAgo,
                 r.retryIn ? SqlValue(now() + *r.retryIn) : SqlValue(),
                 r.startedAgo ? SqlValue(now() - *r.startedAgo) : SqlValue(),
                 SqlValue(r.lastError)};
    await(db().customStatement(
        "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, created_at, "
        "next_retry_at, started_at, last_error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        std::move(args)));
  }
  void putAll(const std::vector<QueueRow>& rows) {
    for (const auto& r : rows) put(r);
  }

  // The row with every column (rowid included), or nullopt.
  std::optional<QueryRow> row(const std::string& id) {
    SqlArgs args{id};
    auto rows = await(db().customSelect("SELECT rowid, * FROM sync_queue WHERE id = ?", std::move(args)));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }
  std::int64_t queueSize() {
    return await(db().customSelect("SELECT COUNT(*) AS n FROM sync_queue")).front().readInt("n");
  }
  // Every row of the queue as text, to show that an operation changed nothing.
  std::vector<std::string> queueDump() {
    std::vector<std::string> out;
    for (const auto& r : await(db().customSelect("SELECT rowid, * FROM sync_queue ORDER BY rowid"))) {
      std::string line;
      for (const auto& v : r.values()) line += v.toText().value_or("NULL") + "|";
      out.push_back(line);
    }
    return out;
  }

  static std::vector<std::string> ids(const std::vector<SyncQueueData>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
  }

  FakeClock fake;
  ScopedClock scopedClock{fake};
};

}  // namespace qiro::test
