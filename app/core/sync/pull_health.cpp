/*
 * Keeps one failure per store and collection in an ordered map, which a failure overwrites and a
 * success erases. Both then run the listeners synchronously, after the map is updated, so a
 * listener that calls failures() sees the new state.
 */
#include "core/sync/pull_health.h"

#include <algorithm>
#include <utility>

namespace qiro {

void PullHealth::recordFailure(const std::string& storeId, const std::string& collection, std::string error,
                               std::optional<int> statusCode) {
  const auto key = std::make_pair(storeId, collection);
  PullFailure next{.storeId = storeId,
                   .collection = collection,
                   .error = std::move(error),
                   .statusCode = statusCode,
                   .at = clock().now()};
  // Read before the overwrite below: a held count of 2 becomes 3, while a first failure keeps the
  // default 1.
  if (const auto it = failures_.find(key); it != failures_.end()) next.timesInARow = it->second.timesInARow + 1;
  failures_.insert_or_assign(key, std::move(next));
  changed();
}

void PullHealth::recordSuccess(const std::string& storeId, const std::string& collection) {
  // Nothing erased means nothing changed, so routine successes wake no listener.
  if (failures_.erase(std::make_pair(storeId, collection)) > 0) changed();
}

std::vector<PullFailure> PullHealth::failures() const {
  std::vector<PullFailure> out;
  out.reserve(failures_.size());
  for (const auto& [key, failure] : failures_) out.push_back(failure);
  // Equal times keep the map's order, by store and then collection.
  std::stable_sort(out.begin(), out.end(), [](const PullFailure& a, const PullFailure& b) { return a.at > b.at; });
  return out;
}

Subscription PullHealth::watch(std::function<void()> onChange) {
  const std::uint64_t id = ++listeners_->next;
  listeners_->each.emplace(id, std::move(onChange));
  // The weak pointer lets a subscription end harmlessly after this object is gone.
  return Subscription([listeners = std::weak_ptr<Listeners>(listeners_), id] {
    if (const auto alive = listeners.lock()) alive->each.erase(id);
  });
}

void PullHealth::changed() {
  // Copied: a listener may end its own or another's subscription.
  const auto listeners = listeners_->each;
  for (const auto& [id, listener] : listeners) {
    // Skips a listener removed earlier in this round; one added meanwhile waits for the next
    // change.
    if (listeners_->each.contains(id)) listener();
  }
}

}  // namespace qiro
