/*
 * Derives a job's sums, discounted total and balance from its lines, and reads typed whole
 * amounts.
 */
#include "features/services/domain/job_model.h"

#include <algorithm>

#include "core/utils/text.h"

namespace qiro::services {

money::Sum JobModel::itemsSum() const {
  money::Sum sum;
  for (const JobItemModel& item : items) sum += item.totalPrice;
  return sum;
}

std::int64_t JobModel::itemsTotal() const { return itemsSum().total().amount; }

money::Total JobModel::shownItemsTotal() const { return itemsSum().total(); }

money::Total JobModel::shownTotal() const {
  const money::Total items = shownItemsTotal();
  // Past the bound the amount is no longer the real sum, so no discount is taken from it and the
  // marked total is passed on.
  if (items.exceeded) return items;
  return money::Total{total(), false};
}

std::int64_t JobModel::total() const {
  const std::int64_t items = itemsTotal();
  if (items <= 0) return 0;
  // The early return above keeps the upper limit above 0, as std::clamp requires low not above
  // high. Items 1000: discount 300 gives 700, 1500 gives 0, -200 gives 1000.
  return std::clamp<std::int64_t>(items - discountAmount, 0, items);
}

std::int64_t JobModel::balance() const {
  const std::int64_t due = total();
  return std::clamp<std::int64_t>(due - amountPaid, 0, due);
}

std::string JobModel::displayTitle() const {
  std::string title = text::trimmed(label.value_or(""));
  if (!title.empty()) return title;
  title = text::trimmed(customerName.value_or(""));
  if (!title.empty()) return title;
  return "Job";
}

std::optional<std::int64_t> readWholeAmount(std::string_view typed) {
  const std::string_view digits = text::trimmedView(typed);
  // Fifteen digits at most, leading zeros counted, keep the value far below the 64-bit limit.
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace qiro::services
