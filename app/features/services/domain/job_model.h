#pragma once
// A repair or service job as the screens see it: its lines, its payments and
// the amounts derived from them, plus one choice of the add-item picker.
// Amounts are whole currency units.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/clock.h"
#include "core/utils/money_bound.h"

namespace qiro::services {

namespace job_status {
inline constexpr std::string_view open = "open";
inline constexpr std::string_view inProgress = "in_progress";
inline constexpr std::string_view ready = "ready";
inline constexpr std::string_view completed = "completed";
inline constexpr std::string_view cancelled = "cancelled";
}  // namespace job_status

struct JobItemModel {
  std::string id;
  std::string jobId;
  std::string itemType = "service";  // "service" or "product"
  std::optional<std::string> storeServiceId;
  std::optional<std::string> productId;
  std::string itemName;
  std::int64_t quantity = 1;
  std::int64_t unitPrice = 0;
  std::int64_t totalPrice = 0;
  std::optional<std::string> performedBy;

  bool isService() const { return itemType == "service"; }
  bool operator==(const JobItemModel&) const = default;
};

struct JobPaymentModel {
  std::int64_t amount = 0;
  std::string method = "cash";
  TimePoint paidAt;
  bool operator==(const JobPaymentModel&) const = default;
};

struct JobModel {
  std::string id;
  std::string storeId;
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  std::optional<std::string> label;
  std::string status = "open";
  std::int64_t discountAmount = 0;
  std::optional<std::string> discountType;
  std::int64_t amountPaid = 0;
  std::vector<JobItemModel> items;
  std::vector<JobPaymentModel> payments;

  // The lines' totals summed under the money bound.
  money::Sum itemsSum() const;
  // The sum of the lines' totals; the bound when they pass it (itemsSum says
  // so: a job past it is never checked out).
  std::int64_t itemsTotal() const;
  // itemsTotal less the discount, kept between 0 and itemsTotal; 0 when the
  // lines add up to less than 0.
  std::int64_t total() const;
  // The sums as shown: marked as exceeded when the lines pass the bound.
  money::Total shownItemsTotal() const;
  money::Total shownTotal() const;
  // total less what was paid, kept between 0 and total.
  std::int64_t balance() const;
  bool isClosed() const { return status == job_status::completed || status == job_status::cancelled; }
  // The label trimmed, else the customer name trimmed, else "Job".
  std::string displayTitle() const;

  bool operator==(const JobModel&) const = default;
};

struct JobCatalogOption {
  std::string kind;  // "service" or "product"
  std::string id;
  std::string name;
  std::int64_t price = 0;
  std::optional<std::int64_t> stock;  // products only
  bool isService() const { return kind == "service"; }
  bool operator==(const JobCatalogOption&) const = default;
};

// A typed whole amount: the trimmed text when it is digits only (at most 15
// of them), else nullopt. Signs, separators and decimals do not read.
std::optional<std::int64_t> readWholeAmount(std::string_view typed);

}  // namespace qiro::services
