/*
 * Keeps handset units and, in the same transaction, what must agree with them: the sync queue
 * entry, the stock movement and the passport of the unit's IMEI. Intake, sale, return, write-off
 * and swap each follow this path, and a swap runs the intake inside its own transaction. Expected
 * refusals come back as error results and are decided before the first write; database errors
 * travel as exceptions. The upload is asked for after the transaction, and some methods leave that
 * request to their caller. The remaining methods read units and group, filter or sort them for
 * display.
 */
#include "features/handsets/data/repositories/product_unit_repository.h"

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/stock_movement.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/domain/advisory/stock_advisor.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace product_unit_repository_detail {

// The first three go into the reason of stock movements; the last names the product of a
// swapped-in phone whose model is blank.
constexpr std::string_view kWriteOffReason = "write_off";
constexpr std::string_view kIntakeReason = "intake";
constexpr std::string_view kSwapOutReason = "swap_out";
constexpr std::string_view kTradeInProductName = "Trade-in";

std::int64_t epochMillis(TimePoint at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// The `valuation_json` of a swap row: base, amount, confidence and one
// {label, delta} per factor, its English label and its whole percent change.
std::string swapValuationJson(const Valuation& valuation) {
  // The factors go into an array, so they stay in the order the valuation lists them.
  Json factors = Json::array();
  for (const ValuationFactor& factor : valuation.factors) {
    Json line = Json::object();
    line["label"] = factor.labelEn;
    line["delta"] = factor.percentDelta();
    factors.push_back(std::move(line));
  }
  Json out = Json::object();
  out["base"] = valuation.base;
  out["amount"] = valuation.amount;
  out["confidence"] = valuation.confidence;
  out["factors"] = std::move(factors);
  return json::dump(out);
}

// Blank counts as absent; anything else is kept trimmed.
std::optional<std::string> present(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string t = text::trimmed(*value);
  if (t.empty()) return std::nullopt;
  return t;
}

// Serves for unit ids and swap ids alike: a random UUID in lower case without braces.
std::string newUnitId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

std::vector<ProductUnit> unitsOf(const std::vector<QueryRow>& rows) {
  std::vector<ProductUnit> units;
  units.reserve(rows.size());
  for (const QueryRow& row : rows) units.push_back(ProductUnit::fromRow(row));
  return units;
}

// An empty IMEI counts as none, so the passport steps are skipped for it.
bool hasImei(const ProductUnit& unit) { return unit.imei && !unit.imei->empty(); }

// The store's name as the passport's latest event at that store gave it
// (its intake names it); "" when none did.
std::string storeNameIn(const DevicePassport& passport, const std::string& storeId) {
  // Events are appended, so the walk starts at the end to meet the latest one first. An event of
  // the store without a name is passed over in favour of an older one.
  for (auto event = passport.history.rbegin(); event != passport.history.rend(); ++event) {
    if (event->storeId == storeId && event->storeName && !event->storeName->empty()) return *event->storeName;
  }
  return {};
}

// A warranty term in months as a form or an import writes it: a whole
// number (or its text) from 0 to 60; anything else is none.
std::optional<std::int64_t> warrantyMonthsOf(const Json& value) {
  // " 24 " is trimmed and gives 24. "12 months" parses 12 but uses 2 of 9 characters, so it gives
  // none. Empty text makes std::stod throw, which also ends as none.
  std::optional<double> number;
  if (value.is_number()) {
    number = value.get<double>();
  } else if (value.is_string()) {
    const std::string typed = text::trimmed(value.get<std::string>());
    try {
      std::size_t used = 0;
      const double parsed = std::stod(typed, &used);
      if (used == typed.size()) number = parsed;
    } catch (const std::exception&) {
    }
  }
  // The range is tested before the cast, so a huge number never reaches the integer conversion.
  // 12.5 is cast to 12, differs from it and is refused; 0 and 60 are both accepted.
  if (!number || *number < 0 || *number > 60 || *number != static_cast<double>(static_cast<std::int64_t>(*number))) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*number);
}

}  // namespace product_unit_repository_detail

// Finds the term that an intake puts on the passport, from the most specific source to the most
// general; 0 means no warranty. It only reads the database, so it can run inside the intake's
// transaction.
Task<std::int64_t> ProductUnitRepository::warrantyMonthsFor(const ProductUnit& unit) {
  using namespace product_unit_repository_detail;
  // The device's own term, as the intake form wrote it...
  if (unit.attributes.is_object()) {
    if (const auto found = unit.attributes.find("warranty_months"); found != unit.attributes.end()) {
      // A valid 0 ends the search here, so a device can be marked as having no warranty although
      // its category has one. An unusable value falls through to the category.
      if (const auto months = warrantyMonthsOf(*found)) co_return *months;
    }
  }
  // ...else its product's category's usual term.
  const std::optional<ProductAttributes> attributes = co_await db_.catalogue().loadProductAttributes(unit.productId);
  if (!attributes || !attributes->categoryId) co_return 0;
  // Built-in categories are asked first; the stored template is loaded only for an id that is not
  // among them.
  if (const auto builtIn = builtInCategoryById(*attributes->categoryId)) co_return builtIn->defaultWarrantyMonths;
  const auto stored = co_await db_.catalogue().loadCategoryTemplate(*attributes->categoryId);
  if (!stored) co_return 0;
  // A template that cannot be read costs the device its default term but does not stop the intake.
  // The database read stands outside the try, so its errors still reach the caller.
  try {
    const std::optional<Json> json = json::tryParse(stored->templateJson);
    if (!json) co_return 0;
    const auto parsed = CategoryTemplate::fromJson(*json);
    // A negative term in a stored template is raised to 0.
    co_return parsed ? std::max<std::int64_t>(0, parsed->defaultWarrantyMonths) : 0;
  } catch (const std::exception&) {
    co_return 0;
  }
}

ProductUnitRepository::ProductUnitRepository(AppDatabase& db, DevicePassportRepository& passports,
                                             std::function<void()> requestSync)
    : db_(db), passports_(passports), requestSync_(std::move(requestSync)) {}

// Runs once the transaction has returned, so that an upload started by it finds the new rows and
// queue entries. Without a callback it does nothing.
void ProductUnitRepository::afterCommit() {
  if (requestSync_) requestSync_();
}

// For callers of the methods that do not ask themselves: an intake with deferSync, markSold,
// putSoldUnitsBack and save.
void ProductUnitRepository::requestSync() { afterCommit(); }

// The payload names only the store; the entry identifies the unit by its id and carries none of
// its columns.
Task<> ProductUnitRepository::queueUnit(const std::string& unitId, const std::string& storeId) {
  Json payload = Json::object();
  payload["storeId"] = storeId;
  co_await db_.sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update, std::move(payload));
}

// Row and queue entry belong together, so callers run this inside a transaction: a row without its
// entry would not be announced for upload.
Task<> ProductUnitRepository::writeUnit(const ProductUnit& unit, const std::string& queueStoreId) {
  co_await db_.handsets().upsertUnit(unit.toRow());
  co_await queueUnit(unit.id, queueStoreId);
}

// Stores the unit as given, without a stock movement, a passport event or a sync request.
Task<> ProductUnitRepository::save(ProductUnit unit) {
  co_await db_.transaction([&]() -> Task<> { co_await writeUnit(unit, unit.storeId); });
}

// Checks the IMEI, builds the unit, then in one transaction refuses or writes: unit and queue
// entry, passport, stock movement. The refusals stand before the first write, so returning an
// error leaves nothing to undo.
Task<Result<ProductUnit>> ProductUnitRepository::intake(UnitIntake in) {
  using namespace product_unit_repository_detail;
  // A caller's time wins, which lets a swap and the intake inside it carry the same moment.
  const TimePoint now = in.now.value_or(clock().now());

  std::optional<std::string> imei;
  // A blank IMEI is no error: the unit is taken in without one, and has neither passport nor
  // duplicate check.
  if (in.imei && !text::trimmedView(*in.imei).empty()) {
    const ImeiResult checked = Imei::check(*in.imei);
    // A wrong check digit alone is tolerated and the number is kept; any other problem refuses the
    // intake.
    if (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit) {
      co_return fail(ErrorKind::InvalidInput, "an IMEI is 15 digits");
    }
    imei = checked.imei;
  }

  // The same keys build the variant key and the default label, so units that share a key are
  // labelled by the same attributes.
  const std::vector<std::string> varying = ProductUnit::variesIn(in.attributes);
  ProductUnit unit;
  unit.id = in.id.value_or(newUnitId());
  unit.productId = in.productId;
  unit.storeId = in.storeId;
  unit.imei = imei;
  unit.variantKey = ProductUnit::buildVariantKey(in.attributes, varying);
  // A label from the caller wins over the built one: a swap passes the phone's model, the
  // inventory form its own value label.
  unit.variantLabel = in.variantLabel ? in.variantLabel : ProductUnit::buildVariantLabel(in.attributes, varying);
  unit.costPrice = in.costPrice;
  unit.sellingPrice = in.sellingPrice;
  // Anything that is not a JSON object is stored as an empty one.
  unit.attributes = in.attributes.is_object() ? in.attributes : Json::object();
  unit.status = UnitStatus::InStock;
  unit.acquiredFrom = in.acquiredFrom;
  unit.note = in.note;
  unit.createdAt = now;
  unit.updatedAt = now;

  Result<ProductUnit> taken = co_await db_.transaction([&]() -> Task<Result<ProductUnit>> {
    if (imei) {
      const std::optional<DevicePassport> passport = co_await passports_.byImei(*imei);
      // Read inside the transaction, so the decision rests on the passport as it stands at the
      // moment of writing.
      if (passport && passport->status == PassportStatus::Blocked) {
        co_return fail(ErrorKind::Permanent, "the device is reported stolen or barred");
      }
      // The unit's own id is passed along to be left out, so that storing the same unit again does
      // not conflict with itself.
      const std::optional<std::string> holder =
          co_await db_.handsets().otherInStockUnitWithImei(unit.storeId, *imei, unit.id);
      if (holder) co_return fail(ErrorKind::Conflict, "another unit in stock carries this IMEI");
    }
    co_await writeUnit(unit, unit.storeId);
    if (imei) {
      // The term is only noted on the passport here; the warranty starts with a later sale.
      const std::int64_t warrantyMonths = co_await warrantyMonthsFor(unit);
      PassportIntake opening{.imei = *imei,
                             .unit = unit,
                             .model = in.model,
                             .now = now,
                             .storeId = in.storeId,
                             .storeName = in.storeName,
                             .externalReceiptNote = in.externalReceiptNote,
                             .warrantyFromNetwork = in.warrantyFromNetwork,
                             .warrantyMonths = warrantyMonths};
      co_await passports_.openOnIntake(std::move(opening));
    }
    // A unit already contained in the product's quantity gets no movement, since another +1 would
    // count it twice.
    if (!in.alreadyCounted) {
      // The movement id is derived from the unit id, so one unit always yields the same intake
      // movement id.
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
    }
    co_return unit;
  });
  // A refused intake asks for no upload, and a deferred one leaves that to the caller, who may
  // still be inside a larger transaction.
  if (taken && !in.deferSync) afterCommit();
  co_return taken;
}

// Wraps markSold and asks for the upload afterwards; an unknown unit id writes nothing and asks
// for nothing.
Task<> ProductUnitRepository::recordSale(UnitSale sale) {
  const bool wrote = co_await db_.transaction([&]() -> Task<bool> { co_return co_await markSold(sale); });
  if (wrote) afterCommit();
}

// The part of a sale that a caller can place inside its own transaction, as recordSale does. It
// writes no stock movement and requests no sync; false means that the unit does not exist.
Task<bool> ProductUnitRepository::markSold(UnitSale sale) {
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const std::optional<QueryRow> row = co_await db_.handsets().loadUnit(sale.unitId);
    if (!row) co_return false;
    const ProductUnit unit = ProductUnit::fromRow(*row);
    co_await db_.handsets().setUnitStatus(unit.id, std::string(toText(UnitStatus::Sold)), sale.saleId);
    // The entry is queued under the store of the sale, which need not be the store in the unit's
    // row.
    co_await queueUnit(unit.id, sale.storeId);
    if (product_unit_repository_detail::hasImei(unit)) {
      PassportSale sold{.imei = *unit.imei,
                        .saleId = sale.saleId,
                        .storeId = sale.storeId,
                        .storeName = sale.storeName,
                        .customerName = sale.customerName,
                        .customerPhone = std::nullopt,
                        .now = clock().now()};
      // The answer is ignored on purpose: a device without a passport yields nothing, and the unit
      // still counts as sold.
      co_await passports_.recordSale(std::move(sold));
    }
    co_return true;
  });
}

// Wraps putSoldUnitsBack, turning its ids into a count. With no unit under the sale id it returns
// 0 and asks for no upload.
Task<int> ProductUnitRepository::restoreSoldUnits(TimePoint at, std::string saleId, std::string storeId,
                                                  std::string storeName) {
  const int restored = co_await db_.transaction([&]() -> Task<int> {
    const std::vector<std::string> unitIds = co_await putSoldUnitsBack(at, saleId, storeId, storeName);
    co_return static_cast<int>(unitIds.size());
  });
  if (restored > 0) afterCommit();
  co_return restored;
}

// Undoes a sale for the units recorded under its id and returns their ids. Like markSold it can
// join a caller's transaction, writes no stock movement and leaves the sync request to the caller.
Task<std::vector<std::string>> ProductUnitRepository::putSoldUnitsBack(TimePoint at, std::string saleId,
                                                                       std::string storeId, std::string storeName) {
  co_return co_await db_.transaction([&]() -> Task<std::vector<std::string>> {
    // The rows are read in full before the first one changes, so restoring a unit cannot affect
    // which ones the loop visits.
    const std::vector<QueryRow> rows = co_await db_.handsets().loadUnitsBySaleId(saleId);
    std::vector<std::string> unitIds;
    for (const QueryRow& row : rows) {
      const ProductUnit unit = ProductUnit::fromRow(row);
      co_await db_.handsets().restoreUnitToStock(unit.id, std::string(toText(UnitStatus::InStock)));
      co_await queueUnit(unit.id, storeId);
      if (product_unit_repository_detail::hasImei(unit)) {
        // The caller's time is used for each passport, so all devices of one sale return at the
        // same moment.
        PassportStatusChange back{.imei = *unit.imei,
                                  .now = at,
                                  .status = PassportStatus::InStock,
                                  .storeId = storeId,
                                  .storeName = storeName,
                                  .note = std::nullopt};
        co_await passports_.setStatus(std::move(back));
      }
      unitIds.push_back(unit.id);
    }
    co_return unitIds;
  });
}

// Marks a unit as written off, and takes it out of the count and its passport out of stock if it
// was still there. False means that the unit does not exist; a repeated write-off returns true.
Task<bool> ProductUnitRepository::writeOffUnit(std::string storeId, std::string unitId,
                                               std::optional<std::string> reason) {
  const bool wrote = co_await db_.transaction([&]() -> Task<bool> {
    const std::optional<QueryRow> row = co_await db_.handsets().loadUnit(unitId);
    if (!row) co_return false;
    const ProductUnit unit = ProductUnit::fromRow(*row);
    // Taken from the row loaded before the update. A unit that was sold or written off earlier no
    // longer counts as stock, so it gets the status and a queue entry but no second -1 and no
    // passport event.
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
      // The passport leaves the stock with its unit.
      if (product_unit_repository_detail::hasImei(unit)) {
        // The passport is loaded first because the caller gives no store name; the name comes from
        // the passport's own history. Without a passport there is nothing to change.
        if (const auto passport = co_await passports_.byImei(*unit.imei)) {
          PassportStatusChange out{.imei = *unit.imei,
                                   .now = clock().now(),
                                   .status = PassportStatus::WrittenOff,
                                   .storeId = storeId,
                                   .storeName = product_unit_repository_detail::storeNameIn(*passport, storeId),
                                   .note = reason};
          co_await passports_.setStatus(std::move(out));
        }
      }
    }
    co_return true;
  });
  if (wrote) afterCommit();
  co_return wrote;
}

// Returns the id of the store's product with this name, or creates one. It runs inside the swap's
// transaction, so a product made here shares the fate of the swap.
Task<std::string> ProductUnitRepository::resolveIncomingProduct(const SwapCommit& swap, const std::string& name,
                                                                std::int64_t price, TimePoint now) {
  // The name is expected trimmed, as commitSwap passes it; the stored names are trimmed here. A
  // stored " Model X" therefore matches "model x", and the first match in the store's list wins.
  const std::string wanted = text::lowerAscii(name);
  const std::vector<LocalProduct> products = co_await db_.products().getProductsForStore(swap.storeId);
  for (const LocalProduct& product : products) {
    // A product without a name of its own cannot be matched.
    if (!product.customName) continue;
    if (text::lowerAscii(text::trimmedView(*product.customName)) == wanted) co_return product.id;
  }

  // The id carries the swap's time in milliseconds: 1700000000.123 seconds after the epoch gives
  // "prod_1700000000123".
  const std::string id = "prod_" + std::to_string(product_unit_repository_detail::epochMillis(now));
  std::optional<std::string> category;
  // The new product takes the category of the product whose unit leaves. It stays without one when
  // the swap names no outgoing product or that product is not found.
  if (!swap.outgoingProductId.empty()) {
    const std::optional<LocalProduct> outgoing = co_await db_.products().getProduct(swap.outgoingProductId);
    if (outgoing) category = outgoing->category;
  }
  LocalProductsCompanion row;
  row.id = id;
  row.storeId = swap.storeId;
  row.customName = name;
  row.costPrice = swap.quote.incomingValue;
  row.sellingPrice = price;
  // Starts at 0 because the intake that follows adds a +1 movement for this phone; starting at 1
  // would count it twice.
  row.quantity = 0;
  row.tracksStock = true;
  row.category = category;
  row.isActive = true;
  row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
  row.createdAt = now;
  row.updatedAt = now;
  co_await db_.products().insertProduct(row);

  // A create entry carries the product's starting values, unlike a unit's entry, which names only
  // the store. They must agree with the row inserted above.
  Json payload = Json::object();
  payload["storeId"] = swap.storeId;
  payload["customName"] = name;
  payload["costPrice"] = swap.quote.incomingValue;
  payload["sellingPrice"] = price;
  payload["quantity"] = 0;
  payload["tracksStock"] = true;
  if (category) payload["category"] = *category;
  SyncQueueCompanion entry;
  entry.id = sync::recordQueueId(id);
  entry.entityType = sync::textOf(sync::EntityType::Product);
  entry.operation = sync::textOf(sync::Operation::Create);
  entry.localId = id;
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.createdAt = now;
  co_await db_.sync().enqueueSync(entry);
  co_return id;
}

// Trades a stocked unit for the customer's phone. One transaction checks both devices, finds or
// creates the incoming product, takes the phone in, marks the outgoing unit, and writes the
// movements, swap row, passport events and queue entries. The steps depend on their order:
// refusals come first, and the intake precedes the swap row, which needs its unit id.
Task<Result<SwapResult>> ProductUnitRepository::commitSwap(SwapCommit swap) {
  using namespace product_unit_repository_detail;
  if (!swap.quote.canCommit()) co_return fail(ErrorKind::Permanent, "the swap cannot go ahead");
  const TimePoint now = clock().now();

  std::optional<std::string> incomingImei;
  // A blank IMEI lets the swap go on without the passport checks, the duplicate check and the
  // passport events for the incoming phone.
  if (const auto given = present(swap.incomingImei)) {
    const ImeiResult checked = Imei::check(*given);
    if (checked.problem && *checked.problem != ImeiProblem::BadCheckDigit) {
      co_return fail(ErrorKind::InvalidInput, "an IMEI is 15 digits");
    }
    incomingImei = checked.imei;
  }
  const std::optional<std::string> model = present(swap.incomingModel);
  // Without a positive resale price the phone is offered at what was paid for it: value 80000 and
  // price 0 give 80000, price 95000 gives 95000.
  const std::int64_t price = swap.resalePrice > 0 ? swap.resalePrice : swap.quote.incomingValue;
  // Made up front because the stock movement, the swap row, the outgoing passport's sale and the
  // queue entry all refer to it.
  const std::string swapId = newUnitId();

  Result<SwapResult> done = co_await db_.transaction([&]() -> Task<Result<SwapResult>> {
    // Everything that refuses the swap is read before anything is written.
    const std::optional<QueryRow> outgoingRow = co_await db_.handsets().loadUnit(swap.outgoingUnitId);
    if (!outgoingRow) co_return fail(ErrorKind::NotFound, "the outgoing unit does not exist");
    const ProductUnit outgoing = ProductUnit::fromRow(*outgoingRow);
    if (outgoing.status != UnitStatus::InStock) co_return fail(ErrorKind::NotFound, "the outgoing unit is not in stock");
    // The passport as it is now, not as the quote saw it.
    std::optional<DevicePassport> incomingPassport;
    if (incomingImei) {
      incomingPassport = co_await passports_.byImei(*incomingImei);
      // Every refusal of the quote, on the passport as it is now: the
      // customer may have skipped the check, or the phone moved since.
      const SwapQuote current =
          SwapEngine{}.quote(*incomingImei, incomingPassport, swap.quote.valuation, true, outgoing);
      // Only the verdict of this fresh quote counts. The amounts written further down stay those
      // of the quote the caller passed in.
      if (!current.canCommit()) {
        // The first block alone chooses the wording; further ones are not reported.
        co_return fail(ErrorKind::Permanent, current.blocks.front() == SwapBlockReason::IncomingBlocked
                                                 ? "the device is reported stolen or barred"
                                                 : "the swap is refused by the device's record");
      }
      // The incoming phone has no unit id yet, so there is none to leave out. The intake repeats
      // this check, but by then a product may have been inserted.
      const std::optional<std::string> holder =
          co_await db_.handsets().otherInStockUnitWithImei(swap.storeId, *incomingImei, std::string());
      if (holder) co_return fail(ErrorKind::Conflict, "another unit in stock carries this IMEI");
    }

    // The first step that can write, hence placed after the last refusal. A phone without a model
    // goes under the general trade-in name.
    const std::string productId =
        co_await resolveIncomingProduct(swap, model.value_or(std::string(kTradeInProductName)), price, now);

    UnitIntake in;
    in.acquiredFrom = UnitAcquisition::SwappedIn;
    in.attributes = swap.incomingAttributes.is_object() ? swap.incomingAttributes : Json::object();
    in.costPrice = swap.quote.incomingValue;
    in.imei = incomingImei;
    in.productId = productId;
    in.sellingPrice = price;
    in.storeId = swap.storeId;
    in.storeName = swap.storeName;
    // Without a model this stays absent, and the intake builds the label from the attributes.
    in.variantLabel = model;
    in.model = model;
    // Only a passport of in-network origin makes the intake count as in-network; a phone without a
    // passport is opened as external.
    in.warrantyFromNetwork = incomingPassport && incomingPassport->origin == PassportOrigin::InNetwork;
    in.note = swap.note;
    in.now = now;
    // The intake runs inside this transaction, so it must not ask for an upload before the swap
    // has been committed.
    in.deferSync = true;
    Result<ProductUnit> taken = co_await intake(std::move(in));
    // Checked above: a refusal here means the rows changed under the
    // transaction, so nothing of it may stay.
    if (!taken) throw std::runtime_error("swap intake refused: " + taken.error().message);

    co_await db_.handsets().setUnitStatus(outgoing.id, std::string(toText(UnitStatus::SwappedOut)));
    // Balances the +1 of the intake: one phone in, one out, possibly on different products. The
    // reference is the swap, while the id comes from the unit.
    NewStockMovement movement{.id = "swapout_" + outgoing.id,
                              .storeId = swap.storeId,
                              .productId = outgoing.productId,
                              .delta = -1,
                              .reason = std::string(kSwapOutReason),
                              .refId = swapId,
                              .unitId = outgoing.id,
                              .note = std::nullopt,
                              .at = now};
    co_await db_.products().recordStockMovement(std::move(movement));

    RowMap row;
    row["id"] = SqlValue(swapId);
    row["store_id"] = SqlValue(swap.storeId);
    row["swap_type"] = SqlValue(std::string(toText(swap.quote.type)));
    row["incoming_imei"] = SqlValue(incomingImei);
    row["incoming_unit_id"] = SqlValue(taken->id);
    // The values, prices and cash difference are copied from the quote without being worked out
    // again.
    row["incoming_value"] = SqlValue(swap.quote.incomingValue);
    row["outgoing_imei"] = SqlValue(outgoing.imei);
    row["outgoing_unit_id"] = SqlValue(outgoing.id);
    row["outgoing_price"] = SqlValue(swap.quote.outgoingPrice);
    row["cash_difference"] = SqlValue(swap.quote.cashDifference);
    row["direction"] = SqlValue(std::string(toText(swap.quote.type)));
    row["payment_method"] = SqlValue();
    row["customer_id"] = SqlValue();
    row["customer_name"] = SqlValue(swap.customerName);
    row["customer_cni"] = SqlValue(swap.customerCniNumber);
    row["customer_cni_name"] = SqlValue(swap.customerCniHolder);
    row["imei_check_note"] = SqlValue(swap.manualCheckNote);
    row["customer_phone"] = SqlValue(swap.customerPhone);
    row["valuation_json"] = SqlValue(swapValuationJson(swap.quote.valuation));
    row["note"] = SqlValue(swap.note);
    row["created_at"] = SqlValue(epochMillis(now));
    co_await db_.handsets().insertSwap(std::move(row));

    // The incoming unit was queued by its intake, so only the outgoing one is left to announce.
    co_await queueUnit(outgoing.id, swap.storeId);

    if (incomingImei) {
      // Must follow the intake, which sets the passport to in stock; in the opposite order the
      // swapped status would be overwritten.
      PassportStatusChange swapped{.imei = *incomingImei,
                                   .now = now,
                                   .status = PassportStatus::Swapped,
                                   .storeId = swap.storeId,
                                   .storeName = swap.storeName,
                                   .note = "Swapped in against " + (hasImei(outgoing) ? *outgoing.imei : outgoing.id)};
      co_await passports_.setStatus(std::move(swapped));
    }
    if (hasImei(outgoing)) {
      // For the phone that leaves, the swap is a sale: the passport gets the customer as owner and
      // its warranty term starts. The swap id takes the place of the sale id, so the passport can
      // be found by it.
      PassportSale sold{.imei = *outgoing.imei,
                        .saleId = swapId,
                        .storeId = swap.storeId,
                        .storeName = swap.storeName,
                        .customerName = swap.customerName,
                        .customerPhone = swap.customerPhone,
                        .now = now};
      co_await passports_.recordSale(std::move(sold));
    }

    Json payload = Json::object();
    payload["storeId"] = swap.storeId;
    co_await db_.sync().enqueueEntity(sync::EntityType::Swap, swapId, sync::Operation::Create, std::move(payload));
    // The unit is moved out last, since the swap row above still needed its id.
    co_return SwapResult{.swapId = swapId,
                         .type = swap.quote.type,
                         .incomingUnit = std::move(*taken),
                         .cashDifference = swap.quote.cashDifference};
  });
  if (done) afterCommit();
  co_return done;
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

// A live list of the product's in-stock units, grouped by variant. It sits on top of the
// database's row watch and groups all rows anew with each delivery.
Watch<std::vector<ProductVariantGroup>> ProductUnitRepository::watchInStockGroups(std::string productId) {
  using Groups = std::vector<ProductVariantGroup>;
  using Rows = std::vector<QueryRow>;
  // The groups' watch owns the rows' watch: ending or dropping the first
  // ends the second.
  auto state = std::make_shared<Watch<Groups>::State>();
  auto rows = std::make_shared<Watch<Rows>>(db_.handsets().watchUnitsForProduct(std::move(productId), true));
  // The callbacks hold the state weakly because the state owns the row watch, which owns the
  // callbacks. A strong pointer would close that circle, and dropping the outer watch would free
  // neither.
  std::weak_ptr<Watch<Groups>::State> weak = state;
  const auto deliver = [weak](const Rows& read) {
    if (auto s = weak.lock()) s->deliver(ProductVariantGroup::group(product_unit_repository_detail::unitsOf(read)));
  };
  rows->setOnData(deliver);
  rows->setOnError([weak](std::exception_ptr error) {
    if (auto s = weak.lock()) s->fail(error);
  });
  state->refresh = [rows] { rows->refresh(); };
  // Ending the outer watch runs this and stops the row watch. The captured pointer also keeps the
  // row watch alive for as long as the state exists.
  state->registration = Subscription([rows] { rows->stop(); });
  // Rows that arrived before the callback was set would otherwise not show until the next change,
  // so they are delivered by hand.
  if (rows->latest()) deliver(*rows->latest());
  return Watch<Groups>(std::move(state));
}

Task<std::vector<ProductUnit>> ProductUnitRepository::availableForStore(std::string storeId) {
  std::vector<HandsetUnitRow> rows = co_await db_.handsets().loadAvailableUnitsForStore(std::move(storeId));
  std::vector<ProductUnit> units;
  units.reserve(rows.size());
  for (HandsetUnitRow& row : rows) units.push_back(ProductUnit::fromRow(std::move(row)));
  co_return units;
}

// The database does the counting, so no unit is loaded or parsed.
Task<std::map<std::string, std::int64_t>> ProductUnitRepository::availableCounts(std::string storeId) {
  co_return co_await db_.handsets().countAvailableUnitsByProduct(std::move(storeId));
}

// Lists the available units that the engine finds stale at this threshold, each with its price
// advice, longest in stock first.
Task<std::vector<StaleUnit>> ProductUnitRepository::staleStockForStore(std::string storeId, int thresholdDays) {
  std::vector<ProductUnit> units = co_await availableForStore(std::move(storeId));
  std::vector<StaleUnit> stale;
  for (ProductUnit& unit : units) {
    const std::optional<StaleStockAdvice> advice = engine_.checkStale(thresholdDays, unit);
    // Advice that does not lower the price is dropped: 100 with a suggestion of 100 leaves 0 and
    // is skipped, while 100 with 90 leaves 10 and is kept.
    if (!advice || advice->currentPrice - advice->suggestedPrice <= 0) continue;
    stale.push_back(StaleUnit{.advice = *advice, .unit = std::move(unit)});
  }
  // The sort is stable, so units with equal days keep the order of the query.
  std::stable_sort(stale.begin(), stale.end(), [](const StaleUnit& a, const StaleUnit& b) {
    return a.advice.daysInStock > b.advice.daysInStock;
  });
  co_return stale;
}

// Groups the store's available units by product, filters them by the search text and lets the
// advisor describe each product. Names, category ids and templates come from the caller's query,
// so only the units are read from the database.
Task<std::vector<ModelAvailability>> ProductUnitRepository::storeAvailability(AvailabilityQuery query) {
  std::vector<ProductUnit> units = co_await availableForStore(query.storeId);
  std::vector<ModelAvailability> models;
  if (units.empty()) co_return models;
  // By product, in the order each first occurs (newest unit first).
  std::vector<std::string> order;
  std::map<std::string, std::vector<ProductUnit>> byProduct;
  for (ProductUnit& unit : units) {
    auto [it, added] = byProduct.try_emplace(unit.productId);
    // Stands before the move below, which empties the unit and its product id with it.
    if (added) order.push_back(unit.productId);
    it->second.push_back(std::move(unit));
  }
  const std::string needle = text::lowerAscii(text::trimmedView(query.query));
  for (const std::string& productId : order) {
    const std::vector<ProductUnit>& group = byProduct[productId];
    const auto named = query.names.find(productId);
    const std::string name = named == query.names.end() ? std::string() : named->second;
    // A match in the name, a label or an IMEI keeps the whole product, not only the matching unit:
    // typing part of one phone's IMEI shows all units of its product. Blank search text keeps
    // every product.
    if (!needle.empty()) {
      std::string haystack = name;
      for (const ProductUnit& unit : group) haystack += " " + unit.variantLabel.value_or("");
      for (const ProductUnit& unit : group) haystack += " " + unit.imei.value_or("");
      if (text::lowerAscii(haystack).find(needle) == std::string::npos) continue;
    }
    // Stays null when the product has no category in the query or the caller gave no template
    // lookup.
    const CategoryTemplate* templ = nullptr;
    if (const auto id = query.categoryIds.find(productId); id != query.categoryIds.end() && query.templateFor) {
      templ = query.templateFor(id->second);
    }
    // The advisor may return nothing for a product, which then does not appear in the list.
    if (auto model = StockAdvisor::availabilityFor(query.french, name, templ, group)) models.push_back(std::move(*model));
  }
  // Names are compared byte by byte, so "Zeta" comes before "alpha" and a product without a name
  // comes first. Equal names keep the order of their newest units.
  std::stable_sort(models.begin(), models.end(),
                   [](const ModelAvailability& a, const ModelAvailability& b) { return a.name < b.name; });
  co_return models;
}

// Asks without naming a store, unlike the next method. Neither cleans the number, so the caller
// passes bare digits.
Task<bool> ProductUnitRepository::imeiKnown(std::string imeiDigits) {
  co_return co_await db_.handsets().unitExistsForImei(std::move(imeiDigits));
}

Task<bool> ProductUnitRepository::imeiKnownInStore(std::string storeId, std::string imeiDigits) {
  co_return co_await db_.handsets().storeUnitExistsForImei(std::move(storeId), std::move(imeiDigits));
}

}  // namespace qiro
