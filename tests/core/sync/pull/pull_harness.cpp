/*
 * Builds the database, API client and sync service that a pull test shares, and wraps the
 * asynchronous database calls so that a test can use them as plain functions. Each wrapper runs
 * its task to the end before returning, so rows and cursors can be checked on the next line.
 * Canned answers and request lookups go to the fake server under the same "/api/v1" prefix, so
 * tests pass only the rest of the path.
 */
#include "pull_harness.h"

#include "core/storage/database/stores/sync_queue_store.h"

namespace qiro::test {

PullHarness::PullHarness() {
  AppDatabaseOptions options;
  // The options keep a pointer to the member, so a test can reach the same flag through the
  // harness.
  options.ladderFlag = &ladder;
  db_ = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
  test::run(db_->customSelect("SELECT 1"));
  test::run(storage.write("access_token", "access-1"));
  api_ = std::make_unique<ApiClient>(storage, server.baseUrl());
  delta_ = std::make_unique<DeltaSync>(db_->sync());
  service_ = std::make_unique<InitialSyncService>(*api_, *db_, &health);
}

PullHarness::~PullHarness() {
  // The service and the context were built on the client and the database, so they go first.
  service_.reset();
  ctx_.reset();
  api_.reset();
  db_.reset();
}

PullContext PullHarness::makeContext(std::string storeId, bool firstSalePull) {
  return PullContext{.db = *db_, .api = *api_, .storeId = std::move(storeId), .delta = *delta_,
                     .firstSalePull = firstSalePull, .health = &health};
}

PullContext& PullHarness::ctx(bool firstSalePull) {
  // Replaces the stored context, so a reference from an earlier call dangles; use makeContext when
  // two must live side by side.
  ctx_ = std::make_unique<PullContext>(makeContext(kStore, firstSalePull));
  return *ctx_;
}

void PullHarness::serve(const std::string& path, std::string body, int status) {
  server.answer("GET", "/api/v1" + path, status, std::move(body));
}

void PullHarness::servePages(const std::string& path, std::function<std::string(int page)> body) {
  server.on("GET", "/api/v1" + path, [body = std::move(body)](const httplib::Request& req, httplib::Response& res) {
    // A "page" value that is not a number makes std::stoi throw.
    const int page = req.has_param("page") ? std::stoi(req.get_param_value("page")) : 0;
    res.status = 200;
    res.set_content(body(page), "application/json");
  });
}

std::vector<SeenRequest> PullHarness::requests(const std::string& path) const {
  return server.requests("GET", "/api/v1" + path);
}

void PullHarness::exec(const std::string& sql, SqlArgs args) { test::run(db_->customStatement(sql, std::move(args))); }

std::vector<QueryRow> PullHarness::query(const std::string& sql, SqlArgs args) {
  return test::run(db_->customSelect(sql, std::move(args)));
}

std::optional<QueryRow> PullHarness::rowById(const std::string& table, const std::string& id) {
  SqlArgs args{id};
  // Only the id is bound; the table name becomes part of the SQL text.
  auto rows = query("SELECT * FROM " + table + " WHERE id = ?", std::move(args));
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::int64_t PullHarness::count(const std::string& table, const std::string& where, SqlArgs args) {
  // COUNT(*) yields one row even when nothing matches, so front() is valid and n is 0.
  return query("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where, std::move(args)).front().readInt("n");
}

std::optional<std::string> PullHarness::cursor(const std::string& collection, const std::string& storeId) {
  return test::run(db_->sync().readCursor(storeId, collection));
}

void PullHarness::setCursor(const std::string& collection, std::optional<std::string> value,
                            const std::string& storeId) {
  // The store takes the store id first, the reverse of this method's order.
  test::run(db_->sync().writeCursor(storeId, collection, std::move(value)));
}

std::string jsonList(int first, int n, const std::function<std::string(int i)>& record) {
  std::string out = "[";
  for (int i = first; i < first + n; ++i) {
    // The comma precedes every record but the first: first 3 and n 2 give [r3,r4], and n 0 gives
    // [].
    if (i > first) out += ",";
    out += record(i);
  }
  return out + "]";
}

}  // namespace qiro::test
