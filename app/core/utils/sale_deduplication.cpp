#include "core/utils/sale_deduplication.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/utils/text.h"

namespace qiro {
namespace {

// The trimmed server id; else, for a synced row, the trimmed local id. A
// view into the row.
std::optional<std::string_view> canonicalKey(const SaleMetricsView& s) {
  if (s.remoteId) {
    const std::string_view remote = text::trimmedView(*s.remoteId);
    if (!remote.empty()) return remote;
  }
  if (s.syncStatus == "synced") {
    const std::string_view id = text::trimmedView(s.id);
    if (!id.empty()) return id;
  }
  return std::nullopt;
}

bool isRemapped(const SaleMetricsView& s, std::string_view key) {
  return s.remoteId && text::trimmedView(*s.remoteId) == key && s.id != key;
}

bool isPending(const SaleMetricsView& s) { return s.syncStatus.starts_with("pending"); }

// Whether the candidate replaces the holder of the key.
bool preferCandidate(const SaleMetricsView& candidate, const SaleMetricsView& holder, std::string_view key) {
  const bool candidateRemapped = isRemapped(candidate, key);
  if (candidateRemapped != isRemapped(holder, key)) return candidateRemapped;
  const bool candidatePending = isPending(candidate);
  if (candidatePending != isPending(holder)) return !candidatePending;
  return candidate.recordedAt.isAfter(holder.recordedAt);
}

// The kept rows with a key, grouped by what a legacy copy must share with
// them (salesperson and the three amounts), each group's times sorted: a
// legacy row is then checked by one look-up and a binary search, not by a
// pass over every kept row.
class MirrorIndex {
 public:
  MirrorIndex(const std::vector<SaleMetricsView>& sales, const std::vector<std::size_t>& kept) {
    for (std::size_t k : kept) {
      const SaleMetricsView& s = sales[k];
      if (canonicalKey(s)) times_[signatureOf(s)].push_back(s.recordedAt.microsSinceEpoch());
    }
    for (auto& [signature, times] : times_) std::sort(times.begin(), times.end());
  }

  bool looksLikeLegacyMirror(const SaleMetricsView& sale) const {
    if (sale.remoteId || sale.syncStatus == "synced" || !sale.id.starts_with("sale_")) return false;
    const auto group = times_.find(signatureOf(sale));
    if (group == times_.end()) return false;
    // Whole seconds, truncated toward zero: 30.9 s still matches, 31 s not.
    constexpr std::int64_t kLimit = kMirrorReachSeconds * 1'000'000;
    const std::int64_t at = sale.recordedAt.microsSinceEpoch();
    const auto& times = group->second;
    const auto first = std::upper_bound(times.begin(), times.end(), at - kLimit);
    return first != times.end() && *first < at + kLimit;
  }

 private:
  struct Signature {
    std::string_view salesperson;
    std::int64_t grandTotal = 0;
    std::int64_t subtotal = 0;
    std::int64_t discountAmount = 0;
    bool operator==(const Signature&) const = default;
  };
  struct SignatureHash {
    std::size_t operator()(const Signature& s) const {
      std::size_t h = std::hash<std::string_view>{}(s.salesperson);
      for (const std::int64_t v : {s.grandTotal, s.subtotal, s.discountAmount}) {
        h ^= std::hash<std::int64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      }
      return h;
    }
  };
  static Signature signatureOf(const SaleMetricsView& s) {
    return {s.salespersonId ? std::string_view(*s.salespersonId) : std::string_view(), s.grandTotal, s.subtotal,
            s.discountAmount};
  }

  std::unordered_map<Signature, std::vector<std::int64_t>, SignatureHash> times_;
};

}  // namespace

std::vector<std::size_t> dedupeSaleIndices(const std::vector<SaleMetricsView>& sales) {
  std::vector<std::size_t> kept;
  if (sales.size() < 2) {
    for (std::size_t i = 0; i < sales.size(); ++i) kept.push_back(i);
    return kept;
  }

  // Key (a view into `sales`) -> position in `kept`, by open addressing over
  // at least twice as many places as sales: no allocation per key. A place
  // holds the position plus one, 0 while free.
  const std::size_t places = std::bit_ceil(sales.size() * 2);
  std::vector<std::size_t> placeOf(places, 0);
  std::vector<std::string_view> keyOfSlot;
  keyOfSlot.reserve(sales.size());
  kept.reserve(sales.size());
  const std::hash<std::string_view> hash;
  std::vector<std::size_t> unkeyed;
  for (std::size_t i = 0; i < sales.size(); ++i) {
    const std::optional<std::string_view> key = canonicalKey(sales[i]);
    if (!key) {
      unkeyed.push_back(i);
      continue;
    }
    std::size_t at = hash(*key) & (places - 1);
    while (placeOf[at] != 0 && keyOfSlot[placeOf[at] - 1] != *key) at = (at + 1) & (places - 1);
    if (placeOf[at] == 0) {
      placeOf[at] = kept.size() + 1;
      keyOfSlot.push_back(*key);
      kept.push_back(i);
    } else if (const std::size_t slot = placeOf[at] - 1; preferCandidate(sales[i], sales[kept[slot]], *key)) {
      kept[slot] = i;  // the key keeps its first position
    }
  }
  if (!unkeyed.empty()) {
    const MirrorIndex mirrors(sales, kept);
    for (std::size_t i : unkeyed) {
      if (!mirrors.looksLikeLegacyMirror(sales[i])) kept.push_back(i);
    }
  }
  // Rows read newest first are mostly in order already.
  const auto newer = [&](std::size_t a, std::size_t b) { return sales[a].recordedAt.isAfter(sales[b].recordedAt); };
  if (!std::is_sorted(kept.begin(), kept.end(), newer)) std::stable_sort(kept.begin(), kept.end(), newer);
  return kept;
}

}  // namespace qiro
