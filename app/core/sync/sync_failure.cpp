/*
 * Reduces a caught error to plain facts and turns those into a decision about the queue entry.
 * UploadFailure::of gathers the facts, small predicates test them, and classifyFailure walks its
 * rules from top to bottom, returning at the first match. The predicates overlap, so the order of
 * the checks is part of the behaviour. Nothing here touches the queue; the caller has to carry out
 * the decision.
 */
#include "core/sync/sync_failure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "core/sync/sync_error.h"

namespace qiro {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kAuthRetry{60};
// Six hours.
constexpr std::chrono::seconds kEndpointHold{21'600};
constexpr std::chrono::seconds kDependencyRetry{20};
constexpr std::chrono::seconds kBackoffBase{30};

constexpr std::array<std::string_view, 5> kOptionalEndpoints = {"/categories", "/product-attributes", "/units",
                                                                 "/passports", "/swaps"};

// The lambda takes unsigned char because toupper is undefined for negative char values.
std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// 30 s x 2^(a-1), a >= 1 (the exponent held within range for a corrupt count).
std::chrono::seconds backoff(std::int64_t a) {
  // a = 1 gives 30 s and a = 4 gives 30 x 8 = 240 s. The clamp keeps the shift defined: zero or a
  // negative count gives 30 s, and the largest factor, 2^30, still fits in 64 bits.
  return kBackoffBase * (std::int64_t{1} << std::clamp<std::int64_t>(a - 1, 0, 30));
}

bool hasStatus(const UploadFailure& f, int status) { return f.isHttp && f.status == status; }

}  // namespace

UploadFailure UploadFailure::of(const std::exception_ptr& error) {
  UploadFailure f;
  f.text = describeError(error);
  // Rethrown a second time to reach the typed HTTP fields. Any other error keeps isHttp false and
  // is judged by its text and attempt count alone.
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& http) {
    f.isHttp = true;
    f.kind = http.kind();
    f.path = http.path();
    if (http.response()) f.status = http.response()->statusCode;
  } catch (...) {
  }
  return f;
}

bool isAuthRecoverable(const UploadFailure& failure) { return hasStatus(failure, 401); }

bool isRefusal(const UploadFailure& failure) {
  if (!failure.isHttp || !failure.status) return false;
  const int status = *failure.status;
  return status >= 400 && status < 500 && status != 408 && status != 425 && status != 429;
}

bool isEndpointUnavailable(const UploadFailure& failure) {
  if (!hasStatus(failure, 404) && !hasStatus(failure, 501)) return false;
  return std::any_of(kOptionalEndpoints.begin(), kOptionalEndpoints.end(),
                     [&](std::string_view p) { return failure.path.find(p) != std::string::npos; });
}

bool isDependencyNotReady(const UploadFailure& failure) {
  return upper(failure.text).find(kDependencyNotReady) != std::string::npos;
}

bool isRetryableServerError(const UploadFailure& failure) {
  if (!failure.isHttp) return false;
  // Once a status arrived it decides alone; the kind matters only for a call without an answer.
  if (failure.status) return *failure.status >= 500;
  switch (failure.kind) {
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::sendTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::connectionError:
      return true;
    default:
      // The client reports every unusable socket as a connection error, so an
      // unclassified failure carries no socket cause.
      return false;
  }
}

FailureDecision classifyFailure(const UploadFailure& failure, std::int64_t attempts, std::int64_t maxAttempts,
                                TimePoint now) {
  FailureDecision d;
  d.attempt = attempts + 1;
  const std::int64_t n = d.attempt;

  if (isAuthRecoverable(failure)) {
    d.rule = FailureRule::AuthDeferred;
    d.retryAt = now + kAuthRetry;
    return d;
  }
  if (hasStatus(failure, 409)) {
    d.rule = FailureRule::Conflict;
    d.givesUp = true;
    d.deadLetterStatus = 409;
    return d;
  }
  if (isEndpointUnavailable(failure)) {
    d.rule = FailureRule::EndpointHeld;
    d.retryAt = now + kEndpointHold;
    // Starts the count afresh, so the next failure of this entry is attempt 1 again.
    d.attempts = 0;
    return d;
  }
  // Stands before the 400 and 403 rule because the text includes the server's message: a 400 whose
  // message holds the marker is deferred, not given up.
  if (isDependencyNotReady(failure)) {
    d.rule = FailureRule::DependencyDeferred;
    d.retryAt = now + kDependencyRetry;
    return d;
  }
  if (hasStatus(failure, 400) || hasStatus(failure, 403)) {
    d.rule = hasStatus(failure, 400) ? FailureRule::Rejected : FailureRule::Refused;
    d.awaitedRecovery = true;
    d.givesUp = true;
    d.deadLetterStatus = failure.status;
    return d;
  }
  // Set from the third failed attempt on, and only for the rules below. It can be set together
  // with awaitedRecovery when one of them gives up.
  d.backgroundRecovery = n > 2;
  if (isRetryableServerError(failure)) {
    // With a limit of 5 and n = 9, a is 4: the wait is 240 s and 4 is stored, so the next failure
    // has n = 5 and is capped at 4 again. The outer max keeps a at 1 when the limit is 1.
    const std::int64_t a = std::max<std::int64_t>(std::min(n, maxAttempts - 1), 1);
    d.rule = FailureRule::Transient;
    d.retryAt = now + backoff(a);
    d.attempts = a;
    d.recordsError = true;
    return d;
  }
  // Must precede the next rule, which accepts any HTTP status and would reschedule the refusal.
  if (n >= maxAttempts && isRefusal(failure)) {
    d.rule = FailureRule::RefusedForGood;
    d.awaitedRecovery = true;
    d.givesUp = true;
    d.deadLetterStatus = failure.status;
    return d;
  }
  if ((failure.isHttp && failure.status) || n < maxAttempts) {
    d.rule = FailureRule::Counted;
    // With a limit of 5, a 429 on the fifth attempt is marked Failed yet still gets a retry time,
    // 30 x 16 = 480 s away.
    d.status = n < maxAttempts ? sync::QueueStatus::Pending : sync::QueueStatus::Failed;
    d.retryAt = now + backoff(n);
    d.attempts = n;
    d.recordsError = true;
    return d;
  }
  // Only a failure without a status that has used up its attempts gets here, so deadLetterStatus
  // stays empty.
  d.rule = FailureRule::Exhausted;
  d.awaitedRecovery = true;
  d.givesUp = true;
  return d;
}

}  // namespace qiro
