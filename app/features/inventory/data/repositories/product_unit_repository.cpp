/*
 * Moves individually tracked units through intake, sale, return to stock and write-off, and
 * answers stock questions from the same rows. A change runs in one transaction that writes the
 * unit row and its upload entry, plus the device passport and a ledger movement where the step
 * needs them. The upload is asked for after that transaction, through afterCommit. Reads turn the
 * loaded rows into ProductUnit values and, for stale stock and availability, pass them to the
 * advisors.
 */
#include "features/inventory/data/repositories/product_unit_repository.h"

#include <QUuid>

#include <algorithm>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/stock_movement.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"
#include "features/inventory/data/repositories/device_passport_repository.h"
#include "features/inventory/domain/advisory/stock_advisor.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace product_unit_repository_detail {

constexpr std::string_view kWriteOffReason = "write_off";
constexpr std::string_view kIntakeReason = "intake";

std::string newUnitId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

std::vector<ProductUnit> unitsOf(const std::vector<QueryRow>& rows) {
  std::vector<ProductUnit> units;
  units.reserve(rows.size());
  for (const QueryRow& row : rows) units.push_back(ProductUnit::fromRow(row));
  return units;
}

// An IMEI stored as an empty string counts as none, so the passport calls are skipped for it just
// as for an absent one.
bool hasImei(const ProductUnit& unit) { return unit.imei && !unit.imei->empty(); }

}  // namespace product_unit_repository_detail

ProductUnitRepository::ProductUnitRepository(AppDatabase& db, DevicePassportRepository& passports,
                                             std::function<void()> requestSync)
    : db_(db), passports_(passports), requestSync_(std::move(requestSync)) {}

// Called once the transaction has finished, so that the upload finds the committed entries. An
// empty callback is allowed and means that nobody is asked.
void ProductUnitRepository::afterCommit() {
  if (requestSync_) requestSync_();
}

// The payload holds the store id alone; the unit's other fields are not copied into it. It opens
// no transaction, so callers run it inside the one that changes the unit, or the row and its entry
// could part ways.
Task<> ProductUnitRepository::queueUnit(const std::string& unitId, const std::string& storeId) {
  Json payload = Json::object();
  payload["storeId"] = storeId;
  co_await db_.sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update, std::move(payload));
}

Task<> ProductUnitRepository::writeUnit(const ProductUnit& unit, const std::string& queueStoreId) {
  co_await db_.handsets().upsertUnit(unit.toRow());
  co_await queueUnit(unit.id, queueStoreId);
}

// Writes the unit as given, without the IMEI checks, passport or ledger movement of intake. It
// does not call afterCommit, so the entry stays queued until a pass is asked for elsewhere.
Task<> ProductUnitRepository::save(ProductUnit unit) {
  co_await db_.transaction([&]() -> Task<> { co_await writeUnit(unit, unit.storeId); });
}

// Checks the IMEI's form first, then builds the unit, and only then opens the transaction that
// looks for conflicts and writes. A refusal comes back as a failed Result, with no upload asked
// for.
Task<Result<ProductUnit>> ProductUnitRepository::intake(UnitIntake in) {
  using namespace product_unit_repository_detail;
  // Read once, so that the unit, its passport and its movement carry the same time.
  const TimePoint now = in.now.value_or(clock().now());

  std::optional<std::string> imei;
  // A blank IMEI means a unit without one. Text such as "--" is not blank but has no digit, so it
  // is refused below.
  if (in.imei && !text::trimmedView(*in.imei).empty()) {
    const ImeiResult checked = Imei::check(*in.imei);
    // A wrong check digit alone does not stop the intake: 15 digits that fail it are kept, while
    // "12345" is refused for its length.
    if (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit) {
      co_return fail(ErrorKind::InvalidInput, "an IMEI is 15 digits");
    }
    imei = checked.imei;
  }

  const std::vector<std::string> varying = ProductUnit::variesIn(in.attributes);
  ProductUnit unit;
  unit.id = in.id.value_or(newUnitId());
  unit.productId = in.productId;
  unit.storeId = in.storeId;
  unit.imei = imei;
  unit.variantKey = ProductUnit::buildVariantKey(in.attributes, varying);
  // A label from the caller wins over the built one; the variant key is built from the attributes
  // either way.
  unit.variantLabel = in.variantLabel ? in.variantLabel : ProductUnit::buildVariantLabel(in.attributes, varying);
  unit.costPrice = in.costPrice;
  unit.sellingPrice = in.sellingPrice;
  unit.attributes = in.attributes.is_object() ? in.attributes : Json::object();
  unit.status = UnitStatus::InStock;
  unit.acquiredFrom = in.acquiredFrom;
  unit.note = in.note;
  unit.createdAt = now;
  unit.updatedAt = now;

  // The lambda captures locals by reference, which holds because the transaction is awaited here,
  // while this coroutine's frame is still alive.
  Result<ProductUnit> taken = co_await db_.transaction([&]() -> Task<Result<ProductUnit>> {
    // Both lookups come before the first write, so a refused intake has nothing to undo. They need
    // an IMEI, so a unit without one skips them.
    if (imei) {
      const std::optional<DevicePassport> passport = co_await passports_.byImei(*imei);
      if (passport && passport->status == PassportStatus::Blocked) {
        co_return fail(ErrorKind::Permanent, "the device is reported stolen or barred");
      }
      // The unit's own id is passed along so that taking in a unit under an id already stored does
      // not conflict with itself.
      const std::optional<std::string> holder =
          co_await db_.handsets().otherInStockUnitWithImei(unit.storeId, *imei, unit.id);
      if (holder) co_return fail(ErrorKind::Conflict, "another unit in stock carries this IMEI");
    }
    co_await writeUnit(unit, unit.storeId);
    if (imei) {
      PassportIntake opening{.imei = *imei,
                             .unit = unit,
                             .model = in.model,
                             .now = now,
                             .storeId = in.storeId,
                             .storeName = in.storeName,
                             .externalReceiptNote = in.externalReceiptNote,
                             .warrantyFromNetwork = in.warrantyFromNetwork};
      co_await passports_.openOnIntake(std::move(opening));
    }
    // The movement's id derives from the unit's: unit "u1" gives "intake_u1" with a delta of +1. A
    // second intake of the same unit therefore yields the same movement id, not a new one.
    NewStockMovement movement{.id = "intake_" + unit.id,
                              .storeId = unit.storeId,
                              .productId = unit.productId,
                              .delta = 1,
                              .reason = std::string(kIntakeReason),
                              .refId = unit.id,
                              .unitId = unit.id,
                              .note = std::nullopt,
                              .at = now};
    co_await db_.products().recordStockMovement(std::move(movement));
    co_return unit;
  });
  // With deferSync the entries are committed all the same, but asking for the upload is left to
  // the caller.
  if (taken && !in.deferSync) afterCommit();
  co_return taken;
}

// Marks the unit sold under the sale's id, which restoreSoldUnits later uses to find it. An
// unknown unit id writes nothing and asks for no upload. No stock movement is recorded here,
// unlike intake and write-off.
Task<> ProductUnitRepository::recordSale(UnitSale sale) {
  const bool wrote = co_await db_.transaction([&]() -> Task<bool> {
    const std::optional<QueryRow> row = co_await db_.handsets().loadUnit(sale.unitId);
    if (!row) co_return false;
    const ProductUnit unit = ProductUnit::fromRow(*row);
    co_await db_.handsets().setUnitStatus(unit.id, std::string(toText(UnitStatus::Sold)), sale.saleId);
    co_await queueUnit(unit.id, sale.storeId);
    if (product_unit_repository_detail::hasImei(unit)) {
      PassportSale sold{.imei = *unit.imei,
                        .saleId = sale.saleId,
                        .storeId = sale.storeId,
                        .storeName = sale.storeName,
                        .customerName = sale.customerName,
                        .customerPhone = std::nullopt,
                        .now = clock().now()};
      co_await passports_.recordSale(std::move(sold));
    }
    co_return true;
  });
  if (wrote) afterCommit();
}

// Undoes recordSale for the units stored under the sale, returning how many there were. A sale
// without such units gives 0 and no upload request. The rows are loaded before the loop, so
// changing a unit does not affect which ones are visited.
Task<int> ProductUnitRepository::restoreSoldUnits(TimePoint at, std::string saleId, std::string storeId,
                                                  std::string storeName) {
  const int restored = co_await db_.transaction([&]() -> Task<int> {
    const std::vector<QueryRow> rows = co_await db_.handsets().loadUnitsBySaleId(saleId);
    for (const QueryRow& row : rows) {
      const ProductUnit unit = ProductUnit::fromRow(row);
      co_await db_.handsets().restoreUnitToStock(unit.id, std::string(toText(UnitStatus::InStock)));
      co_await queueUnit(unit.id, storeId);
      if (product_unit_repository_detail::hasImei(unit)) {
        PassportStatusChange back{.imei = *unit.imei,
                                  .now = at,
                                  .status = PassportStatus::InStock,
                                  .storeId = storeId,
                                  .storeName = storeName,
                                  .note = std::nullopt};
        co_await passports_.setStatus(std::move(back));
      }
    }
    co_return static_cast<int>(rows.size());
  });
  if (restored > 0) afterCommit();
  co_return restored;
}

// Returns false, with nothing written, when the unit is unknown.
Task<bool> ProductUnitRepository::writeOffUnit(std::string storeId, std::string unitId,
                                               std::optional<std::string> reason) {
  const bool wrote = co_await db_.transaction([&]() -> Task<bool> {
    const std::optional<QueryRow> row = co_await db_.handsets().loadUnit(unitId);
    if (!row) co_return false;
    const ProductUnit unit = ProductUnit::fromRow(*row);
    // Taken before the status changes, because only a unit still in stock may lower the count. A
    // sold unit gets the new status but no -1, and writing the same unit off twice takes it out
    // once.
    const bool wasInStock = unit.status == UnitStatus::InStock;
    co_await db_.handsets().setUnitStatus(unit.id, std::string(toText(UnitStatus::Written0ff)));
    co_await queueUnit(unit.id, storeId);
    if (wasInStock) {
      NewStockMovement movement{.id = "writeoff_" + unit.id,
                                .storeId = storeId,
                                .productId = unit.productId,
                                .delta = -1,
                                .reason = std::string(product_unit_repository_detail::kWriteOffReason),
                                .refId = unit.id,
                                .unitId = unit.id,
                                .note = reason,
                                .at = clock().now()};
      co_await db_.products().recordStockMovement(std::move(movement));
    }
    co_return true;
  });
  if (wrote) afterCommit();
  co_return wrote;
}

Task<std::optional<ProductUnit>> ProductUnitRepository::byId(std::string unitId) {
  const std::optional<QueryRow> row = co_await db_.handsets().loadUnit(std::move(unitId));
  if (!row) co_return std::nullopt;
  co_return ProductUnit::fromRow(*row);
}

Task<std::vector<ProductUnit>> ProductUnitRepository::forProduct(std::string productId, bool availableOnly) {
  const std::vector<QueryRow> rows = co_await db_.handsets().loadUnitsForProduct(std::move(productId), availableOnly);
  co_return product_unit_repository_detail::unitsOf(rows);
}

Watch<std::vector<ProductVariantGroup>> ProductUnitRepository::watchInStockGroups(std::string productId) {
  using Groups = std::vector<ProductVariantGroup>;
  using Rows = std::vector<QueryRow>;
  // The groups' watch owns the rows' watch: ending or dropping the first
  // ends the second.
  auto state = std::make_shared<Watch<Groups>::State>();
  auto rows = std::make_shared<Watch<Rows>>(db_.handsets().watchUnitsForProduct(std::move(productId), true));
  // The row callbacks hold the state weakly. The state owns the rows' watch through refresh and
  // registration, so a strong pointer back would form a cycle and neither would be released.
  std::weak_ptr<Watch<Groups>::State> weak = state;
  const auto deliver = [weak](const Rows& read) {
    if (auto s = weak.lock()) s->deliver(ProductVariantGroup::group(product_unit_repository_detail::unitsOf(read)));
  };
  rows->setOnData(deliver);
  rows->setOnError([weak](std::exception_ptr error) {
    if (auto s = weak.lock()) s->fail(error);
  });
  state->refresh = [rows] { rows->refresh(); };
  state->registration = Subscription([rows] { rows->stop(); });
  // Rows that arrived before the callback was set would otherwise not reach the groups until the
  // next change.
  if (rows->latest()) deliver(*rows->latest());
  return Watch<Groups>(std::move(state));
}

Task<std::vector<ProductUnit>> ProductUnitRepository::availableForStore(std::string storeId) {
  const std::vector<QueryRow> rows = co_await db_.handsets().loadAvailableUnitsForStore(std::move(storeId));
  co_return product_unit_repository_detail::unitsOf(rows);
}

Task<std::map<std::string, std::int64_t>> ProductUnitRepository::availableCounts(std::string storeId) {
  co_return co_await db_.handsets().countAvailableUnitsByProduct(std::move(storeId));
}

// Keeps the units whose advice lowers the price, longest in stock first. At a current price of
// 500, a suggestion of 450 is kept and one of 500 is dropped. Units with equal days keep the order
// they were loaded in.
Task<std::vector<StaleUnit>> ProductUnitRepository::staleStockForStore(std::string storeId, int thresholdDays) {
  std::vector<ProductUnit> units = co_await availableForStore(std::move(storeId));
  std::vector<StaleUnit> stale;
  for (ProductUnit& unit : units) {
    const std::optional<StaleStockAdvice> advice = engine_.checkStale(thresholdDays, unit);
    if (!advice || advice->currentPrice - advice->suggestedPrice <= 0) continue;
    stale.push_back(StaleUnit{.advice = *advice, .unit = std::move(unit)});
  }
  std::stable_sort(stale.begin(), stale.end(), [](const StaleUnit& a, const StaleUnit& b) {
    return a.advice.daysInStock > b.advice.daysInStock;
  });
  co_return stale;
}

// Groups the store's units by product, filters the groups by the search text and returns the
// models by name. A blank query keeps every group.
Task<std::vector<ModelAvailability>> ProductUnitRepository::storeAvailability(AvailabilityQuery query) {
  const std::vector<ProductUnit> units = co_await availableForStore(query.storeId);
  std::vector<ModelAvailability> models;
  if (units.empty()) co_return models;
  // By product, in the order each first occurs (newest unit first).
  std::vector<std::string> order;
  // The map sorts by product id, so the separate order list is what preserves the first-seen
  // order.
  std::map<std::string, std::vector<ProductUnit>> byProduct;
  for (const ProductUnit& unit : units) {
    auto [it, added] = byProduct.try_emplace(unit.productId);
    if (added) order.push_back(unit.productId);
    it->second.push_back(unit);
  }
  const std::string needle = text::lowerAscii(text::trimmedView(query.query));
  for (const std::string& productId : order) {
    const std::vector<ProductUnit>& group = byProduct[productId];
    const auto named = query.names.find(productId);
    const std::string name = named == query.names.end() ? std::string() : named->second;
    if (!needle.empty()) {
      // Name, labels and IMEIs form one text, so a match on one unit's IMEI keeps the whole
      // product. The spaces let a search span fields: "a15 128" finds name "A15" with label
      // "128GB".
      std::string haystack = name;
      for (const ProductUnit& unit : group) haystack += " " + unit.variantLabel.value_or("");
      for (const ProductUnit& unit : group) haystack += " " + unit.imei.value_or("");
      if (text::lowerAscii(haystack).find(needle) == std::string::npos) continue;
    }
    // Stays null when the product has no category id or the caller gave no lookup; the advisor is
    // then called without a template.
    const CategoryTemplate* templ = nullptr;
    if (const auto id = query.categoryIds.find(productId); id != query.categoryIds.end() && query.templateFor) {
      templ = query.templateFor(id->second);
    }
    if (auto model = StockAdvisor::availabilityFor(query.french, name, templ, group)) models.push_back(std::move(*model));
  }
  // Being stable, the sort leaves models of equal name in the order above.
  std::stable_sort(models.begin(), models.end(),
                   [](const ModelAvailability& a, const ModelAvailability& b) { return a.name < b.name; });
  co_return models;
}

// The digits are passed on as given, so callers should normalise typed text first. This lookup
// names no store; the next one is limited to the given store.
Task<bool> ProductUnitRepository::imeiKnown(std::string imeiDigits) {
  co_return co_await db_.handsets().unitExistsForImei(std::move(imeiDigits));
}

Task<bool> ProductUnitRepository::imeiKnownInStore(std::string storeId, std::string imeiDigits) {
  co_return co_await db_.handsets().storeUnitExistsForImei(std::move(storeId), std::move(imeiDigits));
}

}  // namespace qiro
