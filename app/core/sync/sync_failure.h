#pragma once
// What becomes of a queue entry whose upload failed. The rules are tried in
// this order; the first that matches decides (n = the entry's attempts + 1,
// the number of this failed attempt; times from now, in wall-clock seconds):
//
//   1 a 401 (any path)                 pending, +60 s, attempts kept
//   2 a 409                            give up with status 409, no recovery copy
//   3 a 404 or 501 on a path holding   pending, +21,600 s, attempts 0 (the
//     /categories, /product-attributes,  backend does not offer it yet)
//     /units, /passports or /swaps
//   4 DEPENDENCY_NOT_READY in the text pending, +20 s, attempts kept
//   6 a 400                            recovery copy (awaited), give up with 400
//   7 a 403                            recovery copy (awaited), give up with 403
//   8 n > 2                            a recovery copy in the background, then on
//   9 a 5xx, a time-out or a           pending, +30 s x 2^(a-1) with
//     connection error                   a = min(n, max - 1), attempts a: never exhausted
//  10 any other status, or n < max     +30 s x 2^(n-1), attempts n, pending below
//                                        the limit, else failed (exhausted)
//  10a a refusal (4xx but 408, 425,    recovery copy (awaited), give up with the
//      429) and n >= max                 status: the server refuses it for good
//  11 no status and n >= max           recovery copy (awaited), give up without status
//
// Giving up: a dead letter with the stated status, the queue entry removed,
// the local record marked "sync_failed"; the rejected-items screen shows it.
// A refusal that comes back five times (a record the server no longer
// knows, data it will not take) is given up like a 400: re-sent every 900 s
// it would stay "failed" for ever, never shown as refused, never discarded.
// Time-outs (408), "too early" (425) and rate limits (429) are no refusal. Rules 9 and 10 also record the error
// text and status on the entry; the deferrals (1, 3, 4) leave the last error.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "core/error/http_failure.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/clock.h"

namespace qiro {

// What the rules read of a failure.
struct UploadFailure {
  bool isHttp = false;
  HttpFailureKind kind = HttpFailureKind::unknown;  // of an HTTP failure
  std::optional<int> status;                        // of the answer, when one arrived
  std::string path;                                 // of the request
  std::string text;                                 // describeError of the error

  static UploadFailure of(const std::exception_ptr& error);
};

// A 401, whatever error code its body carries.
bool isAuthRecoverable(const UploadFailure& failure);
// A status of 400 to 499 but 408, 425 and 429: the server will answer the
// same again.
bool isRefusal(const UploadFailure& failure);
// A 404 or 501 on an endpoint that older backends lack (plain substring tests).
bool isEndpointUnavailable(const UploadFailure& failure);
// The upper-cased text holds DEPENDENCY_NOT_READY.
bool isDependencyNotReady(const UploadFailure& failure);
// A status of 500 or more; else a connect, send or receive time-out or a
// connection error. A bad certificate, a cancelled call and anything that is
// not an HTTP failure are not.
bool isRetryableServerError(const UploadFailure& failure);

enum class FailureRule {
  AuthDeferred,        // 1
  Conflict,            // 2
  EndpointHeld,        // 3
  DependencyDeferred,  // 4
  Rejected,            // 6
  Refused,             // 7
  Transient,           // 9
  Counted,             // 10
  RefusedForGood,      // 10a
  Exhausted,           // 11
};

struct FailureDecision {
  FailureRule rule = FailureRule::Counted;
  std::int64_t attempt = 1;  // n

  // Rescheduling (every rule that does not give up).
  sync::QueueStatus status = sync::QueueStatus::Pending;
  TimePoint retryAt;
  std::optional<std::int64_t> attempts;  // written when set, else kept
  bool recordsError = false;

  // Giving up.
  bool givesUp = false;
  std::optional<std::int64_t> deadLetterStatus;

  // Recovery copies (attempt number n).
  bool backgroundRecovery = false;  // started, not awaited
  bool awaitedRecovery = false;
};

FailureDecision classifyFailure(const UploadFailure& failure, std::int64_t attempts, std::int64_t maxAttempts,
                                TimePoint now);

}  // namespace qiro
