#pragma once
// A fresh database with the customer book over it, a fake clock, and short
// ways to read what the book wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/customers/customers_fixture.h"
#include "core/utils/json.h"
#include "features/customers/data/customer_repository.h"

namespace qiro::test {

class LedgerTest : public CustomersTest {
 protected:
  customers::CustomerRepository& book() {
    if (!book_) book_ = std::make_unique<customers::CustomerRepository>(db(), [this] { ++syncRequests; });
    return *book_;
  }

  std::vector<SyncQueueData> queue() { return await(db().select(db().syncQueue)); }
  std::int64_t count(const std::string& table) {
    const auto rows = await(db().customSelect("SELECT COUNT(*) AS n FROM " + table));
    return rows.front().readInt("n");
  }
  static std::vector<std::string> keysOf(const std::string& payload) {
    const Json parsed = Json::parse(payload);
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    return keys;
  }
  // Makes every insert into the sync queue of that entity type fail.
  void failQueueWritesOf(const std::string& entityType) {
    await(db().customStatement("CREATE TEMP TRIGGER fail_" + entityType +
                               " BEFORE INSERT ON sync_queue WHEN NEW.entity_type = '" + entityType +
                               "' BEGIN SELECT RAISE(ABORT, 'injected queue failure'); END"));
  }

  int syncRequests = 0;

 private:
  std::unique_ptr<customers::CustomerRepository> book_;
};

}  // namespace qiro::test
