#pragma once
// Turning a store's cart into a recorded sale. The cart book runs it, not the
// screen, so a checkout that has started commits even when the point of sale
// is closed while it is written.
//
// One database transaction holds the whole sale: the sale row and its lines,
// its queue entry ("sync_" + sale id), one "sale" stock movement per
// stock-tracked product and every handset unit marked sold. Either all of it
// is stored or none of it is. The recorded discount is what the sale really
// gave, subtotal less grand total (a discount larger than the subtotal is
// recorded as the subtotal), and the part confirmed below the price floor
// never exceeds it.
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/stores/sales_store.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/pos/domain/cart.h"

namespace qiro {
class AppDatabase;
class SecureStorageService;
}  // namespace qiro

namespace qiro::pos {

// What the screen knows beside the cart.
struct CheckoutRequest {
  std::string storeId;
  std::string storeName;  // "" when the store state has none
  std::string methodId;   // a payment method's wire id
  std::optional<std::string> note;  // as typed; only with "other"
  // Cost prices of the loaded products, for lines without a unit cost.
  std::map<std::string, std::int64_t> productCosts;
};

// What the sale-completed screen is opened with.
struct CompletedSale {
  std::string saleId;
  std::int64_t totalAmount = 0;
  std::int64_t subtotal = 0;
  std::int64_t discountAmount = 0;
  std::int64_t itemCount = 0;
  DateTime recordedAt;
  std::optional<std::string> customerName;

  bool operator==(const CompletedSale&) const = default;
};

// The rows of one checkout, built from a cart without touching anything.
struct CheckoutPlan {
  SaleCheckout write;
  std::vector<UnitSale> unitSales;  // one per handset line, in cart order
  CompletedSale completed;
};

CheckoutPlan planCheckout(const Cart& cart, const CheckoutRequest& request, const std::string& saleId,
                          const std::optional<std::string>& salespersonId, TimePoint recordedAt);

// The `id` text of the signed-in user's stored JSON; nullopt when it is
// missing, not an object, or has no text id (or an empty one).
std::optional<std::string> salespersonIdOf(const std::optional<std::string>& userData);

// What a checkout writes through.
struct CheckoutServices {
  AppDatabase* db = nullptr;
  ProductUnitRepository* units = nullptr;
  SecureStorageService* secure = nullptr;  // none: no salesperson
  std::function<void()> requestSync;       // asked after the commit, not awaited
  std::function<std::string()> newSaleId;  // a new UUID v4 when empty
};

// The extras of the sale-completed route: saleId, totalAmount, subtotal, discountAmount, itemCount, timestamp (local
// ISO-8601 without zone) and customerName only when there is one.
QVariantMap saleCompletedExtras(const CompletedSale& sale);

}  // namespace qiro::pos
