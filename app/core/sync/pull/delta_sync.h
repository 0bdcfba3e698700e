#pragma once
// Change cursors of the store pull, and reading a pull answer.
//
// Every pulled collection can be fetched incrementally: the device keeps, per
// store and collection ("products", "sales", "service_jobs", ...), the cursor
// that the server last handed out and sends it back as `updatedSince`. The
// answer carries a delta block, `delta` inside the `data` object or at the
// top level:
//   {"cursor": "<opaque text>", "applied": true|false, "cursorExpired": true|false}
// `applied` true: the answer holds only the changes since the cursor.
// `cursorExpired` true: the server refused the cursor; the next pull is full.
// No block at all: the answer is the whole collection.
//
// A pull commits the cursor only after its rows were written, so a pull that
// fails on the way keeps the old cursor and asks for the same changes again.
// Malformed answers never throw here: they read as `full`, no cursor and an
// empty collection.
#include "core/utils/task.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/network/api_path.h"
#include "core/utils/json.h"

namespace qiro {

class SyncQueueStore;

// What a pull answer says about the cursor that was sent.
enum class DeltaOutcome {
  full,           // the whole collection: replace the local copy
  incremental,    // only the changes since the cursor: upsert them
  cursorExpired,  // the cursor was refused: it is cleared, the next pull is full
};

class DeltaSync {
 public:
  // The cursors live in the queue store's `sync_cursors` table.
  explicit DeltaSync(SyncQueueStore& cursors);

  // {"updatedSince": cursor} when a non-empty cursor is stored for the pair,
  // else no parameter.
  Task<QueryParams> params(std::string storeId, std::string collection);

  // The query of a pull: `extra` in order, with "updatedSince" = the stored
  // cursor appended when there is one (it replaces an entry of that name in
  // `extra`).
  //   query("s1", "invoices", {{"limit", "500"}})
  //     -> [("limit","500")]                          without a cursor
  //     -> [("limit","500"), ("updatedSince","c7")]   with cursor "c7"
  Task<QueryParams> query(std::string storeId, std::string collection, QueryParams extra = {});

  // First match wins: no object body or no delta block -> full;
  // `cursorExpired` true -> cursorExpired; `applied` true -> incremental;
  // otherwise full. Only the boolean true counts.
  static DeltaOutcome interpret(const Json& body);

  // The block's `cursor` when it is a non-empty text; otherwise nullopt.
  static std::optional<std::string> cursorFrom(const Json& body);

  // The part of an answer that `interpret`, `cursorFrom` and `commit` read:
  // {"delta": block}, or null when there is no block. A paged pull keeps this
  // of its first page instead of the whole page.
  static Json cursorPart(const Json& body);

  // After the pulled rows were written: cursorExpired clears the stored
  // cursor (logging "[DeltaSync] <collection> cursor expired, full pull
  // next"); otherwise a cursor in the block is stored and no cursor leaves
  // the stored one untouched. Returns the outcome. Database errors reach
  // the caller, and so does a cursor longer than kMaxCursorLength, which is
  // not stored (std::length_error saying so): it would ride on every request.
  Task<DeltaOutcome> commit(std::string collection, const Json& body, std::string storeId);

  // The longest cursor kept, in bytes; the server's are a few dozen.
  static constexpr std::size_t kMaxCursorLength = 1024;

 private:
  SyncQueueStore& cursors_;
};

// The records of a pull answer, first match wins: the body's member `key`
// when it is a list; the body's `data` when it is a list; the member `key`
// of a `data` object when it is a list; otherwise (also for a body that is no
// object, a bare list included) an empty list. The result refers into `body`
// (or to a shared empty list): nothing is copied.
const Json& extractCollection(const Json& body, std::string_view key);

// The list extractCollection would give, or nullptr when the body holds no
// such list at all (no object body, the key missing, a value that is no
// list): for the pulls that must tell "no records" from "no answer".
const Json* findCollection(const Json& body, std::string_view key);

}  // namespace qiro
