#pragma once
// What the store pull last met, per store and collection: the collections
// whose latest pull failed, with the failure's text, its HTTP status when an
// answer came, when it happened and how many pulls of that collection have
// failed in a row. A failure stays until a later pull of the same collection
// of the same store ends without one; the sync status counts every failure
// held here, so a store that cannot be pulled never reads as synced.
//
// Any failure of a pull counts: no network, a refused session (401 after a
// refused refresh), a server fault, an answer the pull cannot read, a
// database error while writing. A pull stopped because the application is
// closing is not a failure.
//
// Kept in memory for the life of the process (the next start pulls again
// and finds out anew). UI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/change_notifications.h"
#include "core/utils/clock.h"

namespace qiro {

struct PullFailure {
  std::string storeId;
  std::string collection;
  // How the failure reads: "HTTP 401: Unauthorized", a time-out's text, ...
  std::string error;
  std::optional<int> statusCode;
  TimePoint at;
  // Pulls of this collection that failed in a row, this one included.
  int timesInARow = 1;
  bool operator==(const PullFailure&) const = default;
};

class PullHealth {
 public:
  PullHealth() = default;
  PullHealth(const PullHealth&) = delete;
  PullHealth& operator=(const PullHealth&) = delete;

  // A pull of `collection` of `storeId` failed now (qiro::clock()).
  void recordFailure(const std::string& storeId, const std::string& collection, std::string error,
                     std::optional<int> statusCode = std::nullopt);
  // A pull of `collection` of `storeId` ended without a failure: what was
  // held against it goes.
  void recordSuccess(const std::string& storeId, const std::string& collection);

  // The failures held, the latest first.
  std::vector<PullFailure> failures() const;
  std::size_t failingCount() const { return failures_.size(); }

  // Calls `onChange` after every change of the failures held, until the
  // subscription goes (it may outlive this object).
  Subscription watch(std::function<void()> onChange);

 private:
  void changed();

  struct Listeners {
    std::map<std::uint64_t, std::function<void()>> each;
    std::uint64_t next = 0;
  };
  // Keyed by (store id, collection).
  std::map<std::pair<std::string, std::string>, PullFailure> failures_;
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace qiro
