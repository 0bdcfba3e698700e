#include "core/storage/database/stores/customer_store.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

namespace table = db::table;
using sync::RowSyncStatus;

// What the open credits of one sale still ask of each customer.
constexpr auto kOwedForSale =
    QIRO_SQL("SELECT store_id, customer_id, SUM(MAX(remaining_balance, 0)) AS owed FROM ", table::kCreditTransactions,
             " WHERE sale_id = ? AND status != 'settled' GROUP BY store_id, customer_id");

constexpr auto kSettleCreditsOfSale =
    QIRO_SQL("UPDATE ", table::kCreditTransactions,
             " SET remaining_balance = 0,     status = 'settled',     settled_at = COALESCE(settled_at, ?),     "
             "updated_at = ?,     sync_status = CASE WHEN sync_status = ",
             sync::sql(RowSyncStatus::Synced), " THEN ", sync::sql(RowSyncStatus::PendingUpdate),
             " ELSE sync_status END WHERE sale_id = ? AND status != 'settled'");

constexpr auto kLowerCustomerDebt =
    QIRO_SQL("UPDATE ", table::kCustomers,
             " SET total_debt = MAX(total_debt - ?, 0), updated_at = ? WHERE id = ? AND store_id = ?");

// Server id -> local id, in the order the server ids were first met; a later
// customer with the same server id takes the entry over.
class ServerIdLinks {
 public:
  void put(std::string serverId, const std::string& localId) {
    if (auto it = index_.find(serverId); it != index_.end()) {
      links_[it->second].second = localId;
      return;
    }
    index_.emplace(serverId, links_.size());
    links_.emplace_back(std::move(serverId), localId);
  }
  bool empty() const { return links_.empty(); }
  const std::vector<std::pair<std::string, std::string>>& inOrder() const { return links_; }

 private:
  std::vector<std::pair<std::string, std::string>> links_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

CustomerStore::CustomerStore(AppDatabase& db) : db_(db) {}

Task<int> CustomerStore::relinkCreditsToLocalCustomers(std::string storeId) {
  const auto& customers = AppDatabase::customersTable;
  const auto& credits = AppDatabase::creditTransactionsTable;

  SelectSpec ofStore{.where = customers.storeId.equals(storeId)};
  const auto rows = co_await db_.select(customers, std::move(ofStore));
  ServerIdLinks links;
  for (const auto& customer : rows) {
    if (!customer.remoteId) continue;
    std::string serverId = text::trimmed(*customer.remoteId);
    // A customer that a pull created under its server id needs no relinking.
    if (serverId.empty() || serverId == customer.id) continue;
    links.put(std::move(serverId), customer.id);
  }
  if (links.empty()) co_return 0;

  int changed = 0;
  co_await db_.transaction([&]() -> Task<> {
    for (const auto& [serverId, localId] : links.inOrder()) {
      // Only the reference moves: the credits keep their updated_at and
      // sync_status, since nothing of this goes to the server.
      const CreditTransactionsTableCompanion relinked{.customerId = localId};
      std::optional<Expr> where = credits.storeId.equals(storeId) && credits.customerId.equals(serverId);
      changed += co_await db_.update(relinked, std::move(where));
    }
  });
  co_return changed;
}

Task<int> CustomerStore::reverseCreditsForSale(std::string saleId) {
  const std::int64_t now = clock().nowSeconds();
  int settled = 0;
  co_await db_.transaction([&]() -> Task<> {
    const SqlArgs ofSale{saleId};
    const auto owed = co_await db_.customSelect(kOwedForSale.str(), ofSale);

    const SqlArgs settleArgs{now, now, saleId};
    TableSet creditTable{std::string(table::kCreditTransactions)};
    settled = co_await db_.customUpdate(kSettleCreditsOfSale.str(), settleArgs, std::move(creditTable));

    // The refunded sale's balances are no longer owed, so they leave the
    // customers' running debt too, as a payment of them would.
    for (const auto& row : owed) {
      const std::int64_t amount = row.readOptionalInt("owed").value_or(0);
      if (amount <= 0) continue;
      const SqlArgs debtArgs{amount, now, row.readText("customer_id"), row.readText("store_id")};
      TableSet customerTable{std::string(table::kCustomers)};
      co_await db_.customUpdate(kLowerCustomerDebt.str(), debtArgs, std::move(customerTable));
    }
  });
  co_return settled;
}

}  // namespace qiro
