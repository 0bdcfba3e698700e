#pragma once
// The device's rows the analytics figures are computed from, read with a
// few grouped queries per span rather than one query per sale: the store's
// sales of the span (mirrored rows merged), the lines of those sales with
// their active product's cost, and the expenses and refunds of the span.
// The reads run on the database's reader thread and what is made of them on
// the thread pool; only the results come back to the UI thread.
#include <string>
#include <vector>

#include "core/utils/task_fwd.h"
#include "features/reports/domain/local_reports.h"

namespace qiro {

class AppDatabase;

namespace reports {

// One payment method's share of a period, as the money card lists it.
struct MethodTotal {
  std::string method;  // the stored text; "cash" when none is stored
  std::int64_t total = 0;
  std::int64_t count = 0;
  // The sales' sum left the money bound: `total` is the bound on that side,
  // to be shown as exceeded, never as the exact sum.
  bool exceeded = false;
  bool operator==(const MethodTotal&) const = default;
};

class ReportLocalSource {
 public:
  explicit ReportLocalSource(AppDatabase& database);

  // Everything recorded in [span.start, span.end).
  Task<LocalRows> rows(std::string storeId, Window span);

  // The counted sales of [start, end) summed per stored payment-method text
  // (no text and "cash" are two groups), largest sum first, equal sums in
  // the order first met (newest sale first).
  Task<std::vector<MethodTotal>> moneyByMethod(std::string storeId, Window span);

  // The current store's currency code (XAF until told). Counted sales are in
  // it: the sales of invoices settled in another currency are left out.
  void setStoreCurrency(std::string code) { currency_ = std::move(code); }

 private:
  AppDatabase& db_;
  std::string currency_ = "XAF";
};

}  // namespace reports
}  // namespace qiro
