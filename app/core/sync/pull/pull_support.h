#pragma once
// What every collection pull of the store pull shares: the context it gets,
// the readers of server fields, the remote-id index that matches server
// records with local rows, and the requests (one answer, or pages).
//
// Rules every pull follows:
// - A pull never fails its caller: it catches every error, reports it with
//   `PullContext::fail` (which logs "[InitialSync] <collection> failed:
//   <error text>" and holds the failure against the collection in the sync
//   status) and does not commit its cursor; what it wrote before the error
//   stays. A pull that ends without a failure clears what was held against
//   its collection.
// - It commits its cursor (`DeltaSync::commit`) only after its rows were
//   written, and logs one "[InitialSync] Pulled <n> <collection>" line.
// - It holds at most one page of decoded records at a time: records are read
//   into rows page by page, and of the first page only the delta block is
//   kept (`DeltaSync::cursorPart`) for the commit.
// - Records that are not JSON objects, and records whose `id` is missing,
//   null or blank, are skipped (`forEachRecord`); so are records with an
//   amount beyond the money bound or outside its field's range
//   (`PullRecord::amount`), with a log line.
//
// A worked example, a one-request pull of "widgets" (rows keyed by the
// server id, nothing pending to protect):
//
//   Task<> pullWidgets(PullContext& ctx) {
//     try {
//       QueryParams query = co_await ctx.delta.query(ctx.storeId, "widgets");
//       const std::string path = apiPath({"stores", ctx.storeId, "widgets"});
//       const Json body = co_await fetchJson(ctx, path, std::move(query));
//       std::vector<LocalWidgetsCompanion> rows;
//       forEachRecord(extractCollection(body, "widgets"), [&](const PullRecord& r) {
//         LocalWidgetsCompanion row;
//         row.id = r.serverId();
//         row.storeId = ctx.storeId;
//         row.name = r.strictText("name").value_or("");   // a number here fails the pull
//         row.count = r.wholeNumber("count");              // 0 when absent or unreadable
//         row.madeAt = r.requiredTime("createdAt");        // now when absent
//         rows.push_back(std::move(row));
//       });
//       if (rows.empty()) co_return;                       // nothing written: no commit
//       co_await ctx.db.widgets().upsert(std::move(rows));
//       co_await ctx.delta.commit("widgets", body, ctx.storeId);
//       ctx.log("Pulled " + std::to_string(rows.size()) + " widgets");
//     } catch (...) {
//       ctx.fail("widgets", std::current_exception());
//     }
//   }
#include "core/utils/task.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/network/api_path.h"
#include "core/sync/pull/delta_sync.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/life_token.h"
#include "core/utils/money_bound.h"

namespace qiro {

class AppDatabase;
class ApiClient;
class PullHealth;
struct SaleRefund;

// The pages one run of an incremental pull reads at most (50,000 changes,
// more than a busy store makes between two runs, so that a device back from
// days offline still catches up in one run): a server that answers full
// pages without end cannot keep a run writing.
inline constexpr int kChangePagesPerRun = 100;

// What a collection pull works with during one run of the store pull. All
// pulls of a run share one context; it is not changed while they run.
struct PullContext {
  AppDatabase& db;
  ApiClient& api;
  // The store being pulled (it names itself in the path or the query; the
  // client's X-Store-Id header is the current store's, which may differ).
  std::string storeId;
  DeltaSync& delta;
  // True when the store had no local sale before this run began: the sale
  // pull then pages through the whole history.
  bool firstSalePull = false;
  // Set when the store had no local product before this run: the product
  // pull then writes each page as it arrives (there is nothing local to
  // merge with) and calls this with the number of products written so far.
  std::function<void(std::size_t written)> onFirstProductsWritten = {};
  // The life of the service that runs the pull, when one does: once it is
  // gone (the application is closing), no request starts and no answer is
  // read (PullStopped), so nothing touches the client or the database after
  // them.
  std::optional<LifeToken::Watch> owner = std::nullopt;
  // The pages one run of an incremental pull reads at most (tests lower it).
  int changePagesPerRun = kChangePagesPerRun;
  // Where the run's failures are held for the sync status, when anywhere.
  PullHealth* health = nullptr;
  // The collections that failed during this run (by the names given to
  // `fail`).
  std::set<std::string, std::less<>> failedThisRun = {};

  // Writes "[InitialSync] " + message as one debug line.
  void log(std::string_view message) const;
  bool stopped() const { return owner && !*owner; }

  // The one way a pull reports that it failed: logs "<collection> <outcome>:
  // <error text>" and holds the failure (its description, with the HTTP
  // status when an answer came) against the collection of this store until
  // a later pull of it ends well. `collection` is the name the run gives
  // the pull (logFailure). A PullStopped is no failure and is ignored.
  void fail(std::string_view collection, std::exception_ptr error, std::string_view outcome = "failed");
  // The same for a failure that is no exception (an answer read as unusable
  // without throwing): `error` is its description.
  void fail(std::string_view collection, std::string error, std::optional<int> statusCode = std::nullopt,
            std::string_view outcome = "failed");
};

// Thrown by the requests of a pull whose service is gone.
struct PullStopped : std::runtime_error {
  PullStopped() : std::runtime_error("the store pull was stopped") {}
};

// The text a failure line ends with: the error's own message.
std::string errorText(const std::exception& error);
std::string errorText(std::exception_ptr error);

// Runs a collection's pull; a failure of it is reported with ctx.fail(name,
// ...) and never ends the store's run. A pull that ends without having
// reported a failure under `name` clears what was held against it. A stopped
// pull ends quietly.
Task<> logFailure(PullContext& ctx, std::string_view name, Task<> pull);

// True when a local row's sync status begins with "pending": the row holds
// changes not yet uploaded, which a pull must not overwrite.
bool isPendingStatus(std::string_view syncStatus);

// ---- reading server records -------------------------------------------------------

// A strict read met a value of the wrong kind: the whole pull of that
// collection fails (nothing of it is written after the read).
using PullFieldError = TypeError;

// One server record (a JSON object) with the readers of the pull mappings.
// A missing key and a null value are alike ("absent"). Wrong kinds throw
// PullFieldError only from the strict readers.
class PullRecord {
 public:
  // `object` must be a JSON object; `serverId` its non-blank id in text form.
  PullRecord(const Json& object, std::string serverId) : object_(object), serverId_(std::move(serverId)) {}

  const Json& json() const { return object_; }
  // The text form of `id` (a number 42 gives "42"), never blank.
  const std::string& serverId() const { return serverId_; }

  // The value under `key`; nullptr when absent or null.
  const Json* value(std::string_view key) const;
  bool has(std::string_view key) const { return value(key) != nullptr; }

  // Whole number: an integer as it is, any other number truncated toward
  // zero (12.9 -> 12), anything else read from its text as a decimal
  // integer (" 1500 " -> 1500); `fallback` when that does not parse (the
  // text "12.9", a flag, absent).
  std::int64_t wholeNumber(std::string_view key, std::int64_t fallback = 0) const;
  // The whole number of `key`, else of `alternative` (whose own fallback is
  // `fallback`): wholeNumber(key, wholeNumber(alternative, fallback)).
  std::int64_t wholeNumberOr(std::string_view key, std::string_view alternative, std::int64_t fallback = 0) const;

  // An amount of money: the whole number as above, which must be within the
  // money bound (core/utils/money_bound.h); money::AmountOutOfBounds
  // otherwise, which makes `forEachRecord` skip the record.
  std::int64_t amount(std::string_view key, std::int64_t fallback = 0) const;
  std::int64_t amountOr(std::string_view key, std::string_view alternative, std::int64_t fallback = 0) const;
  // An amount the field allows only within `range` (an expense of 0 or
  // more): a present value outside it throws money::AmountOutOfBounds like
  // one beyond the bound, so the record is skipped and its neighbours kept.
  // `fallback` (absent or unreadable) is the caller's and is not checked.
  std::int64_t amount(std::string_view key, money::AmountRange range, std::int64_t fallback = 0) const;
  std::int64_t amountOr(std::string_view key, std::string_view alternative, money::AmountRange range,
                        std::int64_t fallback = 0) const;

  // Strict text: the text, nothing when absent; any other kind throws.
  std::optional<std::string> strictText(std::string_view key) const;
  // Text form: a text as it is, a number as its decimal text, a flag as
  // true/false; nothing when absent.
  std::optional<std::string> textForm(std::string_view key) const;
  // Strict flag: true or false, nothing when absent; any other kind throws.
  std::optional<bool> strictFlag(std::string_view key) const;
  // Strict number: a number truncated toward zero (2.7 -> 2), nothing when
  // absent; any other kind (a text "3" included) throws.
  std::optional<std::int64_t> strictNumber(std::string_view key) const;

  // Date-times: the value's text form read as ISO-8601 (a date, a date-time,
  // with or without a zone). An optional one gives nothing when absent or
  // unreadable; a required one gives the current time (qiro::clock()).
  std::optional<TimePoint> optionalTime(std::string_view key) const;
  TimePoint requiredTime(std::string_view key) const;

  // A list member: nullptr when absent; a present value that is not a list
  // throws (the pull fails).
  const Json* strictList(std::string_view key) const;

 private:
  JsonField field(std::string_view key) const;
  const Json& object_;
  std::string serverId_;
};

// The text form of `object`'s `id`; nullopt when it is absent, null,
// empty or blank, or holds a control character.
std::optional<std::string> serverIdOf(const Json& object);

// Records of an answer that could not be read (a status the device does not
// know, an amount outside its field's range) while the others could. Each
// keeps the device's copy; the pull writes the readable records and then
// fails with this error, so it is reported and its cursor is not committed:
// the next run asks for the same records again.
struct UnreadableRecords : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Throws UnreadableRecords when `unread` is not empty: "could not read <n>
// <kind>(s), kept as on the device: <unread[0]>; <unread[1]>...", each entry
// naming a record and what was wrong with it.
void failOnUnreadable(std::string_view kind, const std::vector<std::string>& unread);

// Whether the server lists `object` as deleted: a "deletedAt" that is
// present and not null.
bool listedAsDeleted(const Json& object);

// Calls `visit` with each usable record of `records` (a list) in order:
// entries that are not objects, and objects without a usable id, are
// skipped. A record whose `visit` meets an amount beyond the money bound or
// outside its field's range (money::AmountOutOfBounds) is skipped with a log
// line: `visit` reads every amount before it keeps anything of the record.
// Returns the number of records visited. Other exceptions of `visit` reach
// the caller.
std::size_t forEachRecord(const Json& records, const std::function<void(const PullRecord&)>& visit);

// The same for a list too long to read in one go (a store's customers in one
// answer): the event loop takes a turn whenever about `budget` has gone by.
Task<std::size_t> forEachRecordSliced(const Json& records, std::function<void(const PullRecord&)> visit,
                                      std::chrono::milliseconds budget);

// The full refund a server's sale record carries, made on whichever device:
// its `refund` object (id, amount, refundedAt, restock, reason), or a
// `status` of "refunded" alone; none for a sale that is not refunded. It is
// the server's refund of local sale `localSaleId`, recorded as synced
// (sale_pull.cpp).
std::optional<SaleRefund> pulledRefund(const PullRecord& sale, const std::string& localSaleId,
                                       const std::string& storeId);

// ---- matching records with local rows ---------------------------------------------

// The store's local rows of one table indexed by the server id they stand
// for: a row whose remote id (surrounding blanks removed) is not empty is
// listed under it; a row without one is listed under its own id only when it
// is "synced" (a pulled row that was written under the server id). Rows are
// kept in the order given, so several rows under one key keep that order.
//
// `Row` is a generated row record with `id`, `remoteId` and `syncStatus`.
template <class Row>
class RemoteIdIndex {
 public:
  explicit RemoteIdIndex(std::vector<Row> rows);

  // The rows listed under `serverId`, in row order (local duplicates of one
  // server record when more than one).
  std::vector<const Row*> candidates(const std::string& serverId) const;
  // The one row standing for `serverId`: the last listed, or nullptr.
  const Row* find(const std::string& serverId) const;

  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
  std::map<std::string, std::vector<std::size_t>, std::less<>> byServerId_;
};

// The key a local row is listed under in a RemoteIdIndex, or nullopt.
std::optional<std::string> remoteIndexKey(const std::string& id, const std::optional<std::string>& remoteId,
                                          std::string_view syncStatus);

template <class Row>
RemoteIdIndex<Row>::RemoteIdIndex(std::vector<Row> rows) : rows_(std::move(rows)) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    if (auto key = remoteIndexKey(row.id, row.remoteId, row.syncStatus)) byServerId_[*key].push_back(i);
  }
}

template <class Row>
std::vector<const Row*> RemoteIdIndex<Row>::candidates(const std::string& serverId) const {
  std::vector<const Row*> out;
  if (const auto it = byServerId_.find(serverId); it != byServerId_.end()) {
    for (const std::size_t i : it->second) out.push_back(&rows_[i]);
  }
  return out;
}

template <class Row>
const Row* RemoteIdIndex<Row>::find(const std::string& serverId) const {
  const auto it = byServerId_.find(serverId);
  return it == byServerId_.end() ? nullptr : &rows_[it->second.back()];
}

// ---- requests ---------------------------------------------------------------------

// An answer a pull cannot read: a body that is no JSON object (empty, an
// HTML page, JSON cut short, a bare value) or an object without the list the
// pull asked for. Such an answer never reads as "nothing new": the pull
// fails, and nothing of it is written.
struct UnreadableAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// GET `path` (built with apiPath) with `query` through the API client; the
// decoded body, always a JSON object. A failed request throws its
// HttpFailure; an answer that is no JSON object throws UnreadableAnswer.
Task<Json> fetchJson(PullContext& ctx, std::string path, QueryParams query = {});

// The records of a pull answer under `collectionKey` (the list
// extractCollection finds); UnreadableAnswer when the body holds no such list.
const Json& recordsOf(const Json& body, std::string_view collectionKey);
// The same for the pulls whose answer has one shape only, the list under
// `data`: {"data": {"<collectionKey>": [...]}}.
const Json& recordsUnderData(const Json& body, std::string_view collectionKey);

// How a paged pull walks its pages: `page` = 1, 2, ... with `limit`, at most
// `maxPages`. A page without records always ends the walk, and so does a
// page that brings nothing new (each of its records' ids came on an earlier
// page of the walk) and, under a cursor, a page whose cursor is the one that
// was sent (the server says nothing changed since). After a page of `count`
// records (count > 0), `more(page, count)` says whether to ask for the next
// one (by default: only after a full page). Every page must be readable
// (recordsOf): one that is not fails the walk.
//
// A walk that reaches `maxPages` while its pages still come full stops
// there, keeping what it wrote, and hands back the cursor of the last page
// it read instead of the first's: the server's cursor of a full page stands
// for the changes up to that page's last record, so the next run goes on
// after it and a history longer than one run's pages still arrives whole.
struct PagePlan {
  std::int64_t limit = 500;
  int maxPages = 200;
  std::function<bool(int page, std::size_t count)> more;
  // When set, told the cursor part (DeltaSync::cursorPart) of each page
  // once its records have gone to `onPage`: a pull that writes its pages as
  // they come can keep the cursor of the pages already written.
  std::function<Task<>(int page, const Json& cursorPart)> pageApplied;
};

// The "while a page comes full" plan of an incremental pull: pages of 500
// for as long as the answers to a cursor come full, at most the context's
// changePagesPerRun of them (the walk then stops with the last page's
// cursor, see PagePlan), or the first page alone when `query` carries no
// cursor (the answer is then the whole collection as of now, and the next
// run asks with the cursor it gave).
PagePlan changesPlan(const PullContext& ctx, const QueryParams& query);

// Pages a collection: GET `path` with `query` + "page" + "limit" (the query
// usually from DeltaSync::query, so the cursor rides on every page), takes
// each page's records under `collectionKey` and hands them to `onPage`
// (awaited before the next request; the page's body is released before the
// next one is fetched). Returns the cursor part (DeltaSync::cursorPart) to
// commit after the writes: the first page's, or the last page's when the
// walk stopped at its last allowed page (logged). Any failure (a request,
// `onPage`) reaches the caller.
Task<Json> fetchPages(PullContext& ctx, std::string path, QueryParams query, std::string collectionKey,
                      PagePlan plan, std::function<Task<>(const Json& records, int page)> onPage);

// Decoded page bodies held at this moment and the most ever held at once by
// fetchPages (for tests of the one-page memory bound).
struct PageBufferStats {
  int live = 0;
  int peak = 0;
};
PageBufferStats& pageBufferStats();

}  // namespace qiro
