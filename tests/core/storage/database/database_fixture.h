#pragma once
// Shared set-up of the database suites: a database in a temporary folder with
// its own ladder flag (a fresh "process"), and a plain SQLite handle to build
// fixture files and look at what the layer wrote.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/advisor_cache_store.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/customer_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/store_member_store.h"
#include "core/storage/database/stores/store_wipe.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "support/test_support.h"

namespace qiro::test {

// A plain connection on a file, outside the layer under test.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file);
  ~RawDb();
  void exec(const std::string& sql);
  std::int64_t scalar(const std::string& sql);
  std::vector<std::string> strings(const std::string& sql);  // first column of every row
  std::vector<std::string> columns(const std::string& table);
  std::string columnDefinitionSql(const std::string& table);
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Runs a task to completion; an exception it ends with is rethrown.
template <class T>
T await(Task<T>&& task) {
  return run(std::move(task));
}
inline void await(Task<>&& task) { run(std::move(task)); }

// Runs a task and returns the message of the exception it ended with ("" when none).
template <class T>
std::string failureOf(Task<T>&& task) {
  try {
    await(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class DatabaseTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir.file("qiro_app.sqlite"); }
  std::unique_ptr<AppDatabase> openDatabase(LadderFlag* flag = nullptr) {
    AppDatabaseOptions options;
    options.ladderFlag = flag ? flag : &ladderFlag;
    options.onLadderRun = [this](const LadderRun& r) { ladderRuns.push_back({std::string(r.hook), r.from, r.stepsRun}); };
    options.watchReadsAwayFrom = watchReadsAwayFrom;
    return std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
  }
  // Opens the database with its first statement.
  AppDatabase& db() {
    if (!db_) {
      db_ = openDatabase();
      await(db_->customSelect("SELECT 1"));
    }
    return *db_;
  }

public:
  struct Run {
    std::string hook;
    int from;
    int steps;
    bool operator==(const Run&) const = default;
  };

 protected:
  TempDir dir;
  LadderFlag ladderFlag;
  // From how long a read a watch is re-read on the reader thread.
  std::chrono::milliseconds watchReadsAwayFrom = AppDatabaseOptions{}.watchReadsAwayFrom;
  std::vector<Run> ladderRuns;
  std::unique_ptr<AppDatabase> db_;
};

inline std::ostream& operator<<(std::ostream& os, const DatabaseTest::Run& r) {
  return os << r.hook << "(from " << r.from << ", " << r.steps << " steps)";
}

}  // namespace qiro::test
