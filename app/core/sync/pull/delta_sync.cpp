/*
 * Turns a stored cursor into a request parameter and, once a pull has written its rows, turns the
 * answer's delta block into the next stored cursor. A pull calls query before its request and
 * commit last; extractCollection or findCollection picks the records in between. The outcome and
 * the cursor are both read through deltaBlock, so they come from the same block. The cursor store
 * is held by reference and must outlive the DeltaSync.
 */
#include "core/sync/pull/delta_sync.h"

#include <algorithm>
#include <stdexcept>

#include "core/storage/database/stores/sync_queue_store.h"
#include "core/utils/log.h"

namespace qiro {
namespace {

constexpr std::string_view kUpdatedSince = "updatedSince";

// The delta block of an answer, or null. A `data.delta` that is present but
// no object is not replaced by the top-level one.
const Json* deltaBlock(const Json& body) {
  if (!body.is_object()) return nullptr;
  const Json* block = nullptr;
  if (const auto data = body.find("data"); data != body.end() && data->is_object()) {
    // A null `data.delta` counts as absent and lets the top-level one be used; a text or number
    // there is taken as the block and ends as null below.
    if (const auto inner = data->find("delta"); inner != data->end() && !inner->is_null()) block = &*inner;
  }
  if (!block) {
    if (const auto top = body.find("delta"); top != body.end()) block = &*top;
  }
  return block && block->is_object() ? block : nullptr;
}

bool isTrue(const Json& block, std::string_view key) {
  const auto it = block.find(key);
  // The type is checked first because get<bool> throws on another type; 1 or "true" therefore
  // reads as false.
  return it != block.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

DeltaSync::DeltaSync(SyncQueueStore& cursors) : cursors_(cursors) {}

Task<QueryParams> DeltaSync::params(std::string storeId, std::string collection) {
  const std::optional<std::string> cursor = co_await cursors_.readCursor(std::move(storeId), std::move(collection));
  QueryParams out;
  if (cursor && !cursor->empty()) out.emplace_back(std::string(kUpdatedSince), *cursor);
  co_return out;
}

Task<QueryParams> DeltaSync::query(std::string storeId, std::string collection, QueryParams extra) {
  const QueryParams cursor = co_await params(std::move(storeId), std::move(collection));
  if (!cursor.empty()) {
    // Done only when a cursor is stored: without one, an "updatedSince" the caller put in `extra`
    // is still sent.
    std::erase_if(extra, [](const auto& entry) { return entry.first == kUpdatedSince; });
    extra.insert(extra.end(), cursor.begin(), cursor.end());
  }
  co_return extra;
}

DeltaOutcome DeltaSync::interpret(const Json& body) {
  const Json* block = deltaBlock(body);
  if (!block) return DeltaOutcome::full;
  // Tested before `applied`, so a block with both true still clears the cursor.
  if (isTrue(*block, "cursorExpired")) return DeltaOutcome::cursorExpired;
  if (isTrue(*block, "applied")) return DeltaOutcome::incremental;
  return DeltaOutcome::full;
}

std::optional<std::string> DeltaSync::cursorFrom(const Json& body) {
  const Json* block = deltaBlock(body);
  if (!block) return std::nullopt;
  const auto it = block->find("cursor");
  if (it == block->end() || !it->is_string()) return std::nullopt;
  std::string cursor = it->get<std::string>();
  if (cursor.empty()) return std::nullopt;
  return cursor;
}

Json DeltaSync::cursorPart(const Json& body) {
  const Json* block = deltaBlock(body);
  if (!block) return nullptr;
  Json part = Json::object();
  // Placed at the top level, where deltaBlock finds it because this object has no `data` member.
  part["delta"] = *block;
  return part;
}

Task<DeltaOutcome> DeltaSync::commit(std::string collection, const Json& body, std::string storeId) {
  const DeltaOutcome outcome = interpret(body);
  if (outcome == DeltaOutcome::cursorExpired) {
    // `collection` is copied, not moved, since the log line still needs it. A new cursor in the
    // same block is ignored.
    co_await cursors_.writeCursor(std::move(storeId), collection, std::nullopt);
    logLine("DeltaSync", collection + " cursor expired, full pull next");
    co_return outcome;
  }
  std::optional<std::string> cursor = cursorFrom(body);
  // Checked before the write, so the previously stored cursor survives the throw.
  if (cursor && cursor->size() > kMaxCursorLength) {
    throw std::length_error("the answer's cursor is " + std::to_string(cursor->size()) + " bytes long, more than " +
                            std::to_string(kMaxCursorLength) + ": it is not kept");
  }
  if (cursor) co_await cursors_.writeCursor(std::move(storeId), std::move(collection), std::move(cursor));
  co_return outcome;
}

const Json* findCollection(const Json& body, std::string_view key) {
  if (!body.is_object()) return nullptr;
  if (const auto it = body.find(key); it != body.end() && it->is_array()) return &*it;
  const auto data = body.find("data");
  if (data == body.end()) return nullptr;
  if (data->is_array()) return &*data;
  if (data->is_object()) {
    if (const auto it = data->find(key); it != data->end() && it->is_array()) return &*it;
  }
  return nullptr;
}

const Json& extractCollection(const Json& body, std::string_view key) {
  // Static, so the returned reference stays valid after the call.
  static const Json kEmpty = Json::array();
  const Json* found = findCollection(body, key);
  return found ? *found : kEmpty;
}

}  // namespace qiro
