// The synced collections: uploads and pulls of everything the device writes
// first (products and stock, sales and refunds, expenses, customers, credits
// and repayments, change IOUs, invoices, handset units, passports, swaps,
// attributes, category templates, services and jobs).
//
// Every collection is rows of the `records` table (state.h). An upload
// answers {"data": {"id", "<item>": record}}, 201 when it created the record
// and 200 when it changed one or met a repeat. Repeats are idempotent where
// the client sends a key of its own: the localId of a sale, product,
// expense, customer, credit, repayment or change IOU (a create that repeats
// one answers the record it made the first time, unchanged, with 200), a
// refund's refundId, and the ids of movements, invoices, units, passports,
// swaps, categories, services and jobs (the server keeps those ids as its
// own). Other creates get a new UUID each time.
//
// A pull answers {"data": {"<list>": [...], "delta": {cursor, applied,
// cursorExpired}, "page", "limit"}}. Records come in change order. Without
// `page` and `limit` the whole collection comes at once; with either, pages
// of `limit` (at most 500, default 500). `updatedSince` takes a cursor of an
// earlier answer and gives only what changed after it (applied: true); a
// cursor this server cannot have given (unreadable, or later than its
// clock) gives the whole collection with cursorExpired: true. The cursor of
// a full page is the change stamp of its last record, so a client that
// stops after one page misses nothing; otherwise it is the present stamp.
// Deleted products and services stay in pulls (isActive false) so that
// other devices learn of the deletion; other deleted records drop out.
//
// Stock counts follow the stock ledger: each stock movement changes its
// product's quantity once (never below 0), as on the device. Sales, refunds
// and restocks leave counts alone, because the device sends a movement for
// each of them.
#include <algorithm>
#include <cctype>

#include "core/utils/money_bound.h"
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

// Describes one synced collection to the shared helpers. `name` selects the rows and also the
// extra fields that present() adds, while itemKey doubles as the noun in 404 and 409 messages. The
// objects below are constants at namespace scope because pullStoreCollection takes one of them as
// a template argument.
struct Collection {
  std::string_view name;                          // rows of `records`
  const char* listKey;                            // the list of a pull
  const char* itemKey;                            // the record in an upload answer
  bool tombstones = false;                        // deleted records stay in pulls
  const char* pullPermission = permission::kNone;  // what a salesperson needs to pull
};

constexpr Collection kProducts{"products", "products", "product", true};
constexpr Collection kServices{"services", "services", "service", true};
constexpr Collection kJobs{"jobs", "jobs", "job"};
constexpr Collection kSales{"sales", "sales", "sale"};
// Refunds have no pull route of their own. They reach other devices inside the sale, where
// presentRefund puts them.
constexpr Collection kRefunds{"refunds", "refunds", "refund"};
constexpr Collection kExpenses{"expenses", "expenses", "expense"};
constexpr Collection kCustomers{"customers", "customers", "customer"};
// Of the store collections, credits and invoices are the ones whose pull asks for a permission
// beyond access to the store.
constexpr Collection kCredits{"credits", "credits", "credit", false, permission::kViewCredit};
constexpr Collection kChangeIous{"change_ious", "changeIous", "changeIou"};
constexpr Collection kUnits{"units", "units", "unit"};
constexpr Collection kPassports{"passports", "passports", "passport"};
constexpr Collection kSwaps{"swaps", "swaps", "swap"};
constexpr Collection kInvoices{"invoices", "invoices", "invoice", false, permission::kInvoice};
constexpr Collection kCategories{"categories", "categories", "category"};
// Movements and restocks are only uploaded: no entry of the route table pulls them. Their effect
// on other devices comes through the product's quantity.
constexpr Collection kMovements{"stock_movements", "movements", "movement"};
constexpr Collection kRestocks{"restocks", "restocks", "restock"};

// Limits a page of a pull and also the number of movements in one upload. The error text in
// stockMovements repeats the number.
constexpr int kMaxPageSize = 500;

// The server time (epoch milliseconds) of a product's last edit (PUT), kept
// in its body for the conflict check and never presented.
constexpr const char* kEditedAtKey = "_editedAt";

namespace creditStatus {
// A credit starts as outstanding. A repayment makes it partial while something remains and settled
// at 0, and a refund of its sale settles it directly.
constexpr const char* kOutstanding = "outstanding";
constexpr const char* kPartial = "partial";
constexpr const char* kSettled = "settled";
}  // namespace creditStatus

namespace iouStatus {
constexpr const char* kPending = "pending";
constexpr const char* kSettled = "settled";
}  // namespace iouStatus

namespace invoiceStatus {
// An uploaded invoice may carry its own status and is unpaid when it names none. The settle and
// cancel actions of updateInvoice write the other two.
constexpr const char* kUnpaid = "unpaid";
constexpr const char* kPaid = "paid";
constexpr const char* kCancelled = "cancelled";
}  // namespace invoiceStatus

// ---------------------------------------------------------------- fields

// A field of an entity: its rule and the value it takes when absent. A
// null fallback marks a field that may be null; sending null for another
// field keeps its present value.
struct Rule {
  Field field;
  Json fallback;
};
using Rules = std::vector<Rule>;

// Checks without changing anything. It has to run before build(), which converts numbers without
// looking at their type again. The prefix puts the place into the field name of an error, as in
// "items[2].quantity".
void check(const Json& in, const Rules& rules, const std::string& prefix = "") {
  for (const auto& s : rules) checkField(in, s.field, prefix);
}

// JSON may carry a whole number as 3.0, which the parser holds as a floating value; this gives the
// integer 3 for it. A fraction would be cut off and a value that is no number would throw, so the
// field must have been checked before.
std::int64_t whole(const Json& v) {
  return v.is_number_float() ? static_cast<std::int64_t>(v.get<double>()) : v.get<std::int64_t>();
}

// Ids travel in paths or are the server's to set; bodies do not keep them.
bool keptOutOfBody(std::string_view key) {
  return key == "id" || key == "storeId" || key == "localId" || key == "baseUpdatedAt";
}

// `base` with the fields of `in` laid over it (checked before).
Json build(const Json& in, const Rules& rules, Json base = Json::object(), bool topLevel = true) {
  for (const auto& s : rules) {
    const char* name = s.field.name;
    if (topLevel && keptOutOfBody(name)) continue;
    const auto it = in.find(name);
    if (it == in.end() || it->is_null()) {
      if (it != in.end() && s.fallback.is_null()) {
        base[name] = nullptr;
      } else if (!base.contains(name)) {
        base[name] = s.fallback;
      }
      continue;
    }
    // Integer and Amount values are stored as integers even when sent as 3.0. Other kinds, Price
    // among them, are stored just as they came.
    base[name] = s.field.kind == Kind::Integer || s.field.kind == Kind::Amount ? Json(whole(*it)) : *it;
  }
  return base;
}

// The list at `key`, each element checked and built (ids kept).
Json buildList(const Json& in, const char* key, const Rules& rules) {
  Json out = Json::array();
  const auto it = in.find(key);
  if (it == in.end() || it->is_null()) return out;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& element = (*it)[i];
    const std::string prefix = std::string(key) + "[" + std::to_string(i) + "]";
    if (!element.is_object()) {
      throw ApiError(400, "INVALID_FIELD", prefix + " must be an object", {{"field", prefix}});
    }
    check(element, rules, prefix + ".");
    out.push_back(build(element, rules, Json::object(), false));
  }
  return out;
}

// A member of `o`, null when absent.
const Json& member(const Json& o, const char* key) {
  static const Json none;
  const auto it = o.find(key);
  return it == o.end() ? none : *it;
}

// A missing field counts as blank too. Updates therefore call this only when the field was sent,
// or a change that leaves the name out would be refused.
void requireNotBlank(const Json& body, const char* key) {
  if (trimmed(text(body, key)).empty()) {
    throw ApiError(400, "INVALID_FIELD", std::string(key) + " must not be blank", {{"field", key}});
  }
}

// A body id, when sent, must be the one of the path.
void requireSameId(const Json& body, const char* key, const std::string& pathId) {
  if (has(body, key) && text(body, key) != pathId) {
    throw ApiError(400, "INVALID_FIELD", std::string(key) + " differs from the id in the path", {{"field", key}});
  }
}

// Sums and products of amounts stay within the money bound, as in the app.
std::int64_t checkedAmount(std::optional<std::int64_t> amount, const char* field) {
  if (!amount) throw ApiError(400, "INVALID_FIELD", std::string(field) + " is out of range", {{"field", field}});
  return *amount;
}

std::int64_t checkedProduct(std::int64_t quantity, std::int64_t price, const char* field) {
  return checkedAmount(money::times(price, quantity), field);
}

std::int64_t checkedSum(std::int64_t a, std::int64_t b, const char* field) {
  return checkedAmount(money::add(a, b), field);
}

// Create and update share one list so that they cannot drift apart; they differ only in the three
// fields whose need is passed in. On an update a fallback matters only for a key the stored body
// lacks.
Rules productRules(Need need) {
  return {{{"customName", Kind::Text, need}, ""},
          {{"globalProductId", Kind::Text}, nullptr},
          {{"globalNameEn", Kind::Text}, nullptr},
          {{"globalNameFr", Kind::Text}, nullptr},
          {{"costPrice", Kind::Amount, need}, 0},
          {{"sellingPrice", Kind::Amount, need}, 0},
          {{"minPrice", Kind::Amount}, nullptr},
          {{"quantity", Kind::Integer}, 0},
          {{"lowStockThreshold", Kind::Integer}, 5},
          {{"tracksStock", Kind::Bool}, true},
          {{"category", Kind::Text}, nullptr},
          {{"unit", Kind::Text}, nullptr},
          {{"expiryDate", Kind::Text}, nullptr},
          {{"categoryTemplateId", Kind::Text}, nullptr},
          {{"attributes", Kind::Object}, nullptr},
          {{"imageUrl", Kind::Text}, nullptr},
          {{"imagePublicId", Kind::Text}, nullptr},
          {{"isActive", Kind::Bool}, true}};
}

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// other rule functions work in the same way.
const Rules& productCreateRules() {
  static const Rules rules = productRules(Need::Required);
  return rules;
}

const Rules& productUpdateRules() {
  static const Rules rules = productRules(Need::Optional);
  return rules;
}

// ---------------------------------------------------------------- records

Json newProductBody(const Json& input) {
  Json body = build(input, productCreateRules());
  body["deletedAt"] = nullptr;
  return body;
}

Json present(State& st, const Collection& col, const Record& r);

Reply uploaded(State& st, const Collection& col, const Record& r, bool created) {
  return ok({{"id", r.id}, {col.itemKey, present(st, col, r)}}, created ? 201 : 200);
}

// A record of `storeId`: 404 when unknown there (or deleted, unless
// `allowDeleted`).
Record requireRecord(Ctx& c, const Collection& col, const std::string& storeId, const std::string& id,
                     bool allowDeleted = false) {
  auto r = c.state.record(col.name, id);
  if (!r || r->storeId != storeId || (r->deleted && !allowDeleted)) {
    throw ApiError(404, "NOT_FOUND", std::string(col.itemKey) + " " + id + " not found");
  }
  return *r;
}

// Saves `body` under a client-chosen id: creates it, or replaces the
// record of the same store. An id already used by another store is a
// conflict, unless `mayMove` (a passport moves to the store that writes it
// last, as on the device).
Reply putById(Ctx& c, const Collection& col, const std::string& storeId, const std::string& id, Json body,
              bool mayMove = false) {
  auto existing = c.state.record(col.name, id);
  if (existing && existing->storeId != storeId && !mayMove) {
    throw ApiError(409, "CONFLICT", std::string(col.itemKey) + " " + id + " belongs to another store");
  }
  // Starting from the stored record keeps what is not set below, such as its createdAt. Clearing
  // the deletion mark means that uploading a deleted record again brings it back.
  Record r = existing ? *existing : Record{std::string(col.name), id, storeId};
  r.storeId = storeId;
  r.body = std::move(body);
  r.deleted = false;
  c.state.saveRecord(r);
  return uploaded(c.state, col, r, !existing);
}

// The device's own id of a record it creates (`localId`), when sent.
std::optional<std::string> clientKeyOf(const Json& body) {
  checkFields(body, {{"localId", Kind::Id}});
  if (!has(body, "localId")) return std::nullopt;
  return text(body, "localId");
}

// The record an earlier create with the same client key made in the store.
std::optional<Record> earlierCreate(Ctx& c, const Collection& col, const std::string& storeId,
                                    const std::optional<std::string>& clientKey) {
  if (!clientKey) return std::nullopt;
  return c.state.recordByKey(col.name, storeId, *clientKey);
}

Record saveNew(Ctx& c, const Collection& col, const std::string& storeId, Json body,
               const std::optional<std::string>& clientKey = std::nullopt) {
  Record r{std::string(col.name), newUuid(), storeId, std::move(body)};
  // Storing the key with the record is what lets earlierCreate find it when the same create comes
  // again.
  c.state.saveRecord(r, clientKey);
  return r;
}

// The debt is worked out from the credits each time and never stored with the customer. Remaining
// balances of 5,000 and 1,200 and a settled credit at 0 give 6,200. If the sum has no value within
// the money bound, kMaxAmount is given instead of failing the whole pull.
std::int64_t debtOf(State& st, const Record& customer) {
  money::Sum debt;
  for (const auto& credit : st.recordsWith(kCredits.name, customer.storeId, "customerId", customer.id)) {
    debt += integer(credit.body, "remainingBalance");
  }
  return debt.valueOr(money::kMaxAmount);
}

// Re-stamps a customer whose balance changed, so that pulls with a cursor
// bring the new debt.
void touchCustomer(State& st, const std::string& storeId, const Json& customerId) {
  if (!customerId.is_string()) return;
  auto r = st.record(kCustomers.name, customerId.get<std::string>());
  if (r && r->storeId == storeId) st.saveRecord(*r);
}

// A sale carries its refund, so that the devices that did not make it learn
// of it: status "refunded" and the refund (id, amount, refundedAt, restock,
// reason), or status "completed".
void presentRefund(State& st, const Record& sale, Json& out) {
  const auto refunds = st.recordsWith(kRefunds.name, sale.storeId, "saleId", sale.id);
  if (refunds.empty()) {
    out["status"] = "completed";
    return;
  }
  const Record& refund = refunds.front();
  out["status"] = "refunded";
  out["refund"] = {{"id", refund.id},
                   {"amount", member(refund.body, "amount")},
                   {"refundedAt", member(refund.body, "refundedAt")},
                   {"restock", member(refund.body, "restock")},
                   {"reason", member(refund.body, "reason")}};
}

// Builds what a client sees of a record: the id and store, the body without the private edit time,
// the times, then the fields derived for its collection. Uploads and pulls both come through here,
// so a device gets the same shape either way. Presenting a customer or a sale reads further
// records, which a pull does once for each row.
Json present(State& st, const Collection& col, const Record& r) {
  Json out = {{"id", r.id}, {"storeId", r.storeId}};
  for (const auto& [k, v] : r.body.items()) {
    if (k != kEditedAtKey) out[k] = v;
  }
  // A time already in the body wins, as with a swap, which keeps the device's own. updatedAt is
  // always the server's stamp, even if the body has a key of that name.
  if (!out.contains("createdAt")) out["createdAt"] = isoTime(r.createdAt);
  out["updatedAt"] = isoTime(r.updatedAt);
  if (col.name == kCustomers.name) out["totalDebt"] = debtOf(st, r);
  if (col.name == kSales.name) presentRefund(st, r, out);
  if (col.name == kCategories.name) {
    // The names are read out of the stored template and not kept beside it, so they follow every
    // new template. A missing or non-text name gives an empty nameEn but a null nameFr.
    const Json& t = member(r.body, "template");
    out["nameEn"] = t.is_object() && t.contains("nameEn") && t["nameEn"].is_string() ? t["nameEn"] : Json("");
    out["nameFr"] = t.is_object() && t.contains("nameFr") && t["nameFr"].is_string() ? t["nameFr"] : Json(nullptr);
  }
  return out;
}

// ---------------------------------------------------------------- pulls

int positiveParam(const httplib::Request& req, const char* name, int fallback, int max) {
  if (!req.has_param(name)) return fallback;
  const std::string v = req.get_param_value(name);
  // At most nine digits means at most 999,999,999, which fits an int, so std::stoi below cannot
  // overflow. The test for digits also keeps it from throwing on other text.
  const bool digits = !v.empty() && v.size() <= 9 && std::all_of(v.begin(), v.end(), [](char ch) {
                        return ch >= '0' && ch <= '9';
                      });
  if (!digits || std::stoi(v) < 1) {
    throw ApiError(400, "INVALID_QUERY", std::string(name) + " must be a whole number of at least 1",
                   {{"field", name}});
  }
  return std::min(std::stoi(v), max);
}

// Serves every pull except the category list. The caller must have checked access to the store,
// since nothing here does.
Reply pull(Ctx& c, const Collection& col, const std::string& storeId) {
  const auto& req = c.req;
  // Either parameter turns paging on: `page` alone uses a limit of 500 and `limit` alone starts at
  // page 1. With neither, -1 asks for all rows. The cap on the page number keeps the offset within
  // an int: 999,999 times 500 is 499,999,500.
  const bool paged = req.has_param("page") || req.has_param("limit");
  const int page = positiveParam(req, "page", 1, 1'000'000);
  const int limit = paged ? positiveParam(req, "limit", kMaxPageSize, kMaxPageSize) : -1;
  const std::int64_t watermark = c.state.watermark();
  std::optional<std::int64_t> since;
  bool expired = false;
  // An empty updatedSince is treated like a missing one: the whole collection is sent, without
  // being called expired.
  if (req.has_param("updatedSince") && !req.get_param_value("updatedSince").empty()) {
    const auto cursor = parseIsoTime(req.get_param_value("updatedSince"));
    // A cursor equal to the watermark is accepted, which is what a device sends back when nothing
    // has changed since its last pull.
    if (cursor && *cursor <= watermark) {
      since = cursor;
    } else {
      expired = true;
    }
  }
  // Tombstones are asked for only where the collection keeps them. For the others a deleted record
  // is simply missing from the list.
  const auto rows = c.state.records(col.name, storeId, since, col.tombstones, limit,
                                    paged ? (page - 1) * limit : 0);
  Json list = Json::array();
  for (const auto& r : rows) list.push_back(present(c.state, col, r));
  // A page is full when it holds exactly `limit` rows, even if nothing follows it. With 1,200
  // records and a limit of 500, pages 1 and 2 give the stamp of their last row, and page 3, with
  // 200 rows, gives the watermark. A full page is never empty, as the limit is at least 1, so
  // rows.back() is valid.
  const bool full = paged && static_cast<int>(rows.size()) == limit;
  const std::int64_t cursor = full ? rows.back().updatedAt : watermark;
  return ok({{col.listKey, std::move(list)},
             {"delta", {{"cursor", isoTime(cursor)}, {"applied", since.has_value()}, {"cursorExpired", expired}}},
             {"page", page},
             {"limit", paged ? Json(limit) : Json(nullptr)}});
}

// The store named by the query parameter `storeId` (sales and expenses).
std::string storeFromQuery(Ctx& c) {
  const std::string id = c.req.has_param("storeId") ? c.req.get_param_value("storeId") : "";
  if (id.empty()) throw ApiError(400, "INVALID_QUERY", "storeId is required", {{"field", "storeId"}});
  requireStore(c, id);
  return id;
}

// The collection is a template argument because a route holds a plain function taking only the
// context. Each use in the route table makes its own function, with the collection and its
// permission built in.
template <const Collection& col>
Reply pullStoreCollection(Ctx& c) {
  requireStore(c, c.param(0), col.pullPermission);
  return pull(c, col, c.param(0));
}

// ---------------------------------------------------------------- products and stock

Reply createProduct(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, productCreateRules());
  requireNotBlank(c.body, "customName");
  const auto key = clientKeyOf(c.body);
  if (auto earlier = earlierCreate(c, kProducts, store, key)) return uploaded(c.state, kProducts, *earlier, false);
  return uploaded(c.state, kProducts, saveNew(c, kProducts, store, newProductBody(c.body), key), true);
}

// A partial update: fields that are not sent keep their stored values. Without baseUpdatedAt there
// is no conflict check, and the last writer wins.
Reply updateProduct(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, productUpdateRules());
  checkFields(c.body, {{"baseUpdatedAt", Kind::Text}});
  if (has(c.body, "customName")) requireNotBlank(c.body, "customName");
  Record r = requireRecord(c, kProducts, store, c.param(1));
  if (has(c.body, "baseUpdatedAt")) {
    const auto base = parseIsoTime(text(c.body, "baseUpdatedAt"));
    if (!base) {
      throw ApiError(400, "INVALID_FIELD", "baseUpdatedAt must be an ISO-8601 time", {{"field", "baseUpdatedAt"}});
    }
    // Whole seconds: the device keeps its times to the second. Only an
    // earlier edit counts: the product's own create and the stock movements
    // that change its count are no conflict, or an edit made on the device
    // before the create reached the server would always be refused.
    const Json& edited = member(r.body, kEditedAtKey);
    // Both times are cut to whole seconds. An edit stored at 10,900 ms against a base of 10,200 ms
    // compares 10 with 10 and passes; an edit at 11,050 ms against a base of 10,999 ms compares 11
    // with 10 and is refused. A product without an edit time has never been changed by this route
    // and cannot conflict.
    if (edited.is_number_integer() && edited.get<std::int64_t>() / 1000 > *base / 1000) {
      throw ApiError(409, "CONFLICT", "the product changed on the server after this edit");
    }
  }
  // Building over the stored body is what makes the update partial. A quantity that is sent
  // replaces the count outright, whereas a stock movement adds to it.
  r.body = build(c.body, productUpdateRules(), r.body);
  // This is the only place that writes the edit time, so other changes to the product do not count
  // as edits in the check above.
  r.body[kEditedAtKey] = c.now();
  c.state.saveRecord(r);
  return uploaded(c.state, kProducts, r, false);
}

// Deleted products are let through so that a device that missed the first answer can ask again.
// The repeat saves nothing: the first deletedAt stays and the product is not stamped as changed a
// second time.
Reply deleteProduct(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kManageInventory);
  Record r = requireRecord(c, kProducts, store, c.param(1), true);
  if (!r.deleted) {
    r.deleted = true;
    r.body["isActive"] = false;
    r.body["deletedAt"] = isoTime(c.now());
    c.state.saveRecord(r);
  }
  return ok({{"id", r.id}, {"deleted", true}});
}

Reply restock(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  checkFields(c.body, {{"addQuantity", Kind::Integer, Need::Required}, {"note", Kind::Text}});
  // Called only for its 404, so that no restock is recorded for a product that is unknown or
  // deleted in this store. The product itself is not changed here.
  requireRecord(c, kProducts, store, c.param(1));
  const Json body = {{"productId", c.param(1)},
                     {"addQuantity", integer(c.body, "addQuantity")},
                     {"note", textOrNull(c.body, "note")}};
  return uploaded(c.state, kRestocks, saveNew(c, kRestocks, store, body), true);
}

// The id is part of the rules because it is what recognises a repeat. The elements are built as
// list entries, which keeps their id, and stockMovements then moves it from the body to the
// record.
const Rules& movementRules() {
  static const Rules rules = {{{"id", Kind::Id, Need::Required}, nullptr},
                              {{"productId", Kind::Id, Need::Required}, nullptr},
                              {{"unitId", Kind::Text}, nullptr},
                              {{"delta", Kind::Integer, Need::Required}, 0},
                              {{"reason", Kind::Text, Need::Required}, ""},
                              {{"refId", Kind::Text}, nullptr},
                              {{"note", Kind::Text}, nullptr},
                              {{"createdBy", Kind::Text}, nullptr},
                              {{"createdAt", Kind::Text}, nullptr}};
  return rules;
}

// Applies movements in the order sent, each one exactly once by its id. The answer carries the
// counts that result, so a device can bring its own into line.
Reply stockMovements(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  checkFields(c.body, {{"movements", Kind::Array, Need::Required}});
  const Json& movements = c.body["movements"];
  if (movements.size() > kMaxPageSize) {
    throw ApiError(400, "INVALID_FIELD", "send at most 500 movements at once", {{"field", "movements"}});
  }
  // The whole list is checked before the first count is touched, so a malformed entry refuses the
  // upload before anything is saved.
  const Json checked = buildList(c.body, "movements", movementRules());
  int applied = 0;
  int repeated = 0;
  for (const Json& m : checked) {
    const std::string id = m.at("id").get<std::string>();
    // Every applied movement is saved within the loop, so this also catches an id that appears
    // twice in one upload. The second one counts as repeated and leaves the stock alone.
    if (auto existing = c.state.record(kMovements.name, id)) {
      if (existing->storeId != store) {
        throw ApiError(409, "CONFLICT", "movement " + id + " belongs to another store");
      }
      ++repeated;  // applied when it first came, whose answer the device may have missed
      continue;
    }
    // Read afresh for each movement, so that several movements of one product build on each other.
    // A deleted product is accepted, because a device may send what it recorded before it learned
    // of the deletion.
    Record product = requireRecord(c, kProducts, store, m.at("productId").get<std::string>(), true);
    const std::int64_t quantity = checkedSum(integer(product.body, "quantity"), whole(m.at("delta")), "delta");
    // The floor is applied after each movement, not at the end, so order matters. From 3, a delta
    // of -5 gives 0 and a following +4 gives 4, while the same two in the other order give 7 and
    // then 2.
    product.body["quantity"] = std::max<std::int64_t>(0, quantity);
    c.state.saveRecord(product);
    Json body = m;
    body.erase("id");
    Record movement{std::string(kMovements.name), id, store, std::move(body)};
    // Saving the movement under its own id is what marks it as applied. Without this record a
    // resend would change the count again.
    c.state.saveRecord(movement);
    ++applied;
  }
  // The count of every product named, after the movements: what the device
  // takes as the server's.
  Json quantities = Json::object();
  // Goes over repeated movements as well, so a device that missed the first answer still gets the
  // counts. A product named several times fills the same key, and one that is unknown or in
  // another store is left out.
  for (const Json& m : checked) {
    const std::string productId = m.at("productId").get<std::string>();
    if (auto product = c.state.record(kProducts.name, productId); product && product->storeId == store) {
      quantities[productId] = integer(product->body, "quantity");
    }
  }
  // An upload of repeats only, or an empty list, created nothing and so answers 200.
  return ok({{"applied", applied}, {"repeated", repeated}, {"quantities", std::move(quantities)}},
            applied > 0 ? 201 : 200);
}

// Replaces both values together: leaving out categoryId sets it to null, and the attributes are
// not merged with the old ones. The edit time is not touched, so this does not make a later
// product update conflict.
Reply putProductAttributes(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  checkFields(c.body, {{"categoryId", Kind::Text}, {"attributes", Kind::Object, Need::Required}});
  Record product = requireRecord(c, kProducts, store, c.param(1));
  product.body["categoryTemplateId"] = textOrNull(c.body, "categoryId");
  product.body["attributes"] = c.body["attributes"];
  c.state.saveRecord(product);
  return ok({{"productAttributes", {{"categoryId", product.body["categoryTemplateId"]},
                                    {"attributes", product.body["attributes"]}}}});
}

Reply getProductAttributes(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  const Record product = requireRecord(c, kProducts, store, c.param(1));
  const Json& attributes = member(product.body, "attributes");
  // A product that never had attributes stores null there; the client gets an empty object
  // instead, so it can read the same shape in both cases.
  return ok({{"productAttributes",
              {{"categoryId", member(product.body, "categoryTemplateId")},
               {"attributes", attributes.is_object() ? attributes : Json::object()}}}});
}

// ---------------------------------------------------------------- sales and refunds

Reply createSale(Ctx& c) {
  checkFields(c.body, {{"storeId", Kind::Id, Need::Required},
                       {"localId", Kind::Id, Need::Required},
                       {"items", Kind::Array, Need::Required},
                       {"salespersonId", Kind::Text},
                       {"discountAmount", Kind::Amount},
                       {"discountType", Kind::Text},
                       {"customerName", Kind::Text},
                       {"paymentMethod", Kind::Text},
                       {"paymentNote", Kind::Text},
                       {"belowMinAmount", Kind::Amount},
                       {"currency", Kind::Text}});
  checkList(c.body, "items", {{"storeProductId", Kind::Text},
                              {"storeServiceId", Kind::Text},
                              {"itemName", Kind::Text},
                              {"quantity", Kind::Integer, Need::Required},
                              {"unitPrice", Kind::Amount, Need::Required},
                              {"costPrice", Kind::Amount},
                              {"performedBy", Kind::Text}});
  const std::string store = text(c.body, "storeId");
  requireStore(c, store);
  const std::string localId = text(c.body, "localId");
  // Asked before anything is computed, so a resent sale is answered with the stored one, including
  // a refund made since.
  if (auto existing = c.state.recordByKey(kSales.name, store, localId)) {
    return uploaded(c.state, kSales, *existing, false);
  }
  Json lines = Json::array();
  std::int64_t subtotal = 0;
  for (const Json& item : c.body["items"]) {
    // A line with both ids is taken as a product line. One with neither is a product line too,
    // with a null productId, which leaves room for an item that is not in the catalogue.
    const bool service = has(item, "storeServiceId") && !has(item, "storeProductId");
    const std::int64_t quantity = integer(item, "quantity");
    // Both the line total and the running subtotal are checked against the money bound. Three at
    // 1,500 give 4,500, and a second line of 2 at 500 brings the subtotal to 5,500.
    const std::int64_t total = checkedProduct(quantity, integer(item, "unitPrice"), "items");
    subtotal = checkedSum(subtotal, total, "items");
    std::string name = text(item, "itemName");
    // Only a service line without a name looks one up, and only in the same store. The name is
    // copied into the line, so renaming the service later does not alter the sale. If it is not
    // found, the name stays empty.
    if (service && name.empty()) {
      if (auto s = c.state.record(kServices.name, text(item, "storeServiceId")); s && s->storeId == store) {
        name = text(s->body, "name");
      }
    }
    lines.push_back({{"itemType", service ? "service" : "product"},
                     {"productId", service ? Json(nullptr) : textOrNull(item, "storeProductId")},
                     {"storeServiceId", service ? textOrNull(item, "storeServiceId") : Json(nullptr)},
                     {"productName", name},
                     {"quantity", quantity},
                     {"unitPrice", integer(item, "unitPrice")},
                     {"costPrice", integer(item, "costPrice")},
                     {"totalPrice", total},
                     {"performedBy", textOrNull(item, "performedBy")}});
  }
  // The grand total is the subtotal less the discount, never below 0 nor
  // above the subtotal (as the point of sale computes it).
  const std::int64_t discount = integer(c.body, "discountAmount");
  std::int64_t grandTotal = subtotal;
  // With a subtotal of 10,000, a discount of 1,500 gives 8,500 and one of 12,000 gives 0. A
  // discount of 0 or less changes nothing. The discount is stored as sent, even where it exceeds
  // the subtotal.
  if (discount > 0) grandTotal = discount >= subtotal ? 0 : subtotal - discount;
  grandTotal = std::max<std::int64_t>(0, grandTotal);
  // localId goes into the body here although build() would drop it. Credits name their sale by
  // this id, and refundSale needs it to find them.
  Json body = {{"localId", localId},
               {"salespersonId", textOrNull(c.body, "salespersonId")},
               {"subtotal", subtotal},
               {"discountAmount", discount},
               {"discountType", textOrNull(c.body, "discountType")},
               {"grandTotal", grandTotal},
               {"customerName", textOrNull(c.body, "customerName")},
               {"paymentMethod", text(c.body, "paymentMethod", "cash")},
               {"paymentNote", textOrNull(c.body, "paymentNote")},
               {"belowMinAmount", integer(c.body, "belowMinAmount")},
               {"recordedAt", isoTime(c.now())},
               {"items", std::move(lines)}};
  // A sale in another money than the store's (an invoice's) keeps it.
  if (const std::string currency = trimmed(text(c.body, "currency")); !currency.empty()) body["currency"] = currency;
  return uploaded(c.state, kSales, saveNew(c, kSales, store, std::move(body), localId), true);
}

Reply pullSales(Ctx& c) { return pull(c, kSales, storeFromQuery(c)); }

// A refund settles the credits given for the sale (they are owed no more),
// as the device does when it records the refund.
Reply refundSale(Ctx& c) {
  // The path gives only the sale, so the sale must be read before the store is known and the
  // permission can be checked. The storeId of the body is checked for its type but does not choose
  // the store.
  const auto sale = c.state.record(kSales.name, c.param(0));
  if (!sale || sale->deleted) throw ApiError(404, "NOT_FOUND", "sale " + c.param(0) + " not found");
  const std::string store = sale->storeId;
  requireStore(c, store, permission::kRefund);
  checkFields(c.body, {{"refundId", Kind::Id, Need::Required},
                       {"reason", Kind::Text},
                       {"restock", Kind::Bool},
                       {"refundedAt", Kind::Text},
                       {"storeId", Kind::Text}});
  const std::string refundId = text(c.body, "refundId");
  // Has to come before the search for another refund of the sale. Otherwise a device that resends
  // its own accepted refund would be told that the sale is already refunded.
  if (auto existing = c.state.record(kRefunds.name, refundId)) {
    if (existing->storeId != store) throw ApiError(409, "CONFLICT", "refund " + refundId + " belongs to another store");
    return uploaded(c.state, kRefunds, *existing, false);
  }
  // A sale is refunded in full once: a second refund (another device's,
  // made before it learnt of the first) is refused with the refund the sale
  // has, which that device takes in place of its own.
  if (const auto refunds = c.state.recordsWith(kRefunds.name, store, "saleId", sale->id); !refunds.empty()) {
    throw ApiError(409, "SALE_ALREADY_REFUNDED", "sale " + sale->id + " is already refunded",
                   {{"refund", present(c.state, kRefunds, refunds.front())}});
  }
  const std::string refundedAt = text(c.body, "refundedAt", isoTime(c.now()));
  // The amount is the sale's grand total and not a value from the request, so a refund is always
  // for the full sale. `restock` is only recorded, true when not sent.
  Record refund{std::string(kRefunds.name), refundId, store,
                {{"saleId", sale->id},
                 {"reason", textOrNull(c.body, "reason")},
                 {"restock", flag(c.body, "restock", true)},
                 {"refundedAt", refundedAt},
                 {"amount", integer(sale->body, "grandTotal")}}};
  c.state.saveRecord(refund);
  Record refunded = *sale;  // changed: the next pulls with a cursor bring the refund
  c.state.saveRecord(refunded);
  // Credits hold the device's localId of the sale, whereas refunds hold the server's id, so the
  // two searches use different keys. Credits already settled are passed over and keep their
  // settledAt.
  for (Record credit : c.state.recordsWith(kCredits.name, store, "saleId", text(sale->body, "localId"))) {
    if (text(credit.body, "status") == creditStatus::kSettled) continue;
    // What is still owed becomes 0 without a repayment being added: amountPaid and the list of
    // payments go on showing what was really collected.
    credit.body["remainingBalance"] = 0;
    credit.body["status"] = creditStatus::kSettled;
    if (!has(credit.body, "settledAt")) credit.body["settledAt"] = refundedAt;
    c.state.saveRecord(credit);
    touchCustomer(c.state, store, credit.body["customerId"]);
  }
  return uploaded(c.state, kRefunds, refund, true);
}

// ---------------------------------------------------------------- expenses

const Rules& expenseRules(bool create) {
  static const Rules createRules = {{{"storeId", Kind::Id, Need::Required}, nullptr},
                                    {{"category", Kind::Text}, "other"},
                                    {{"description", Kind::Text}, nullptr},
                                    {{"amount", Kind::Price, Need::Required}, 0},
                                    {{"expenseDate", Kind::Text}, nullptr}};
  static const Rules updateRules = {{{"category", Kind::Text}, "other"},
                                    {{"description", Kind::Text}, nullptr},
                                    {{"amount", Kind::Price}, 0}};
  return create ? createRules : updateRules;
}

// The store is named in the body, so the fields are checked first and access to the store after
// that. build() then leaves storeId out of the stored body, since the record holds it.
Reply createExpense(Ctx& c) {
  check(c.body, expenseRules(true));
  const std::string store = text(c.body, "storeId");
  requireStore(c, store);
  const auto key = clientKeyOf(c.body);
  if (auto earlier = earlierCreate(c, kExpenses, store, key)) return uploaded(c.state, kExpenses, *earlier, false);
  Json body = build(c.body, expenseRules(true));
  // The rules give null for a missing date, because a fixed fallback cannot be the present time.
  // It is filled in here, before the expense is saved.
  if (body["expenseDate"].is_null()) body["expenseDate"] = isoTime(c.now());
  return uploaded(c.state, kExpenses, saveNew(c, kExpenses, store, std::move(body), key), true);
}

// The expense of the path, in a store of the caller.
Record expenseOfPath(Ctx& c) {
  auto r = c.state.record(kExpenses.name, c.param(0));
  if (!r) throw ApiError(404, "NOT_FOUND", "expense " + c.param(0) + " not found");
  requireStore(c, r->storeId);
  return *r;
}

Reply updateExpense(Ctx& c) {
  check(c.body, expenseRules(false));
  Record r = expenseOfPath(c);
  if (r.deleted) throw ApiError(404, "NOT_FOUND", "expense " + r.id + " not found");
  r.body = build(c.body, expenseRules(false), r.body);
  c.state.saveRecord(r);
  return uploaded(c.state, kExpenses, r, false);
}

// A repeated deletion answers the same as the first but saves nothing, so the expense is not
// stamped as changed again.
Reply deleteExpense(Ctx& c) {
  Record r = expenseOfPath(c);
  if (!r.deleted) {
    r.deleted = true;
    c.state.saveRecord(r);
  }
  return ok({{"id", r.id}, {"deleted", true}});
}

Reply pullExpenses(Ctx& c) { return pull(c, kExpenses, storeFromQuery(c)); }

// ---------------------------------------------------------------- customers and credits

const Rules& customerRules(Need nameNeed) {
  static const auto make = [](Need need) {
    return Rules{{{"storeId", Kind::Text}, nullptr},
                 {{"name", Kind::Text, need}, ""},
                 {{"phone", Kind::Text}, nullptr},
                 {{"email", Kind::Text}, nullptr},
                 {{"address", Kind::Text}, nullptr},
                 {{"birthday", Kind::Text}, nullptr},
                 {{"notes", Kind::Text}, nullptr},
                 {{"trustLevel", Kind::Text}, "unknown"}};
  };
  static const Rules create = make(Need::Required);
  static const Rules update = make(Need::Optional);
  return nameNeed == Need::Required ? create : update;
}

Reply createCustomer(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, customerRules(Need::Required));
  requireNotBlank(c.body, "name");
  const auto key = clientKeyOf(c.body);
  if (auto earlier = earlierCreate(c, kCustomers, store, key)) return uploaded(c.state, kCustomers, *earlier, false);
  return uploaded(c.state, kCustomers,
                  saveNew(c, kCustomers, store, build(c.body, customerRules(Need::Required)), key), true);
}

// Changes only the fields that are sent. The debt cannot be set this way: no rule names it, and
// present() works it out from the credits.
Reply updateCustomer(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, customerRules(Need::Optional));
  if (has(c.body, "name")) requireNotBlank(c.body, "name");
  Record r = requireRecord(c, kCustomers, store, c.param(1));
  r.body = build(c.body, customerRules(Need::Optional), r.body);
  c.state.saveRecord(r);
  return uploaded(c.state, kCustomers, r, false);
}

// Opens a credit for a customer of the store. The debt grows by the mere existence of the new
// record, since it is summed from the credits.
Reply createCredit(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kRecordCredit);
  checkFields(c.body, {{"customerId", Kind::Id, Need::Required},
                       {"amount", Kind::Amount, Need::Required},
                       {"employeeId", Kind::Text},
                       {"description", Kind::Text},
                       {"date", Kind::Text},
                       {"saleId", Kind::Text},
                       {"storeId", Kind::Text}});
  const std::int64_t amount = integer(c.body, "amount");
  if (amount < 1) throw ApiError(400, "INVALID_FIELD", "amount must be at least 1", {{"field", "amount"}});
  const auto key = clientKeyOf(c.body);
  // Looked up before the customer is, so a repeat still gets its answer when the customer has been
  // deleted in the meantime.
  if (auto earlier = earlierCreate(c, kCredits, store, key)) return uploaded(c.state, kCredits, *earlier, false);
  const std::string customerId = text(c.body, "customerId");
  const Record customer = requireRecord(c, kCustomers, store, customerId);
  // The result is not used; the call is there to refuse a credit that would take the total out of
  // range, before anything is saved.
  checkedSum(debtOf(c.state, customer), amount, "amount");  // the customer's debt stays within the bound
  // originalAmount is what repayments are measured against. remainingBalance starts equal to it
  // and is the figure that debtOf adds up.
  const Json body = {{"customerId", customerId},
                     {"employeeId", textOrNull(c.body, "employeeId")},
                     {"description", textOrNull(c.body, "description")},
                     {"saleId", textOrNull(c.body, "saleId")},
                     {"amount", amount},
                     {"originalAmount", amount},
                     {"amountPaid", 0},
                     {"remainingBalance", amount},
                     {"status", creditStatus::kOutstanding},
                     {"creditDate", text(c.body, "date", isoTime(c.now()))},
                     {"settledAt", nullptr},
                     {"payments", Json::array()}};
  const Record r = saveNew(c, kCredits, store, body, key);
  // Comes after the credit is saved, so that a pull which brings the customer because of this
  // stamp already finds the new credit in the debt.
  touchCustomer(c.state, store, body["customerId"]);
  return uploaded(c.state, kCredits, r, true);
}

// A repayment is no record of its own but an entry in the payments list of its credit. The credit
// is changed and saved as a whole, so the list and the balance move together.
Reply createCreditPayment(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kCollectCredit);
  checkFields(c.body, {{"amountPaid", Kind::Amount, Need::Required},
                       {"paymentMethod", Kind::Text},
                       {"notes", Kind::Text},
                       {"collectedByEmployeeId", Kind::Text},
                       {"date", Kind::Text},
                       {"creditTransactionId", Kind::Text},
                       {"customerId", Kind::Text},
                       {"storeId", Kind::Text}});
  const std::int64_t paid = integer(c.body, "amountPaid");
  if (paid < 1) throw ApiError(400, "INVALID_FIELD", "amountPaid must be at least 1", {{"field", "amountPaid"}});
  Record credit = requireRecord(c, kCredits, store, c.param(1));
  // A repayment the credit already holds under the same client key is answered again.
  const auto key = clientKeyOf(c.body);
  if (key && credit.body["payments"].is_array()) {
    for (const Json& earlier : credit.body["payments"]) {
      // An entry made without a client key yields null here, which never equals a text key. A
      // match is answered with 200, the first payment and the credit as it stands now, and the
      // money is not counted twice.
      if (earlier.is_object() && earlier.value("localId", Json()) == Json(*key)) {
        return ok({{"id", earlier["id"]}, {"payment", earlier}, {"credit", present(c.state, kCredits, credit)}});
      }
    }
  }
  Json payment = {{"id", newUuid()},
                        {"collectedByEmployeeId", textOrNull(c.body, "collectedByEmployeeId")},
                        {"amountPaid", paid},
                        {"paymentMethod", text(c.body, "paymentMethod", "cash")},
                        {"notes", textOrNull(c.body, "notes")},
                        {"paidAt", text(c.body, "date", isoTime(c.now()))}};
  if (key) payment["localId"] = *key;
  // A reference into the credit, so the assignments below change the record that is saved
  // afterwards.
  Json& b = credit.body;
  b["payments"].push_back(payment);
  b["amountPaid"] = checkedSum(integer(b, "amountPaid"), paid, "amountPaid");
  // From 10,000, a payment of 4,000 leaves 6,000 and the status partial. A further 7,000 brings
  // amountPaid to 11,000, and the remaining -1,000 is raised to 0, which settles the credit.
  // amountPaid keeps the full sum collected.
  const std::int64_t remaining = std::max<std::int64_t>(0, integer(b, "originalAmount") - integer(b, "amountPaid"));
  b["remainingBalance"] = remaining;
  b["status"] = remaining == 0 ? creditStatus::kSettled : creditStatus::kPartial;
  // The credit takes the time of the payment that closed it, which may be a time sent by the
  // device. A settledAt that is already there is kept.
  if (remaining == 0 && !has(b, "settledAt")) b["settledAt"] = payment["paidAt"];
  c.state.saveRecord(credit);
  touchCustomer(c.state, store, b["customerId"]);
  return ok({{"id", payment["id"]}, {"payment", payment}, {"credit", present(c.state, kCredits, credit)}}, 201);
}

// ---------------------------------------------------------------- change IOUs

Reply createChangeIou(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kIssueIou);
  checkFields(c.body, {{"amount", Kind::Amount, Need::Required},
                       {"code", Kind::Text, Need::Required},
                       {"customerName", Kind::Text},
                       {"customerId", Kind::Text},
                       {"issuedByEmployeeId", Kind::Text},
                       {"saleId", Kind::Text},
                       {"issuedAt", Kind::Text},
                       {"storeId", Kind::Text}});
  requireNotBlank(c.body, "code");
  // The change owed: more than nothing, within the money bound.
  if (const std::int64_t amount = integer(c.body, "amount"); amount <= 0 || !money::inBounds(amount)) {
    throw ApiError(400, "INVALID_FIELD", "amount must be a whole amount above 0", {{"field", "amount"}});
  }
  const auto key = clientKeyOf(c.body);
  if (auto earlier = earlierCreate(c, kChangeIous, store, key)) return uploaded(c.state, kChangeIous, *earlier, false);
  const Json body = {{"customerName", text(c.body, "customerName")},
                     {"customerId", textOrNull(c.body, "customerId")},
                     {"amount", integer(c.body, "amount")},
                     {"code", text(c.body, "code")},
                     {"issuedByEmployeeId", textOrNull(c.body, "issuedByEmployeeId")},
                     {"saleId", textOrNull(c.body, "saleId")},
                     {"status", iouStatus::kPending},
                     {"issuedAt", text(c.body, "issuedAt", isoTime(c.now()))},
                     {"settledAt", nullptr},
                     {"settledByEmployeeId", nullptr}};
  return uploaded(c.state, kChangeIous, saveNew(c, kChangeIous, store, body, key), true);
}

// A settlement names the IOU's own store: an IOU of another store is not
// found there. Settling twice keeps the first settlement.
Reply settleChangeIou(Ctx& c) {
  requireStore(c, c.param(0), permission::kSettleIou);
  checkFields(c.body, {{"settledByEmployeeId", Kind::Text}, {"settledAt", Kind::Text}});
  auto r = c.state.record(kChangeIous.name, c.param(1));
  if (!r || r->deleted || r->storeId != c.param(0)) {
    throw ApiError(404, "NOT_FOUND", "change IOU " + c.param(1) + " not found");
  }
  // A second settlement skips the whole block. It answers 200 with the first time and employee,
  // and does not stamp the IOU as changed.
  if (text(r->body, "status") != iouStatus::kSettled) {
    r->body["status"] = iouStatus::kSettled;
    r->body["settledAt"] = text(c.body, "settledAt", isoTime(c.now()));
    r->body["settledByEmployeeId"] = textOrNull(c.body, "settledByEmployeeId");
    c.state.saveRecord(*r);
  }
  return uploaded(c.state, kChangeIous, *r, false);
}

// ---------------------------------------------------------------- invoices

const Rules& invoiceRules() {
  static const Rules rules = {{{"id", Kind::Id, Need::Required}, nullptr},
                              {{"number", Kind::Text, Need::Required}, ""},
                              {{"customerId", Kind::Text}, nullptr},
                              {{"customerName", Kind::Text}, nullptr},
                              {{"customerPhone", Kind::Text}, nullptr},
                              {{"customerAddress", Kind::Text}, nullptr},
                              {{"subtotal", Kind::Amount}, 0},
                              {{"discountAmount", Kind::Amount}, 0},
                              {{"taxAmount", Kind::Amount}, 0},
                              {{"grandTotal", Kind::Amount}, 0},
                              {{"paymentMethod", Kind::Text}, "cash"},
                              {{"currency", Kind::Text}, nullptr},
                              {{"status", Kind::Text}, invoiceStatus::kUnpaid},
                              {{"saleId", Kind::Text}, nullptr},
                              {{"settledAt", Kind::Text}, nullptr},
                              {{"cancelledAt", Kind::Text}, nullptr},
                              {{"notes", Kind::Text}, nullptr},
                              {{"dueDate", Kind::Text}, nullptr},
                              {{"issuedAt", Kind::Text}, nullptr},
                              {{"items", Kind::Array, Need::Required}, Json::array()}};
  return rules;
}

// Lines are built as list elements, so their id stays in the body, unlike the id of the invoice
// itself.
const Rules& invoiceItemRules() {
  static const Rules rules = {{{"id", Kind::Text}, nullptr},       {{"productId", Kind::Text}, nullptr},
                              {{"unitId", Kind::Text}, nullptr},   {{"itemName", Kind::Text}, ""},
                              {{"quantity", Kind::Integer}, 0},     {{"unitPrice", Kind::Amount}, 0},
                              {{"totalPrice", Kind::Amount}, 0}};
  return rules;
}

// An invoice keeps the currency it was issued in (the store's when it names
// none) and the handset unit each line holds. A number another invoice of
// the store has is refused with its own code, apart from an id of another
// store (CONFLICT): only the first is mended by a new number.
Reply createInvoice(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kInvoice);
  check(c.body, invoiceRules());
  checkFields(c.body, {{"storeId", Kind::Text}});
  requireSameId(c.body, "storeId", store);
  requireNotBlank(c.body, "number");
  Json items = buildList(c.body, "items", invoiceItemRules());
  const std::string id = text(c.body, "id");
  // The invoice's own id is left out of the search, or uploading it again would collide with its
  // own number. Deleted invoices do not count, so their numbers can be used again, and another
  // store may have the same number.
  SQLite::Statement q(c.state.db(),
                      "SELECT 1 FROM records WHERE collection = ? AND store_id = ? AND id <> ? AND deleted = 0 "
                      "AND json_extract(body, '$.number') = ?");
  q.bind(1, std::string(kInvoices.name));
  q.bind(2, store);
  q.bind(3, id);
  q.bind(4, text(c.body, "number"));
  if (q.executeStep()) {
    throw ApiError(409, "INVOICE_NUMBER_TAKEN",
                   "invoice number " + text(c.body, "number") + " is taken in this store");
  }
  Json body = build(c.body, invoiceRules());
  // build() copied the list as it was sent. This puts the checked one in its place, with unknown
  // keys dropped and missing values filled in.
  body["items"] = std::move(items);
  // Written into the invoice at this point, so a later change of the store's currency does not
  // alter it.
  if (trimmed(text(c.body, "currency")).empty()) body["currency"] = c.state.store(store)->currency;
  return putById(c, kInvoices, store, id, std::move(body));
}

Reply updateInvoice(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kInvoice);
  checkFields(c.body, {{"action", Kind::Text, Need::Required},
                       {"saleId", Kind::Text},
                       {"settledAt", Kind::Text},
                       {"cancelledAt", Kind::Text}});
  const std::string action = text(c.body, "action");
  if (action != "settle" && action != "cancel") {
    throw ApiError(400, "INVALID_FIELD", "action must be settle or cancel", {{"field", "action"}});
  }
  Record r = requireRecord(c, kInvoices, store, c.param(1));
  if (action == "settle") {
    r.body["status"] = invoiceStatus::kPaid;
    // A settlement that names no sale keeps the one the invoice already has, so settling it again
    // without a saleId does not lose the link.
    r.body["saleId"] = has(c.body, "saleId") ? c.body["saleId"] : r.body.value("saleId", Json(nullptr));
    r.body["settledAt"] = text(c.body, "settledAt", isoTime(c.now()));
  } else {
    r.body["status"] = invoiceStatus::kCancelled;
    r.body["cancelledAt"] = text(c.body, "cancelledAt", isoTime(c.now()));
  }
  c.state.saveRecord(r);
  return uploaded(c.state, kInvoices, r, false);
}

// ---------------------------------------------------------------- handsets

const Rules& unitRules() {
  static const Rules rules = {{{"id", Kind::Text}, nullptr},
                              {{"imei", Kind::Text}, nullptr},
                              {{"variantKey", Kind::Text}, nullptr},
                              {{"variantLabel", Kind::Text}, nullptr},
                              {{"costPrice", Kind::Amount}, 0},
                              {{"sellingPrice", Kind::Amount}, 0},
                              {{"attributes", Kind::Object}, Json::object()},
                              {{"status", Kind::Text}, "in_stock"},
                              {{"soldSaleId", Kind::Text}, nullptr},
                              {{"acquiredFrom", Kind::Text}, "new"},
                              {{"note", Kind::Text}, nullptr}};
  return rules;
}

Reply putUnit(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  // Refuses a unit whose product is unknown or deleted in this store, so a product has to be
  // uploaded before its units.
  requireRecord(c, kProducts, store, c.param(1));
  check(c.body, unitRules());
  requireSameId(c.body, "id", c.param(2));
  Json body = build(c.body, unitRules());
  // Uploading the same unit id under another product of the store moves the unit there, because
  // the whole body is replaced.
  body["productId"] = c.param(1);
  return putById(c, kUnits, store, c.param(2), std::move(body));
}

// saleDate and warrantyUntil are integers here, while most other collections hold their times as
// text. They are stored and pulled back as numbers.
const Rules& passportRules() {
  static const Rules rules = {{{"imei", Kind::Text}, nullptr},
                              {{"unitId", Kind::Text}, nullptr},
                              {{"productId", Kind::Text}, nullptr},
                              {{"model", Kind::Text}, nullptr},
                              {{"variantLabel", Kind::Text}, nullptr},
                              {{"soldByStoreId", Kind::Text}, nullptr},
                              {{"soldByStoreName", Kind::Text}, nullptr},
                              {{"saleId", Kind::Text}, nullptr},
                              {{"saleDate", Kind::Integer}, nullptr},
                              {{"ownerCustomerId", Kind::Text}, nullptr},
                              {{"ownerName", Kind::Text}, nullptr},
                              {{"ownerPhone", Kind::Text}, nullptr},
                              {{"warrantyMonths", Kind::Integer}, 0},
                              {{"warrantyUntil", Kind::Integer}, nullptr},
                              {{"warrantySource", Kind::Text}, "none"},
                              {{"status", Kind::Text}, "active"},
                              {{"origin", Kind::Text}, "in_network"},
                              {{"externalReceiptNote", Kind::Text}, nullptr},
                              {{"condition", Kind::Object}, Json::object()},
                              {{"history", Kind::Array}, Json::array()}};
  return rules;
}

Reply putPassport(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, passportRules());
  requireSameId(c.body, "imei", c.param(1));
  Json body = build(c.body, passportRules());
  // The IMEI is both the record's id and a field of the body. Taking it from the path fills the
  // field even when the body leaves it out.
  body["imei"] = c.param(1);
  return putById(c, kPassports, store, c.param(1), std::move(body), true);
}

// createdAt is an integer on the way in, unlike most times of the other collections. createSwap
// turns it into text before it is stored.
const Rules& swapRules() {
  static const Rules rules = {{{"id", Kind::Id, Need::Required}, nullptr},
                              {{"swapType", Kind::Text}, "even"},
                              {{"incomingImei", Kind::Text}, nullptr},
                              {{"incomingUnitId", Kind::Text}, nullptr},
                              {{"incomingValue", Kind::Amount}, 0},
                              {{"outgoingImei", Kind::Text}, nullptr},
                              {{"outgoingUnitId", Kind::Text}, nullptr},
                              {{"outgoingPrice", Kind::Amount}, 0},
                              {{"cashDifference", Kind::Amount}, 0},
                              {{"direction", Kind::Text}, "even"},
                              {{"paymentMethod", Kind::Text}, nullptr},
                              {{"customerId", Kind::Text}, nullptr},
                              {{"customerName", Kind::Text}, nullptr},
                              {{"customerPhone", Kind::Text}, nullptr},
                              {{"valuation", Kind::Object}, Json::object()},
                              {{"note", Kind::Text}, nullptr},
                              {{"createdAt", Kind::Integer}, nullptr}};
  return rules;
}

// A swap is recorded once; the device's epoch-millisecond createdAt is kept
// and pulled back as an ISO-8601 text.
Reply createSwap(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kSwap);
  check(c.body, swapRules());
  const std::string id = text(c.body, "id");
  // Only a swap of the same store is answered as a repeat. If another store has the id, the code
  // goes on to putById, which refuses it with a 409.
  if (auto existing = c.state.record(kSwaps.name, id); existing && existing->storeId == store) {
    return uploaded(c.state, kSwaps, *existing, false);
  }
  Json body = build(c.body, swapRules());
  // A missing time is null after build() and becomes the present time. Because the body then holds
  // a createdAt, present() shows this one and not the time the record was saved.
  body["createdAt"] = isoTime(body["createdAt"].is_null() ? c.now() : body["createdAt"].get<std::int64_t>());
  return putById(c, kSwaps, store, id, std::move(body));
}

// ---------------------------------------------------------------- categories, services, jobs

Reply putCategory(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  checkFields(c.body, {{"id", Kind::Text}, {"template", Kind::Object, Need::Required}, {"sortOrder", Kind::Integer}});
  requireSameId(c.body, "id", c.param(1));
  // The template is stored as a whole without looking inside, and a new upload replaces it
  // entirely. The names a client sees are taken from it when it is presented.
  const Json body = {{"template", c.body["template"]}, {"sortOrder", integer(c.body, "sortOrder")}};
  return putById(c, kCategories, store, c.param(1), body);
}

// Answers 200 also for a template the server never had: the device deletes
// templates that may not have reached it, and reads a 404 on this path as
// "the server has no category templates".
Reply deleteCategory(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  auto r = c.state.record(kCategories.name, c.param(1));
  // Also false for a template of another store, which is therefore left alone. The answer's
  // `deleted` tells whether this request removed something.
  const bool found = r && r->storeId == store && !r->deleted;
  if (found) {
    r->deleted = true;
    c.state.saveRecord(*r);
  }
  return ok({{"id", c.param(1)}, {"deleted", found}});
}

// Answers in a form of its own: no paging, no cursor, and only the fields listed here.
Reply listCategories(Ctx& c) {
  requireStore(c, c.param(0));
  Json list = Json::array();
  for (const auto& r : c.state.records(kCategories.name, c.param(0), std::nullopt, false)) {
    // `p` is constant, and reading a constant JSON object with [] requires the key to exist.
    // putCategory always stores template and sortOrder, and present() adds the other four.
    const Json p = present(c.state, kCategories, r);
    list.push_back({{"id", p["id"]},
                    {"nameEn", p["nameEn"]},
                    {"nameFr", p["nameFr"]},
                    {"sortOrder", p["sortOrder"]},
                    {"template", p["template"]},
                    {"updatedAt", p["updatedAt"]}});
  }
  return ok({{"categories", std::move(list)}});
}

// isActive can be sent, so a service can be switched off without being deleted; only deleteService
// adds a deletedAt.
const Rules& serviceRules() {
  static const Rules rules = {{{"id", Kind::Id, Need::Required}, nullptr},
                              {{"name", Kind::Text, Need::Required}, ""},
                              {{"description", Kind::Text}, nullptr},
                              {{"price", Kind::Amount}, 0},
                              {{"durationMinutes", Kind::Integer}, nullptr},
                              {{"category", Kind::Text}, nullptr},
                              {{"isActive", Kind::Bool}, true}};
  return rules;
}

// Create and update are the same request: the whole service under its id.
// Changing the catalogue is the owner's, or a salesperson's who manages
// the inventory.
Reply putService(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kManageInventory);
  check(c.body, serviceRules());
  return putById(c, kServices, store, text(c.body, "id"), build(c.body, serviceRules()));
}

Reply deleteService(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kManageInventory);
  // Deleted services are not let through here, so a second deletion answers 404, whereas a
  // repeated product deletion answers 200.
  Record r = requireRecord(c, kServices, store, c.param(1));
  r.deleted = true;
  r.body["isActive"] = false;
  // Pulls keep it so that other devices learn of the deletion, marked as
  // deleted rather than merely inactive.
  r.body["deletedAt"] = isoTime(c.now());
  c.state.saveRecord(r);
  return ok({{"id", r.id}, {"deleted", true}});
}

// No rule names amountPaid, so a total sent by the device is dropped and putJob sets its own.
const Rules& jobRules() {
  static const Rules rules = {{{"id", Kind::Id, Need::Required}, nullptr},
                              {{"customerId", Kind::Text}, nullptr},
                              {{"customerName", Kind::Text}, nullptr},
                              {{"customerPhone", Kind::Text}, nullptr},
                              {{"label", Kind::Text}, nullptr},
                              {{"status", Kind::Text}, "open"},
                              {{"discountAmount", Kind::Amount}, 0},
                              {{"discountType", Kind::Text}, nullptr},
                              {{"saleId", Kind::Text}, nullptr},
                              {{"completedAt", Kind::Text}, nullptr},
                              {{"items", Kind::Array}, Json::array()},
                              {{"payments", Kind::Array}, Json::array()}};
  return rules;
}

// A line without a type counts as a service, and one without a quantity as 1. totalPrice is stored
// as sent and not worked out again.
const Rules& jobItemRules() {
  static const Rules rules = {{{"id", Kind::Text}, nullptr},           {{"itemType", Kind::Text}, "service"},
                              {{"storeServiceId", Kind::Text}, nullptr}, {{"storeProductId", Kind::Text}, nullptr},
                              {{"itemName", Kind::Text}, "Item"},       {{"quantity", Kind::Integer}, 1},
                              {{"unitPrice", Kind::Amount}, 0},        {{"totalPrice", Kind::Amount}, 0},
                              {{"performedBy", Kind::Text}, nullptr}};
  return rules;
}

const Rules& jobPaymentRules() {
  static const Rules rules = {{{"id", Kind::Text}, nullptr},
                              {{"amount", Kind::Amount}, 0},
                              {{"method", Kind::Text}, "cash"},
                              {{"note", Kind::Text}, nullptr},
                              {{"paidAt", Kind::Text}, nullptr}};
  return rules;
}

// Every change of a job uploads the whole job under its id.
Reply putJob(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  check(c.body, jobRules());
  Json items = buildList(c.body, "items", jobItemRules());
  Json payments = buildList(c.body, "payments", jobPaymentRules());
  std::int64_t paid = 0;
  // `amount` is sure to be there as an integer, since build() fills in 0 and converts what was
  // sent. Payments of 2,000 and 500 give an amountPaid of 2,500, and a job without payments has 0.
  for (const Json& p : payments) paid = checkedSum(paid, p.at("amount").get<std::int64_t>(), "payments");
  Json body = build(c.body, jobRules());
  // The items and payments that build() copied are replaced by the checked lists, so unknown keys
  // inside them are not stored.
  body["items"] = std::move(items);
  body["payments"] = std::move(payments);
  body["amountPaid"] = paid;
  return putById(c, kJobs, store, text(c.body, "id"), std::move(body));
}

// Each {} is read by position: in the units path, param 0 is the store, 1 the product and 2 the
// unit. Every handler checks access to the store itself, because for a refund or a single expense
// the store is known only once the record has been read. A new route must do the same.
constexpr Route kSyncRoutes[] = {
    {"GET", "/stores/{}/products", Access::Store, pullStoreCollection<kProducts>},
    {"POST", "/stores/{}/products", Access::Store, createProduct},
    {"PUT", "/stores/{}/products/{}", Access::Store, updateProduct},
    {"DELETE", "/stores/{}/products/{}", Access::Store, deleteProduct},
    {"POST", "/stores/{}/products/{}/restock", Access::Store, restock},
    {"GET", "/stores/{}/products/{}/product-attributes", Access::Store, getProductAttributes},
    {"PUT", "/stores/{}/products/{}/product-attributes", Access::Store, putProductAttributes},
    {"PUT", "/stores/{}/products/{}/units/{}", Access::Store, putUnit},
    {"POST", "/stores/{}/stock-movements", Access::Store, stockMovements},
    {"GET", "/sales", Access::Store, pullSales},
    {"POST", "/sales", Access::Store, createSale},
    {"POST", "/sales/{}/refund", Access::Store, refundSale},
    {"GET", "/expenses", Access::Store, pullExpenses},
    {"POST", "/expenses", Access::Store, createExpense},
    {"PUT", "/expenses/{}", Access::Store, updateExpense},
    {"DELETE", "/expenses/{}", Access::Store, deleteExpense},
    {"GET", "/stores/{}/customers", Access::Store, pullStoreCollection<kCustomers>},
    {"POST", "/stores/{}/customers", Access::Store, createCustomer},
    {"PATCH", "/stores/{}/customers/{}", Access::Store, updateCustomer},
    {"GET", "/stores/{}/credits", Access::Store, pullStoreCollection<kCredits>},
    {"POST", "/stores/{}/credits", Access::Store, createCredit},
    {"POST", "/stores/{}/credits/{}/payments", Access::Store, createCreditPayment},
    {"GET", "/stores/{}/change-ious", Access::Store, pullStoreCollection<kChangeIous>},
    {"POST", "/stores/{}/change-ious", Access::Store, createChangeIou},
    {"PATCH", "/stores/{}/change-ious/{}/settle", Access::Store, settleChangeIou},
    {"GET", "/stores/{}/invoices", Access::Store, pullStoreCollection<kInvoices>},
    {"POST", "/stores/{}/invoices", Access::Store, createInvoice},
    {"PATCH", "/stores/{}/invoices/{}", Access::Store, updateInvoice},
    {"GET", "/stores/{}/units", Access::Store, pullStoreCollection<kUnits>},
    {"GET", "/stores/{}/passports", Access::Store, pullStoreCollection<kPassports>},
    {"PUT", "/stores/{}/passports/{}", Access::Store, putPassport},
    {"GET", "/stores/{}/swaps", Access::Store, pullStoreCollection<kSwaps>},
    {"POST", "/stores/{}/swaps", Access::Store, createSwap},
    {"GET", "/stores/{}/categories", Access::Store, listCategories},
    {"PUT", "/stores/{}/categories/{}", Access::Store, putCategory},
    {"DELETE", "/stores/{}/categories/{}", Access::Store, deleteCategory},
    {"GET", "/stores/{}/services", Access::Store, pullStoreCollection<kServices>},
    {"POST", "/stores/{}/services", Access::Store, putService},
    {"DELETE", "/stores/{}/services/{}", Access::Store, deleteService},
    {"GET", "/stores/{}/jobs", Access::Store, pullStoreCollection<kJobs>},
    {"POST", "/stores/{}/jobs", Access::Store, putJob},
};

}  // namespace

// Adds a product from inside the program, without a request. It makes no access check and does not
// run the field rules, so the input must have the right types; missing fields take their
// fallbacks. No client key is stored, so calling it twice adds two products.
std::string addProduct(State& state, const std::string& storeId, const Json& input) {
  Record r{std::string(kProducts.name), newUuid(), storeId, newProductBody(input)};
  state.saveRecord(r);
  return r.id;
}

std::span<const Route> syncRoutes() { return kSyncRoutes; }

}  // namespace qiro::devbackend
