/*
 * Settles which local row stands for a server product and what gets written over it.
 * pickCanonicalProduct reduces the candidates to one through preferCanonicalProduct,
 * mergePulledProduct combines that row with the server's, and addUnsentStock corrects the
 * resulting count. The merge and the stock step both ask hasUnsentProductChanges, so local values
 * that were kept do not get the queued movements added a second time. The functions work only on
 * the rows passed in and read or write no table.
 */
#include "core/storage/database/records/product_merge.h"

#include <algorithm>
#include <utility>

#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"

namespace qiro {

namespace product_merge_detail {

// A missing remote id reads as empty text, so it cannot match a non-empty server id.
std::string trimmedRemoteIdOf(const LocalProduct& row) {
  return row.remoteId ? text::trimmed(*row.remoteId) : std::string();
}

}  // namespace product_merge_detail

bool hasUnsentProductChanges(const LocalProduct& row) { return row.syncStatus.starts_with("pending"); }

bool preferCanonicalProduct(const LocalProduct& a, const LocalProduct& b, const std::string& serverId) {
  const auto mapped = [&](const LocalProduct& p) {
    return product_merge_detail::trimmedRemoteIdOf(p) == serverId && p.id != serverId;
  };
  // When both rows are mapped, or neither is, this rule is silent and the next one decides.
  if (mapped(a) != mapped(b)) return mapped(a);
  const bool aPending = hasUnsentProductChanges(a);
  if (aPending != hasUnsentProductChanges(b)) return aPending;
  return a.updatedAt > b.updatedAt;
}

const LocalProduct* pickCanonicalProduct(const std::vector<const LocalProduct*>& candidates,
                                         const std::string& serverId) {
  const LocalProduct* chosen = nullptr;
  for (const LocalProduct* candidate : candidates) {
    if (!chosen || preferCanonicalProduct(*candidate, *chosen, serverId)) chosen = candidate;
  }
  return chosen;
}

LocalProduct keepLocalProduct(LocalProduct pulled, const LocalProduct& local) {
  // The local values win: only these three follow the server.
  LocalProduct kept = local;
  kept.isActive = pulled.isActive;
  kept.remoteId = std::move(pulled.remoteId);
  kept.updatedAt = pulled.updatedAt;
  return kept;
}

LocalProduct mergePulledProduct(LocalProduct pulled, const LocalProduct* local) {
  if (!local) return pulled;
  if (hasUnsentProductChanges(*local)) return keepLocalProduct(std::move(pulled), *local);
  // Only the id is forced to the local one; quantity and sync status stay those of the pulled row.
  pulled.id = local->id;
  if (!pulled.globalProductId) pulled.globalProductId = local->globalProductId;
  if (!pulled.expiryDate) pulled.expiryDate = local->expiryDate;
  return pulled;
}

void addUnsentStock(LocalProduct& row, const std::map<std::string, std::int64_t>& unsentDeltas) {
  if (hasUnsentProductChanges(row)) return;
  const auto delta = unsentDeltas.find(row.id);
  if (delta == unsentDeltas.end() || delta->second == 0) return;
  // A server count of 3 with unsent movements of -5 gives 0, not -2; with +2 it gives 5.
  row.quantity = std::max<std::int64_t>(0, row.quantity + delta->second);
}

}  // namespace qiro
