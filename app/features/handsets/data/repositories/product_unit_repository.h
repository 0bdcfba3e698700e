#pragma once
// ProductUnitRepository: the one writer of handset units. Intake, sale,
// refund restore and write-off each run as one database transaction: the
// unit row and its queue entry ("product_unit_" + unit id, operation
// "update", payload {storeId}), the unit's passport (through the passport
// repository) and the stock movement are all written, or none is. The sync
// worker is asked to run after the commit, never before it and never after
// an operation that wrote nothing.
//
// Expected refusals of `intake` come back as the result's error, before
// anything is written:
//   InvalidInput  the IMEI holds a letter or is not 15 digits (a wrong check
//                 digit is accepted: callers warn about it)
//   Permanent     the IMEI's passport is blocked (reported stolen or barred)
//   Conflict      another in-stock unit of the store carries the IMEI
// Database errors are thrown to the caller.
//
// `commitSwap` records a quoted swap as one transaction: the incoming phone
// filed under the store's active product of its model's name (any case,
// surrounding blanks ignored; "Trade-in" for a blank model), created on first
// use with the outgoing product's category; the incoming unit taken in; the
// outgoing unit "swapped_out" with its -1 movement "swapout_" + unit id; the
// `swap_transactions` row; both passports; the queue entries. Its refusals
// come back before anything is written:
//   Permanent     the quote carries block reasons, or the incoming IMEI's
//                 passport, as read at commit time, is blocked
//   NotFound      the outgoing unit is gone or no longer in stock
//   InvalidInput  a given incoming IMEI holds a letter or is not 15 digits
//   Conflict      an in-stock unit of the store already carries that IMEI
// The sync worker is asked to run once, after the commit.
#include "core/utils/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "core/storage/database/watch.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "features/handsets/domain/advisory/stock_availability.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/handsets/domain/pricing/valuation.h"
#include "features/handsets/domain/pricing/valuation_engine.h"
#include "features/handsets/domain/swaps/swap_engine.h"

namespace qiro {

class AppDatabase;
class DevicePassportRepository;
struct CategoryTemplate;

// A category id -> its template, or null (no id, or no such template).
using CategoryTemplateLookup = std::function<const CategoryTemplate*(const std::string& categoryId)>;

struct AvailabilityQuery {
  std::map<std::string, std::string> categoryIds;  // product id -> category id
  bool french = false;
  std::map<std::string, std::string> names;  // product id -> name
  std::string query;                         // the search text as typed
  std::string storeId;
  CategoryTemplateLookup templateFor;
};

struct UnitIntake {
  UnitAcquisition acquiredFrom = UnitAcquisition::NewStock;
  Json attributes = Json::object();
  std::int64_t costPrice = 0;
  std::optional<std::string> imei;  // empty counts as absent; stored as its digits
  std::string productId;
  std::int64_t sellingPrice = 0;
  std::string storeId;
  std::string storeName;
  std::optional<std::string> id;            // a new UUID when absent
  std::optional<std::string> variantLabel;  // built from `__varies` when absent
  std::optional<std::string> model;
  std::optional<std::string> note;
  std::optional<TimePoint> now;  // the clock's time when absent
  std::optional<std::string> externalReceiptNote;
  bool warrantyFromNetwork = true;
  bool deferSync = false;  // the caller asks for the sync itself
  // The unit is one of the product's stock already counted: no movement.
  bool alreadyCounted = false;
};

// A unit past the stale threshold with the price it should drop to.
struct StaleUnit {
  StaleStockAdvice advice;
  ProductUnit unit;

  bool operator==(const StaleUnit&) const = default;
};

struct UnitSale {
  std::string unitId;
  std::string saleId;
  std::string storeId;
  std::string storeName;  // may be empty
  std::optional<std::string> customerName;
};

struct SwapCommit {
  std::string storeId;
  std::string storeName;
  SwapQuote quote;
  std::string outgoingUnitId;
  std::string outgoingProductId;  // gives a newly made incoming product its category
  std::optional<std::string> incomingImei;
  std::optional<std::string> incomingModel;
  Json incomingAttributes = Json::object();
  std::int64_t resalePrice = 0;  // below 1: the incoming value
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  std::optional<std::string> customerCniNumber;
  std::optional<std::string> customerCniHolder;
  std::optional<std::string> manualCheckNote;
  std::optional<std::string> note;
};

class ProductUnitRepository {
 public:
  // `requestSync` asks the sync worker for a pass without waiting for it.
  ProductUnitRepository(AppDatabase& db, DevicePassportRepository& passports, std::function<void()> requestSync);

  // Takes a unit in: the row (in stock), its passport when it has an IMEI,
  // and the movement "intake_" + unit id (+1, once per unit id, so taking
  // the same id in again changes the count once).
  Task<Result<ProductUnit>> intake(UnitIntake intake);
  // Writes the unit's row and its queue entry (its own store).
  Task<> save(ProductUnit unit);
  // Marks the unit sold under the sale, whatever its status, and records the
  // sale on its passport. A unit id without a row writes nothing.
  Task<> recordSale(UnitSale sale);
  // The writes of `recordSale` without the sync request, for a caller that
  // runs them inside its own transaction and asks for the sync after its
  // commit. False when the unit does not exist (nothing written).
  Task<bool> markSold(UnitSale sale);
  // Puts every unit sold under the sale back in stock (sale link cleared,
  // passport back "in_stock" at `at`); returns how many. No movement: the
  // refund books its own.
  Task<int> restoreSoldUnits(TimePoint at, std::string saleId, std::string storeId, std::string storeName);
  // The writes of `restoreSoldUnits` without the sync request, for a caller
  // that runs them inside its own transaction and calls `requestSync` after
  // its commit. The ids of the units put back.
  Task<std::vector<std::string>> putSoldUnitsBack(TimePoint at, std::string saleId, std::string storeId,
                                                  std::string storeName);
  // Asks for a sync pass without waiting for it.
  void requestSync();
  // Marks the unit written off (sale link kept); an in-stock unit also loses
  // one from the count (movement "writeoff_" + unit id, the reason as its
  // note) and its passport, when it has one, goes "written_off" with an event
  // of that type (the reason as its note, the store named as the passport's
  // events at that store last named it). False when the unit does not exist,
  // so nothing was written.
  Task<bool> writeOffUnit(std::string storeId, std::string unitId, std::optional<std::string> reason = {});

  Task<Result<SwapResult>> commitSwap(SwapCommit swap);

  Task<std::optional<ProductUnit>> byId(std::string unitId);
  // By variant label (unlabelled first), then selling price.
  Task<std::vector<ProductUnit>> forProduct(std::string productId, bool availableOnly = false);
  // The product's in-stock units grouped by variant (groups sorted by
  // label), delivered now and again after every unit write made here.
  Watch<std::vector<ProductVariantGroup>> watchInStockGroups(std::string productId);
  // The store's in-stock units, newest first, at most 300.
  Task<std::vector<ProductUnit>> availableForStore(std::string storeId);
  // Product id -> number of the store's in-stock units (no cap).
  Task<std::map<std::string, std::int64_t>> availableCounts(std::string storeId);
  // The store's in-stock units (the 300 newest, as `availableForStore`)
  // whose stale advice at `thresholdDays` is a real cut, most days in stock
  // first.
  Task<std::vector<StaleUnit>> staleStockForStore(std::string storeId, int thresholdDays);
  // The models in stock (the 300 newest units, as `availableForStore`) by
  // product, sorted by name; with a search text (trimmed, any case), only the
  // products whose name, unit variant labels or IMEIs hold it.
  Task<std::vector<ModelAvailability>> storeAvailability(AvailabilityQuery query);
  // Whether any unit of any store and status carries exactly these digits.
  Task<bool> imeiKnown(std::string imeiDigits);
  // Whether a unit of this store, of any status, carries exactly these digits.
  Task<bool> imeiKnownInStore(std::string storeId, std::string imeiDigits);

 private:
  Task<> writeUnit(const ProductUnit& unit, const std::string& queueStoreId);
  Task<> queueUnit(const std::string& unitId, const std::string& storeId);
  void afterCommit();
  // The unit's warranty term: its own "warranty_months" value, else its
  // product category's usual term, else 0.
  Task<std::int64_t> warrantyMonthsFor(const ProductUnit& unit);
  // The store's active product named `name` (any case), else a new one.
  Task<std::string> resolveIncomingProduct(const SwapCommit& swap, const std::string& name, std::int64_t price,
                                           TimePoint now);

  AppDatabase& db_;
  DevicePassportRepository& passports_;
  std::function<void()> requestSync_;
  ValuationEngine engine_;
};

}  // namespace qiro
