/*
 * Lets expense tests use the real repository and screen services on one database, with the clock
 * standing at noon on 15 March 2026. addRow writes straight into the table, past the repository,
 * so it causes no queue entry and no sync request. The readers then show what the code under test
 * wrote. Members build on those above them, so their order must be kept.
 */
#pragma once
// The expense book over a database in a temporary folder, the secure store in
// memory (current store "s1"), recording haptics, at a fake local time in
// Africa/Douala.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/design/haptics.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/expenses/data/expense_repository.h"
#include "features/expenses/presentation/screen/expenses_state.h"
#include "support/test_support.h"

namespace qiro::expenses::test {

using qiro::test::run;

// Noon by default, well away from the edges of a day; tests of month limits pass the hour. The
// result depends on the time zone in force.
inline TimePoint localTime(int year, int month, int day, int hour = 12) {
  return DateTime::local({.year = year, .month = month, .day = day, .hour = hour}).toTimePoint();
}

class ExpensesTest : public ::testing::Test {
 protected:
  // Runs once all members exist, so a state opened later finds "s1" as its current store.
  ExpensesTest() { run(memory->write("current_store_id", "s1")); }

  // Holds pointers into the fixture and must not outlive it.
  ExpensesServices services() {
    ExpensesServices s;
    s.book = &book;
    s.secure = &secure;
    s.language = [] { return Language::english; };
    return s;
  }

  // A row as the pull leaves it (synced with a server id) or as a local one.
  void addRow(const std::string& id, const std::string& category, std::int64_t amount, TimePoint date,
              const std::string& store = "s1", std::optional<std::string> remoteId = std::nullopt) {
    // The table keeps dates as whole seconds since the epoch.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    run(db.customStatement(
        "INSERT INTO local_expenses (id, store_id, category, amount, expense_date, remote_id, sync_status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        SqlArgs{id, store, category, amount, seconds, remoteId ? SqlValue(*remoteId) : SqlValue(),
                std::string(remoteId ? "synced" : "pending_create")}));
  }
  std::string cell(const std::string& sql, SqlArgs args = {}) {
    const auto rows = run(db.customSelect(sql, std::move(args)));
    // No row gives "" and a null value gives "NULL", so a test can tell them apart.
    if (rows.empty()) return "";
    return rows.front().values().at(0).toText().value_or("NULL");
  }
  std::int64_t number(const std::string& sql, SqlArgs args = {}) {
    const auto rows = run(db.customSelect(sql, std::move(args)));
    // -1 stands for no row or no integer, which a count can never be.
    return rows.empty() ? -1 : rows.front().values().at(0).toInt().value_or(-1);
  }
  std::vector<std::string> queueIds() {
    // Sorted by id, not by time of writing, so expected lists must be sorted too.
    std::vector<std::string> out;
    for (const auto& row : run(db.customSelect("SELECT id FROM sync_queue ORDER BY id"))) {
      out.push_back(row.values().at(0).toText().value_or(""));
    }
    return out;
  }

  // Comes before the clock, whose start time is worked out in this zone.
  qiro::test::ScopedTimeZone zone{"Africa/Douala"};
  FakeClock fake{localTime(2026, 3, 15)};
  ScopedClock scopedClock{fake};
  qiro::test::TempDir dir;
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  // Raised by the callback given to the book below.
  int syncRequests = 0;
  ExpenseRepository book{db, [this] { ++syncRequests; }};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
};

}  // namespace qiro::expenses::test
