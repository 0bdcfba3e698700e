/*
 * Turns a cart into the rows of a sale and stores them in one transaction. CartBook::checkout
 * freezes the cart, looks up the salesperson, lets planCheckout work out the rows in memory, then
 * writes them; only after the commit is the cart reset and a sync pass asked for. planCheckout
 * receives the sale id and the time from its caller, so the sale, its lines, the unit sales, the
 * queue payload and the completed summary agree on them.
 */
#include "features/pos/data/sale_checkout.h"

#include <QUuid>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/pos/data/cart_book.h"

namespace qiro::pos {

namespace sale_checkout_detail {

// The sale line's own key: the unit of a handset line, the service of a
// service line ("" when it has none), else the product.
std::string lineKey(const CartLine& line) {
  // The unit comes first, so two handsets of the same product in one sale get different keys.
  if (line.unitId) return *line.unitId;
  if (line.itemType == CartItemType::Service) return line.storeServiceId.value_or("");
  return line.productId;
}

// A line's own unit cost wins over the product's: 700 on the line and 650 in the map gives 700.
// Services cost 0, and so does a product with no known cost.
std::int64_t lineCost(const CartLine& line, const std::map<std::string, std::int64_t>& costs) {
  if (line.itemType == CartItemType::Service) return 0;
  if (line.unitCostPrice) return *line.unitCostPrice;
  const auto it = costs.find(line.productId);
  return it == costs.end() ? 0 : it->second;
}

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

}  // namespace sale_checkout_detail

namespace scd = sale_checkout_detail;

// Unreadable user data gives no salesperson instead of an exception, so it cannot stop a sale.
std::optional<std::string> salespersonIdOf(const std::optional<std::string>& userData) {
  if (!userData) return std::nullopt;
  try {
    const std::optional<Json> parsed = json::tryParse(*userData);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto it = parsed->find("id");
    if (it == parsed->end() || !it->is_string()) return std::nullopt;
    auto id = it->get<std::string>();
    if (id.empty()) return std::nullopt;
    return id;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

CheckoutPlan planCheckout(const Cart& cart, const CheckoutRequest& request, const std::string& saleId,
                          const std::optional<std::string>& salespersonId, TimePoint recordedAt) {
  const std::int64_t subtotal = cart.subtotal();
  const std::int64_t grandTotal = cart.grandTotal();
  // What the sale really gave: never more than the subtotal.
  const std::int64_t discount = subtotal - grandTotal;
  // With a subtotal of 5000 and a grand total of 4200 the discount is 800, and a below-floor
  // amount of 1000 is cut to 800. std::clamp needs its upper bound to be at least 0, so the grand
  // total must not exceed the subtotal.
  const std::int64_t belowMin = std::clamp<std::int64_t>(cart.belowMinAmount, 0, discount);
  const bool isOther = request.methodId == "other";
  // A note left over from another payment method is dropped from both the row and the payload.
  const std::optional<std::string> note = isOther ? request.note : std::nullopt;

  CheckoutPlan plan;
  LocalSalesCompanion& sale = plan.write.sale;
  sale.id = saleId;
  sale.storeId = request.storeId;
  sale.salespersonId = salespersonId;
  sale.subtotal = subtotal;
  sale.discountAmount = discount;
  sale.discountType = std::string(toText(cart.discountType));
  sale.grandTotal = grandTotal;
  sale.customerName = cart.customerName;
  sale.paymentMethod = request.methodId;
  sale.paymentNote = note;
  sale.belowMinAmount = belowMin;
  sale.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
  sale.recordedAt = recordedAt;

  std::int64_t itemCount = 0;
  for (const CartLine& line : cart.lines) {
    LocalSaleItemsCompanion item;
    // Sale "s1" and product "p1" give "s1_p1". The id is unique only while no two lines of the
    // cart share a key.
    item.id = saleId + "_" + scd::lineKey(line);
    item.saleId = saleId;
    // A service line has an empty product id and is identified by storeServiceId instead.
    item.productId = line.itemType == CartItemType::Service ? std::string() : line.productId;
    item.productName = line.name;
    item.quantity = line.quantity;
    item.unitPrice = line.unitPrice;
    item.costPrice = scd::lineCost(line, request.productCosts);
    item.totalPrice = line.lineTotal();
    item.storeServiceId = line.itemType == CartItemType::Service ? line.storeServiceId : std::nullopt;
    item.itemType = std::string(toText(line.itemType));
    plan.write.lines.push_back(std::move(item));
    itemCount += line.quantity;

    if (line.itemType != CartItemType::Service && line.tracksStock) {
      // Lines of one product are added up: quantities 2 and 1 of "p1" become a single entry of 3.
      // Services and products without tracked stock add nothing.
      auto& quantities = plan.write.stockQuantities;
      auto it = std::find_if(quantities.begin(), quantities.end(),
                             [&](const auto& e) { return e.first == line.productId; });
      if (it == quantities.end()) {
        quantities.emplace_back(line.productId, line.quantity);
      } else {
        it->second += line.quantity;
      }
    }
    if (line.unitId) {
      plan.unitSales.push_back(UnitSale{.unitId = *line.unitId,
                                        .saleId = saleId,
                                        .storeId = request.storeId,
                                        .storeName = request.storeName,
                                        .customerName = cart.customerName});
    }
  }

  // The payload differs from the sale row in two places: a missing salesperson is "" rather than
  // empty, and the note is trimmed and left out when blank, while the row keeps it as typed.
  Json payload = Json::object();
  payload["storeId"] = request.storeId;
  payload["salespersonId"] = salespersonId.value_or("");
  payload["discountAmount"] = discount;
  payload["discountType"] = std::string(toText(cart.discountType));
  payload["belowMinAmount"] = belowMin;
  payload["paymentMethod"] = request.methodId;
  if (note) {
    const auto trimmed = text::trimmed(*note);
    if (!trimmed.empty()) payload["paymentNote"] = trimmed;
  }
  if (cart.customerName) payload["customerName"] = *cart.customerName;
  plan.write.queuePayload = std::move(payload);
  plan.write.queuedAt = recordedAt;

  // itemCount adds up quantities, not lines: lines of 2 and 3 count as 5.
  plan.completed = CompletedSale{.saleId = saleId,
                                 .totalAmount = grandTotal,
                                 .subtotal = subtotal,
                                 .discountAmount = discount,
                                 .itemCount = itemCount,
                                 .recordedAt = DateTime::fromTimePoint(recordedAt),
                                 .customerName = cart.customerName};
  return plan;
}

QVariantMap saleCompletedExtras(const CompletedSale& sale) {
  QVariantMap extras{{"saleId", QString::fromStdString(sale.saleId)},
                     {"totalAmount", QVariant::fromValue<qint64>(sale.totalAmount)},
                     {"subtotal", QVariant::fromValue<qint64>(sale.subtotal)},
                     {"discountAmount", QVariant::fromValue<qint64>(sale.discountAmount)},
                     {"itemCount", QVariant::fromValue<qint64>(sale.itemCount)},
                     {"timestamp", QString::fromStdString(sale.recordedAt.toLocal().toIso8601())}};
  if (sale.customerName) extras.insert("customerName", QString::fromStdString(*sale.customerName));
  return extras;
}

// ---- the cart book's checkout -------------------------------------------------------

Task<Result<CompletedSale>> CartBook::checkout(CheckoutRequest request, CheckoutServices services) {
  const std::string storeId = request.storeId;
  // No await stands between this test and the insert below, so a second call on the same thread
  // cannot slip in between them.
  if (checkingOut(storeId)) co_return fail(ErrorKind::InvalidInput, "a checkout of this store is running");
  const Cart* existing = find(storeId);
  if (!existing || existing->lines.empty()) co_return fail(ErrorKind::InvalidInput, "the cart is empty");
  if (!existing->amountsInBounds()) co_return fail(ErrorKind::InvalidInput, "an amount of the cart is out of bounds");
  checkingOut_.insert(storeId);
  // The destructor runs on each way out, whether by co_return or by exception, so the store does
  // not stay frozen. On success that is after the cart was reset. The book must outlive the
  // coroutine.
  struct Unfreeze {
    CartBook* book;
    std::string storeId;
    ~Unfreeze() { book->checkingOut_.erase(storeId); }
  } unfreeze{this, storeId};

  std::optional<std::string> salesperson;
  // A failed read of the secure storage does not stop the sale; it is recorded without a
  // salesperson.
  if (services.secure) {
    try {
      salesperson = salespersonIdOf(co_await services.secure->read(std::string(SecureStorageService::kUserData)));
    } catch (const std::exception&) {
      salesperson = std::nullopt;
    }
  }
  // Read once, so the sale row, the queue entry and the summary carry the same moment.
  const TimePoint recordedAt = clock().now();
  const std::string saleId = services.newSaleId ? services.newSaleId() : scd::newUuid();
  CheckoutPlan plan = planCheckout(cartFor(storeId), request, saleId, salesperson, recordedAt);

  // The database is required, while units, secure, requestSync and newSaleId may each be left
  // empty.
  AppDatabase& db = *services.db;
  ProductUnitRepository* units = services.units;
  try {
    // The captures by reference hold because this coroutine's frame stays alive while it awaits
    // the transaction. An exception from the sale or from a unit leads to the catch below, before
    // the cart is touched.
    co_await db.transaction([&]() -> Task<bool> {
      co_await db.sales().checkoutSale(plan.write);
      if (units) {
        for (const UnitSale& sold : plan.unitSales) co_await units->markSold(sold);
      }
      co_return true;
    });
  } catch (const std::exception& e) {
    logLine("Checkout", std::string("the sale was not stored: ") + e.what());
    co_return fail(ErrorKind::Permanent, e.what());
  }

  // Stored: the cart is emptied here, shown or not.
  Cart& cart = cartFor(storeId);
  // Saved first because the reset below would lose it.
  const bool collapsed = cart.collapsed;
  cart = Cart{};
  cart.collapsed = collapsed;
  // Asked for only now, since before the commit a sync pass might not find the new queue entry.
  if (services.requestSync) services.requestSync();
  co_return plan.completed;
}

}  // namespace qiro::pos
