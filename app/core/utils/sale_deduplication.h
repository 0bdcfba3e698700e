#pragma once
// One row per real sale before any metric is summed. The local sales table
// can hold a sale twice: a pulled server row beside the row the device
// recorded, a row whose server id was mapped onto another local row, or an
// unsynced copy under the older "sale_" id form.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/row_values.h"

namespace qiro {

// What the de-duplication reads of a sale row.
struct SaleMetricsView {
  std::string id;
  std::optional<std::string> salespersonId;
  std::int64_t subtotal = 0;
  std::int64_t discountAmount = 0;
  std::int64_t grandTotal = 0;
  std::optional<std::string> remoteId;
  std::string syncStatus;
  DateTime recordedAt;
};

// A row without a key (no server id, not synced) under the older "sale_" id
// form is a copy of a kept row with a key recorded less than this long
// before or after it, with the same salesperson and amounts. Whether a row is
// kept therefore depends only on the rows sharing its key (the trimmed server
// id, else for a synced row the trimmed id) and on the keyed rows this close.
inline constexpr std::int64_t kMirrorReachSeconds = 31;

// The positions in `sales` of the rows to keep, newest `recordedAt` first.
// Fewer than two sales are kept as they are, in their order.
std::vector<std::size_t> dedupeSaleIndices(const std::vector<SaleMetricsView>& sales);


// The view of any sale row with the members id, salespersonId, subtotal,
// discountAmount, grandTotal, remoteId, syncStatus and recordedAt (a
// DateTime, a TimePoint or Unix seconds).
template <class Sale>
SaleMetricsView saleMetricsViewOf(const Sale& s) {
  return SaleMetricsView{
      .id = std::string(s.id),
      .salespersonId = row::optionalText(s.salespersonId),
      .subtotal = std::int64_t(s.subtotal),
      .discountAmount = std::int64_t(s.discountAmount),
      .grandTotal = std::int64_t(s.grandTotal),
      .remoteId = row::optionalText(s.remoteId),
      .syncStatus = std::string(s.syncStatus),
      .recordedAt = row::dateTime(s.recordedAt),
  };
}

// A new list with one row per real sale, newest first; `sales` is unchanged.
template <class Sale>
std::vector<Sale> dedupeSalesForMetrics(const std::vector<Sale>& sales) {
  std::vector<SaleMetricsView> views;
  views.reserve(sales.size());
  for (const Sale& s : sales) views.push_back(saleMetricsViewOf(s));
  std::vector<Sale> kept;
  for (std::size_t i : dedupeSaleIndices(views)) kept.push_back(sales[i]);
  return kept;
}

}  // namespace qiro
