/*
 * Carries a pull from request to rows: it asks the server for a collection page by page, checks
 * that each answer can be read, and hands the records on to the caller. fetchPages drives the
 * walk, getting each body from fetchJson and the list inside it from recordsOf; the caller's page
 * handler then usually goes through forEachRecord, which wraps usable entries as PullRecord for
 * typed field reads. Errors travel as exceptions up to PullContext::fail, which logs them, marks
 * the collection as failed for this run and tells the health record. The stop flag is asked again
 * after waits, because the application may have begun closing meanwhile.
 */
#include "core/sync/pull/pull_support.h"

#include <algorithm>
#include <unordered_set>

#include "core/network/api_client.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull_health.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_handler.h"
#include "core/utils/date_time.h"
#include "core/utils/errors.h"
#include "core/utils/event_loop_turns.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"
#include "core/utils/on_worker.h"
#include "core/utils/text.h"

namespace qiro {

void PullContext::log(std::string_view message) const { logLine("InitialSync", message); }

// Rethrows the error to learn its type: a stop returns before anything is logged or marked, and an
// HttpFailure with a response gives its status code. Other errors go on with no code.
void PullContext::fail(std::string_view collection, std::exception_ptr error, std::string_view outcome) {
  std::optional<int> statusCode;
  try {
    // Rethrowing a null exception_ptr is undefined, so a null error skips this and is logged as
    // "unknown error".
    if (error) std::rethrow_exception(error);
  } catch (const PullStopped&) {
    return;  // the application is closing: nothing failed
  } catch (const HttpFailure& failure) {
    if (failure.response()) statusCode = failure.response()->statusCode;
  } catch (...) {
  }
  log(std::string(collection) + " " + std::string(outcome) + ": " + errorText(error));
  // logFailure looks here before it records a success, so a pull that catches its own error and
  // resolves normally still doesn't count as having gone well.
  failedThisRun.emplace(collection);
  if (health) health->recordFailure(storeId, std::string(collection), describeError(error), statusCode);
}

// For a failure known as text rather than as an exception. The text is logged first because the
// health record takes it by move.
void PullContext::fail(std::string_view collection, std::string error, std::optional<int> statusCode,
                       std::string_view outcome) {
  log(std::string(collection) + " " + std::string(outcome) + ": " + error);
  failedThisRun.emplace(collection);
  if (health) health->recordFailure(storeId, std::string(collection), std::move(error), statusCode);
}

std::string errorText(const std::exception& error) { return error.what(); }

std::string errorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// Matches by prefix, so each "pending..." variant counts and an empty status doesn't.
bool isPendingStatus(std::string_view syncStatus) { return syncStatus.starts_with("pending"); }

// ---- PullRecord ---------------------------------------------------------------------

JsonField PullRecord::field(std::string_view key) const {
  return JsonField(value(key), key);
}

// A missing key and a JSON null both give nullptr, so the readers built on this treat them alike.
// The pointer leads into the record's JSON and must not outlive it.
const Json* PullRecord::value(std::string_view key) const {
  const auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

std::int64_t PullRecord::wholeNumber(std::string_view key, std::int64_t fallback) const {
  return field(key).coercedInt().value_or(fallback);
}

// With `key` missing, the alternative holding 7 and a fallback of 0, the inner call gives 7 and
// the outer call returns it.
std::int64_t PullRecord::wholeNumberOr(std::string_view key, std::string_view alternative,
                                       std::int64_t fallback) const {
  return wholeNumber(key, wholeNumber(alternative, fallback));
}

// The bounds check covers the fallback too. The exception names the field, and visitRecord turns
// it into a skipped record.
std::int64_t PullRecord::amount(std::string_view key, std::int64_t fallback) const {
  const std::int64_t read = field(key).amount().value_or(fallback);
  if (!money::inBounds(read)) throw money::AmountOutOfBounds(std::string(key));
  return read;
}

// The alternative is read first, whether or not `key` has a value, so both fields have to be
// within bounds.
std::int64_t PullRecord::amountOr(std::string_view key, std::string_view alternative, std::int64_t fallback) const {
  return amount(key, amount(alternative, fallback));
}

std::int64_t PullRecord::amount(std::string_view key, money::AmountRange range, std::int64_t fallback) const {
  return field(key).amount(range).value_or(fallback);
}

std::int64_t PullRecord::amountOr(std::string_view key, std::string_view alternative, money::AmountRange range,
                                  std::int64_t fallback) const {
  return amount(key, range, amount(alternative, range, fallback));
}

std::optional<std::string> PullRecord::strictText(std::string_view key) const { return field(key).optionalText(); }

std::optional<std::string> PullRecord::textForm(std::string_view key) const { return field(key).textForm(); }

std::optional<bool> PullRecord::strictFlag(std::string_view key) const { return field(key).optionalBool(); }

std::optional<std::int64_t> PullRecord::strictNumber(std::string_view key) const {
  return field(key).truncatedNumber();
}

std::optional<TimePoint> PullRecord::optionalTime(std::string_view key) const {
  const auto t = field(key).lenientTimeOfTextForm();
  if (!t) return std::nullopt;
  return t->toTimePoint();
}

// A record without the time gets the clock's present time instead of being refused, so two such
// fields of one record may differ slightly.
TimePoint PullRecord::requiredTime(std::string_view key) const {
  return optionalTime(key).value_or(clock().now());
}

const Json* PullRecord::strictList(std::string_view key) const { return field(key).optionalArray(); }

// ---- records ------------------------------------------------------------------------

std::optional<std::string> serverIdOf(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto id = JsonReader(object)["id"].textForm();
  // Trimming only serves the test for a blank id: " 42 " is returned with its spaces.
  if (!id || text::trimmedView(*id).empty()) return std::nullopt;
  // A control character (a NUL above all) makes no id: it would name no
  // local row, and a row written under it could be neither matched nor sent.
  const bool control = std::any_of(id->begin(), id->end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would compare as -61, below 0x20, and an id
    // with an accented letter would be refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (control) return std::nullopt;
  return id;
}

// Throws, so it has to come after the readable records are written and before the cursor is
// committed, as pullServices does. Two unread services give "could not read 2 services, kept as on
// the device: " and both entries, parted by "; ".
void failOnUnreadable(std::string_view kind, const std::vector<std::string>& unread) {
  if (unread.empty()) return;
  std::string text = "could not read " + std::to_string(unread.size()) + " " + std::string(kind) +
                     (unread.size() == 1 ? "" : "s") + ", kept as on the device: ";
  for (std::size_t i = 0; i < unread.size(); ++i) text += (i ? "; " : "") + unread[i];
  throw UnreadableRecords(text);
}

bool listedAsDeleted(const Json& object) {
  if (!object.is_object()) return false;
  const auto at = object.find("deletedAt");
  return at != object.end() && !at->is_null();
}

namespace {

// Visits `entry` when it is a usable record; whether it was.
bool visitRecord(const Json& entry, const std::function<void(const PullRecord&)>& visit) {
  if (!entry.is_object()) return false;
  std::optional<std::string> id = serverIdOf(entry);
  if (!id) return false;
  const PullRecord record(entry, std::move(*id));
  // Only an amount out of bounds costs a single record. Any other exception from the visitor
  // leaves the loop and ends the caller's walk.
  try {
    visit(record);
  } catch (const money::AmountOutOfBounds& e) {
    logLine("InitialSync", "record " + record.serverId() + " skipped: " + e.what());
    return false;
  }
  return true;
}

}  // namespace

std::size_t forEachRecord(const Json& records, const std::function<void(const PullRecord&)>& visit) {
  if (!records.is_array()) return 0;
  std::size_t visited = 0;
  for (const Json& entry : records) visited += visitRecord(entry, visit) ? 1 : 0;
  return visited;
}

// The visitor is owned because the caller's may be gone after a wait; `records` is only referenced
// and must live until the task ends. Time is checked between records, so one slow record can
// overrun the budget.
Task<std::size_t> forEachRecordSliced(const Json& records, std::function<void(const PullRecord&)> visit,
                                      std::chrono::milliseconds budget) {
  if (!records.is_array()) co_return std::size_t{0};
  std::size_t visited = 0;
  auto sliceStart = std::chrono::steady_clock::now();
  for (const Json& entry : records) {
    if (std::chrono::steady_clock::now() - sliceStart >= budget) {
      co_await ownTurn();
      sliceStart = std::chrono::steady_clock::now();
    }
    visited += visitRecord(entry, visit) ? 1 : 0;
  }
  co_return visited;
}

// A remote id of " 42 " gives the key "42". A missing or blank one falls back to the row's own id,
// but only for a Synced row; otherwise the row gets no key.
std::optional<std::string> remoteIndexKey(const std::string& id, const std::optional<std::string>& remoteId,
                                          std::string_view syncStatus) {
  if (remoteId) {
    std::string trimmed = text::trimmed(*remoteId);
    if (!trimmed.empty()) return trimmed;
  }
  if (syncStatus == sync::toText(sync::RowSyncStatus::Synced)) return id;
  return std::nullopt;
}

// ---- requests -----------------------------------------------------------------------

PageBufferStats& pageBufferStats() {
  static PageBufferStats stats;
  return stats;
}

namespace {

// Counts a decoded page body for as long as it is held. A page let go is
// taken apart on the thread pool: freeing its many small values costs the
// UI thread about as much as reading a page into rows.
class HeldPage {
 public:
  explicit HeldPage(Json body) : body_(std::move(body)) {
    auto& stats = pageBufferStats();
    // Live is raised before the comparison, so the peak includes this page.
    stats.peak = std::max(stats.peak, ++stats.live);
  }
  ~HeldPage() {
    --pageBufferStats().live;
    if (body_.is_structured()) releaseOnWorker(std::move(body_));
  }
  // A copy would lower the live count a second time for one raise.
  HeldPage(const HeldPage&) = delete;
  HeldPage& operator=(const HeldPage&) = delete;
  const Json& body() const { return body_; }

 private:
  Json body_;
};

}  // namespace

namespace {

// What is wrong with an answer whose body is no JSON object.
std::string unreadableBody(const ApiResponse& answer) {
  if (answer.bytes.isEmpty()) return "the answer is empty";
  return "the answer is no JSON object (" + std::to_string(answer.bytes.size()) + " bytes)";
}

}  // namespace

// Stopping is checked on both sides of the request, so no call starts while closing and no answer
// is used after it.
Task<Json> fetchJson(PullContext& ctx, std::string path, QueryParams query) {
  if (ctx.stopped()) throw PullStopped();
  Task<HttpResult> call = ctx.api.http().get(std::move(path), std::move(query));
  ApiResponse answer = co_await requireOk(std::move(call));
  if (ctx.stopped()) throw PullStopped();
  if (!answer.data.is_object()) throw UnreadableAnswer(unreadableBody(answer));
  co_return std::move(answer.data);
}

namespace {

UnreadableAnswer noListOf(std::string_view collectionKey) {
  return UnreadableAnswer("the answer holds no list of " + std::string(collectionKey));
}

}  // namespace

const Json& recordsOf(const Json& body, std::string_view collectionKey) {
  const Json* found = findCollection(body, collectionKey);
  if (!found) throw noListOf(collectionKey);
  return *found;
}

// The returned reference points into `body`, which must outlive it.
const Json& recordsUnderData(const Json& body, std::string_view collectionKey) {
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) throw noListOf(collectionKey);
  const auto list = data->find(collectionKey);
  if (list == data->end() || !list->is_array()) throw noListOf(collectionKey);
  return *list;
}

namespace {

// Adds the ids of `records` to `seen`; whether one of them was not there.
bool noteIds(const Json& records, std::unordered_set<std::string>& seen) {
  bool fresh = false;
  if (!records.is_array()) return false;
  for (const Json& entry : records) {
    // The insert stands left of the "or" so that it runs for each id. The other way round, nothing
    // after the first new id would be noted.
    if (std::optional<std::string> id = serverIdOf(entry)) fresh = seen.insert(std::move(*id)).second || fresh;
  }
  return fresh;
}

std::optional<std::string> sentCursor(const QueryParams& query) {
  const auto it =
      std::find_if(query.begin(), query.end(), [](const auto& entry) { return entry.first == "updatedSince"; });
  if (it == query.end()) return std::nullopt;
  return it->second;
}

}  // namespace

Task<Json> fetchPages(PullContext& ctx, std::string path, QueryParams query, std::string collectionKey,
                      PagePlan plan, std::function<Task<>(const Json& records, int page)> onPage) {
  Json firstCursorPart;
  Json lastCursorPart;
  const std::optional<std::string> sent = sentCursor(query);
  // The ids the walk has met: a page of none but these ends it.
  std::unordered_set<std::string> seen;
  for (int page = 1; page <= plan.maxPages; ++page) {
    // Each page starts from a fresh copy, or the page and limit parameters would pile up.
    QueryParams pageQuery = query;
    pageQuery.emplace_back("page", std::to_string(page));
    pageQuery.emplace_back("limit", std::to_string(plan.limit));
    std::size_t count = 0;
    bool stale = false;
    {
      Json body = co_await fetchJson(ctx, path, std::move(pageQuery));
      const HeldPage held(std::move(body));
      Json cursorPart = DeltaSync::cursorPart(held.body());
      // Kept before the list is looked at, so an empty first page still gives the caller a cursor
      // to commit.
      if (page == 1) firstCursorPart = cursorPart;
      const Json& records = recordsOf(held.body(), collectionKey);
      count = records.size();
      if (count == 0) break;
      // noteIds runs first so that page 1 is noted too. A server that answers page 2 with the
      // records of page 1 ends the walk here instead of repeating until maxPages.
      if (!noteIds(records, seen) && page > 1) break;
      // An answer whose cursor equals the one sent is still applied, but no further page is asked
      // for.
      stale = sent && DeltaSync::cursorFrom(held.body()) == sent;
      // Turning a page into rows is a slice of its own, not one more in the
      // turn that received the answer.
      co_await ownTurn();
      if (ctx.stopped()) throw PullStopped();
      // `records` lives in `held` and is gone after this block, so the handler must finish with it
      // before it resolves. pageApplied comes after, so it hears of a cursor only once the page
      // was handled.
      co_await onPage(records, page);
      if (plan.pageApplied) co_await plan.pageApplied(page, cursorPart);
      lastCursorPart = std::move(cursorPart);
    }
    // With a limit of 500, a page of 499 ends the walk. Exactly 1000 records take a third request,
    // whose empty list ends it above.
    const bool more = plan.more ? plan.more(page, count) : count >= static_cast<std::size_t>(plan.limit);
    if (!more || stale) break;
    if (page == plan.maxPages) {
      ctx.log("stopped after " + std::to_string(page) + " full pages of " + collectionKey +
              ", the most one run reads; the next run goes on from the last of them");
      // More pages may remain, so the last handled page's cursor part is returned; a walk that
      // ended by itself returns the first page's.
      co_return lastCursorPart;
    }
  }
  co_return firstCursorPart;
}

PagePlan changesPlan(const PullContext& ctx, const QueryParams& query) {
  const bool sentCursor =
      std::any_of(query.begin(), query.end(), [](const auto& entry) { return entry.first == "updatedSince"; });
  PagePlan plan;
  plan.maxPages = ctx.changePagesPerRun;
  // Captures copies, since the plan outlives `query`. A limit changed on the plan later isn't seen
  // here. Without a sent cursor the answer is false, so one page is read.
  plan.more = [sentCursor, limit = plan.limit](int, std::size_t count) {
    return sentCursor && count >= static_cast<std::size_t>(limit);
  };
  return plan;
}

Task<> logFailure(PullContext& ctx, std::string_view name, Task<> pull) {
  // Owned: the caller's text may not outlive the first wait.
  const std::string collection(name);
  try {
    co_await std::move(pull);
  } catch (const PullStopped&) {
    co_return;  // the application is closing: nothing failed, nothing ended well
  } catch (...) {
    ctx.fail(collection, std::current_exception());
  }
  if (ctx.stopped()) co_return;
  // Success needs both a normal end and no failure marked under this same collection name during
  // the run.
  if (ctx.health && !ctx.failedThisRun.contains(collection)) ctx.health->recordSuccess(ctx.storeId, collection);
}

}  // namespace qiro
