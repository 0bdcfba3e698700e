// Bulk product import and its undo. An import checks every row, creates or
// (in "update" mode) updates products by name, and records the batch of
// products it created in the lasting state, so that an undo, even after a
// restart, removes exactly those (as a product delete does: kept, inactive,
// so pulls carry the removal to devices).
#include <QString>

#include <map>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace import_routes_detail {

// Turns rows of loosely typed JSON into products and remembers which ones it made. Each row passes
// rowProblem, then a duplicate test on its nameKey, then productInput, and ends as an update of an
// existing record, a new product through addProduct, or an entry in the skipped list. One bad row
// does not stop the others. The ids of new products go into a batch record, which undoImport later
// reads; updated products are not in it, so an undo leaves their new values alone.
constexpr const char* kBatches = "product_import_batches";
constexpr const char* kProductsCollection = "products";

// Names compare trimmed and without letter case (any script).
std::string nameKey(const std::string& name) {
  // The key is for comparing only: "CAFÉ " and "café" give the same key, while the stored name
  // keeps the row's own letter case.
  return QString::fromStdString(name).trimmed().toCaseFolded().toStdString();
}

// A whole number of at least 0 (a real without fraction counts), or nullopt.
std::optional<std::int64_t> wholeAtLeastZero(const Json& v) {
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    return n >= 0 ? std::optional(n) : std::nullopt;
  }
  if (v.is_number_unsigned()) return static_cast<std::int64_t>(v.get<std::uint64_t>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The 9e18 limit lies below the largest 64-bit integer, about 9.22e18, so the cast is well
    // defined. Casting there and back reveals a fraction: 12.0 gives 12, but 12.5 comes back as 12
    // and is refused. NaN fails the first comparison.
    if (d >= 0 && d < 9e18 && static_cast<double>(static_cast<std::int64_t>(d)) == d) {
      return static_cast<std::int64_t>(d);
    }
  }
  return std::nullopt;
}

// Returns the reason code of the first fault found, or nullptr for a usable row. productInput
// depends on this check, since it dereferences the parsed prices and quantity without testing
// them.
const char* rowProblem(const Json& row) {
  if (!row.is_object() || !row.contains("customName") || !row["customName"].is_string() ||
      trimmed(row["customName"].get<std::string>()).empty()) {
    return "MISSING_NAME";
  }
  if (!row.contains("costPrice") || !wholeAtLeastZero(row["costPrice"])) return "INVALID_COST";
  if (!row.contains("sellingPrice") || !wholeAtLeastZero(row["sellingPrice"])) return "INVALID_SELLING_PRICE";
  if (has(row, "quantity") && !wholeAtLeastZero(row["quantity"])) return "INVALID_QUANTITY";
  return nullptr;
}

// The product fields a row carries, as a product create takes them.
Json productInput(const Json& row) {
  Json input = {{"customName", trimmed(row["customName"].get<std::string>())},
                {"costPrice", *wholeAtLeastZero(row["costPrice"])},
                {"sellingPrice", *wholeAtLeastZero(row["sellingPrice"])}};
  // Giving a quantity is what turns stock tracking on: a row with 0 is tracked and out of stock, a
  // row without one is stored as 0 and untracked.
  if (has(row, "quantity")) {
    input["quantity"] = *wholeAtLeastZero(row["quantity"]);
    input["tracksStock"] = true;
  } else {
    input["quantity"] = 0;
    input["tracksStock"] = false;
  }
  // From here on, optional fields of the wrong type are left out and the row is still accepted.
  // is_number_integer is false for 5.0, so that is left out too.
  if (row.contains("lowStockThreshold") && row["lowStockThreshold"].is_number_integer()) {
    input["lowStockThreshold"] = row["lowStockThreshold"];
  }
  if (row.contains("minPrice") && row["minPrice"].is_number_integer()) input["minPrice"] = row["minPrice"];
  for (const char* key : {"category", "unit"}) {
    if (row.contains(key) && row[key].is_string() && !trimmed(row[key].get<std::string>()).empty()) {
      input[key] = trimmed(row[key].get<std::string>());
    }
  }
  return input;
}

Reply importProducts(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kManageInventory);
  checkFields(c.body, {{"rows", Kind::Array, Need::Required}, {"mode", Kind::Text}});
  const std::string mode = text(c.body, "mode", "skip");
  if (mode != "skip" && mode != "update") {
    throw ApiError(400, "INVALID_FIELD", "mode must be skip or update", {{"field", "mode"}});
  }
  std::map<std::string, Record> existing;  // live products by name key
  for (auto& r : c.state.records(kProductsCollection, store, std::nullopt, false)) {
    if (r.body.contains("customName") && r.body["customName"].is_string()) {
      // emplace keeps the first record when two live products share a key, so an update reaches
      // only that one.
      existing.emplace(nameKey(r.body["customName"].get<std::string>()), std::move(r));
    }
  }
  const Json& rows = c.body["rows"];
  std::map<std::string, bool> inBatch;
  Json created = Json::array();
  Json skipped = Json::array();
  std::int64_t updated = 0;
  std::int64_t position = 0;
  for (const Json& row : rows) {
    ++position;
    // The caller's own `_row` number is preferred, so that skipped rows can be matched to their
    // source. Without it the position counts from 1.
    const Json rowNumber = row.is_object() && row.contains("_row") && row["_row"].is_number() ? row["_row"]
                                                                                               : Json(position);
    const Json name = row.is_object() && row.contains("customName") ? row["customName"] : Json(nullptr);
    const char* problem = rowProblem(row);
    std::string key;
    if (!problem) {
      key = nameKey(row["customName"].get<std::string>());
      const bool seen = inBatch.contains(key);
      // A name repeated within the request is a duplicate in both modes, so the first valid row
      // wins. A row refused for another reason is not entered in inBatch and does not block a
      // later one.
      if (seen || (mode == "skip" && existing.contains(key))) problem = "DUPLICATE";
    }
    if (problem) {
      skipped.push_back({{"row", rowNumber}, {"name", name}, {"reason", problem}});
      continue;
    }
    inBatch[key] = true;
    const Json input = productInput(row);
    // Only "update" mode gets here with a match, as "skip" has already marked it DUPLICATE.
    if (auto it = existing.find(key); it != existing.end()) {
      Record& r = it->second;
      for (const auto& [field, value] : input.items()) {
        // The names match by key but may differ in letter case; the stored spelling is kept.
        if (field == "customName") continue;
        if (field == "quantity" && !has(row, "quantity")) continue;  // an untracked row keeps the count
        if (field == "tracksStock" && !has(row, "quantity")) continue;
        r.body[field] = value;
      }
      c.state.saveRecord(r);
      ++updated;
      continue;
    }
    created.push_back(addProduct(c.state, store, input));
  }
  // The batch is saved even when no product was created, so the returned batchId can always be
  // undone.
  Record batch{kBatches, newUuid(), store, {{"productIds", created}}};
  c.state.saveRecord(batch);
  return ok({{"batchId", batch.id},
             {"imported", created.size()},
             {"updated", updated},
             {"skipped", std::move(skipped)},
             {"total", rows.size()}});
}

Reply undoImport(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kManageInventory);
  auto batch = c.state.record(kBatches, c.param(1));
  // A batch of another store gets the same 404 as an unknown one, and so does a batch that was
  // already undone.
  if (!batch || batch->storeId != store || batch->deleted) {
    throw ApiError(404, "NOT_FOUND", "import batch " + c.param(1) + " not found");
  }
  std::int64_t removed = 0;
  for (const Json& id : batch->body["productIds"]) {
    auto product = c.state.record(kProductsCollection, id.get<std::string>());
    // Products deleted since the import are passed over and not counted, so `removed` may be lower
    // than `imported` was.
    if (!product || product->storeId != store || product->deleted) continue;
    product->deleted = true;
    product->body["isActive"] = false;
    product->body["deletedAt"] = isoTime(c.now());
    c.state.saveRecord(*product);
    ++removed;
  }
  // The batch is marked last: if the loop stops early it can be undone again, and the products
  // already removed are skipped.
  batch->deleted = true;
  c.state.saveRecord(*batch);
  return ok({{"removed", removed}});
}

constexpr Route kImportRoutes[] = {
    {"POST", "/stores/{}/product-import", Access::Store, importProducts},
    {"DELETE", "/stores/{}/product-import/{}", Access::Store, undoImport},
};

}  // namespace import_routes_detail

std::span<const Route> importRoutes() { return import_routes_detail::kImportRoutes; }

}  // namespace qiro::devbackend
