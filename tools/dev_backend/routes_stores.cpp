// Stores, members and the small routes of the shell: health, version
// and the recovery copies of failing uploads.
#include <algorithm>
#include <cctype>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// Wraps the payload as {"data": ...}, the envelope the handlers here answer with. Those that
// create something pass 201 as the status.
Reply ok(Json data, int status) { return Reply{status, Json{{"data", std::move(data)}}}; }

// The order of the checks matters. An inactive membership is refused before anything else, even an
// owner's. A null or empty permission then asks for active membership alone, and an owner passes
// every remaining check without a look at the settings.
bool grants(const Member& m, const char* perm) {
  if (m.status != kMemberActive) return false;
  if (perm == nullptr || *perm == '\0' || m.role == role::kOwner) return true;
  const std::string key = perm;
  // Ownership comes from the role alone. Stopping here keeps an entry of that name in the settings
  // from granting it.
  if (key == permission::kOwner) return false;
  // The settings are const here, so contains() must come before the [] lookup, which may not be
  // used on a missing key. Only a JSON true counts; a 1 or the text "true" does not.
  const auto granted = [&](const char* k) { return m.settings.contains(k) && m.settings[k] == true; };
  // Trade-ins are recorded as swaps: either flag lets one through.
  if (key == permission::kSwap) return granted(permission::kSwap) || granted(permission::kTradeIn);
  return granted(perm);
}

// Answers 404 for an unknown store before it looks at membership, then 403 for a caller who is not
// an active member or lacks the permission. Handlers call it first and afterwards dereference
// their own store lookup, relying on the existence check made here.
Member requireStore(Ctx& c, const std::string& storeId, const char* perm) {
  if (!c.state.store(storeId)) throw ApiError(404, "NOT_FOUND", "store not found");
  const auto m = c.state.member(storeId, c.caller().id);
  if (!m || m.value().status != kMemberActive) {
    throw ApiError(403, "FORBIDDEN", "you have no access to this store");
  }
  // The message can append perm without a null check: for an active member grants() accepts a null
  // permission, so this branch has a real one.
  if (!grants(*m, perm)) {
    throw ApiError(403, "FORBIDDEN", std::string("this needs the permission ") + perm);
  }
  return *m;
}

// Pairs each active membership with its store row, in the order membershipsOf gives, and skips
// memberships whose store is not found. The order matters to presentUser and profileOf, which take
// the first pair as a salesperson's store.
std::vector<std::pair<StoreRow, Member>> storesOf(State& state, const User& user) {
  std::vector<std::pair<StoreRow, Member>> out;
  for (const auto& m : state.membershipsOf(user.id)) {
    if (m.status != kMemberActive) continue;
    if (auto s = state.store(m.storeId)) out.emplace_back(std::move(*s), m);
  }
  return out;
}

// Permissions are filled for a salesperson only, from the first active store. Any other role, or a
// salesperson without a store, gets an empty object.
Json presentUser(State& state, const User& user) {
  Json permissions = Json::object();
  if (user.role == role::kSalesperson) {
    const auto stores = storesOf(state, user);
    if (!stores.empty()) permissions = stores.front().second.settings;
  }
  return Json{{"id", user.id},
              {"role", user.role},
              {"permissions", permissions},
              {"fullName", user.fullName},
              {"phone", user.phone ? Json(*user.phone) : Json(nullptr)},
              {"email", user.email ? Json(*user.email) : Json(nullptr)}};
}

// Shows the store as one member sees it: role, accessStatus and employeeSettings come from that
// membership, and employeeSettings is null for an owner.
Json presentStore(State& state, const StoreRow& s, const Member& m) {
  const auto owner = state.user(s.ownerId);
  return Json{{"id", s.id},
              {"ownerId", s.ownerId},
              {"ownerPhone", owner && owner->phone ? Json(*owner->phone) : Json(nullptr)},
              {"name", s.name},
              {"category", s.category},
              {"city", s.city},
              {"address", s.address},
              {"logoUrl", s.logoUrl},
              {"currency", s.currency},
              {"inviteCode", s.inviteCode},
              {"role", m.role},
              {"accessStatus", m.status},
              {"lastActiveAt", nullptr},
              {"createdAt", isoTime(s.createdAt)},
              {"employeeSettings", m.role == role::kOwner ? Json(nullptr) : m.settings},
              {"businessType", s.businessType},
              {"receiptTemplate", s.receiptTemplate}};
}

// The shape depends on the user's role: an owner gets a "stores" list, possibly empty, anyone else
// a single "store" or null. That single store is the one presentUser took the permissions from,
// since both use the front of storesOf.
Json profileOf(State& state, const User& user) {
  Json out = {{"user", presentUser(state, user)}};
  const auto stores = storesOf(state, user);
  if (user.role == role::kOwner) {
    Json list = Json::array();
    for (const auto& [s, m] : stores) list.push_back(presentStore(state, s, m));
    out["stores"] = std::move(list);
  } else {
    out["store"] = stores.empty() ? Json(nullptr) : presentStore(state, stores.front().first, stores.front().second);
  }
  return out;
}

namespace {

Reply myStores(Ctx& c) {
  Json list = Json::array();
  for (const auto& [s, m] : storesOf(c.state, c.caller())) list.push_back(presentStore(c.state, s, m));
  return ok(std::move(list));
}

// The body is checked before the role, so a malformed request gets its field error even from a
// caller who may not create stores.
Reply createStore(Ctx& c) {
  checkFields(c.body, {{"name", Kind::Text, Need::Required}, {"category", Kind::Text}, {"city", Kind::Text}});
  if (c.caller().role != role::kOwner) throw ApiError(403, "FORBIDDEN", "only an owner can create a store");
  const std::string name = trimmed(text(c.body, "name"));
  if (name.empty()) throw ApiError(400, "INVALID_FIELD", "name must not be blank", {{"field", "name"}});
  std::string category = trimmed(text(c.body, "category"));
  if (category.empty()) category = "general";
  const StoreRow s = c.state.createStore(c.caller().id, name, category, trimmed(text(c.body, "city")));
  // The membership lookup is dereferenced directly, so createStore must have made the caller a
  // member by the time it returns.
  return ok({{"store", presentStore(c.state, s, *c.state.member(s.id, c.caller().id))}}, 201);
}

// Changes gather in a local copy of the row that is saved once at the end, so a refused field
// leaves the whole store as it was, including fields accepted earlier in the same request.
Reply updateStore(Ctx& c) {
  const Member m = requireStore(c, c.param(0), permission::kOwner);
  checkFields(c.body, {{"currency", Kind::Text},
                       {"businessType", Kind::Text},
                       {"address", Kind::Text},
                       {"receiptTemplate", Kind::Object}});
  const Json& b = c.body;
  if (!b.contains("currency") && !b.contains("businessType") && !b.contains("address") &&
      !b.contains("receiptTemplate")) {
    throw ApiError(400, "MISSING_FIELD", "nothing to change: send currency, businessType, address or receiptTemplate",
                   {{"field", "currency"}});
  }
  StoreRow s = *c.state.store(c.param(0));
  if (has(b, "currency")) {
    std::string code = text(b, "currency");
    // Upper-casing comes before the check, so "eur" is stored as "EUR" while "e1r" is refused. The
    // unsigned char parameter keeps toupper defined for bytes above 127.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::toupper(ch); });
    const bool valid = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char ch) {
                         return ch >= 'A' && ch <= 'Z';
                       });
    if (!valid) throw ApiError(400, "INVALID_FIELD", "currency must be a three-letter code", {{"field", "currency"}});
    s.currency = code;
  }
  if (has(b, "businessType")) {
    const std::string type = text(b, "businessType");
    if (type != "retail" && type != "service" && type != "hybrid") {
      throw ApiError(400, "INVALID_FIELD", "businessType must be retail, service or hybrid",
                     {{"field", "businessType"}});
    }
    s.businessType = type;
  }
  if (b.contains("address")) {
    // A blank address clears the store's address.
    const bool blank = b["address"].is_string() && trimmed(text(b, "address")).empty();
    // An address of only spaces trims to empty and is stored as null; other values are stored as
    // sent, untrimmed.
    s.address = blank ? Json(nullptr) : b["address"];
  }
  // The template is replaced as a whole, not merged with the stored one.
  if (b.contains("receiptTemplate")) s.receiptTemplate = b["receiptTemplate"];
  s.updatedAt = c.now();
  c.state.saveStore(s);
  return ok(presentStore(c.state, s, m));
}

// Works in two passes: first a row with sales figures per salesperson, then ranks written into
// those rows. The list itself stays in membersOf order.
Reply storeEmployees(Ctx& c) {
  requireStore(c, c.param(0));
  Json list = Json::array();
  for (const auto& m : c.state.membersOf(c.param(0))) {
    if (m.role != role::kSalesperson || m.status == "removed") continue;
    const auto u = c.state.user(m.userId);
    if (!u) continue;
    Json employee = presentEmployeeOf(c.state, m, *u);
    // Figures of the sales each one rang up.
    std::int64_t sales = 0;
    money::Sum revenue;
    for (const Record& sale : c.state.recordsWith("sales", c.param(0), "salespersonId", u->id)) {
      ++sales;
      revenue += integer(sale.body, "grandTotal");
    }
    employee["totalSales"] = sales;
    employee["totalRevenue"] = summed(revenue, "the revenue of " + u->id);
    list.push_back(std::move(employee));
  }
  // Rank by revenue among those who sold anything (1 is first).
  std::vector<Json*> ranked;
  // These pointers reach into the list's own elements, so nothing may be added to or removed from
  // it until the ranks are written.
  for (Json& e : list) {
    if (e["totalRevenue"].get<std::int64_t>() > 0) ranked.push_back(&e);
  }
  // The sort is stable, so equal revenues keep list order and still get different ranks: 500, 900,
  // 500 become ranks 2, 1, 3. A row without positive revenue has no "rank" key at all.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Json* a, const Json* b) {
    return (*a)["totalRevenue"].get<std::int64_t>() > (*b)["totalRevenue"].get<std::int64_t>();
  });
  for (std::size_t i = 0; i < ranked.size(); ++i) (*ranked[i])["rank"] = static_cast<std::int64_t>(i + 1);
  return ok({{"employees", std::move(list)}});
}

Reply health(Ctx&) { return ok({{"status", "ok"}}); }

Reply appVersion(Ctx&) { return ok({{"updateLevel", "none"}, {"minimumBuild", 0}, {"latestBuild", 0}}); }

Reply recoveryCopy(Ctx& c) {
  checkFields(c.body, {{"entityType", Kind::Text, Need::Required},
                       {"operation", Kind::Text, Need::Required},
                       {"localId", Kind::Text, Need::Required},
                       {"attempts", Kind::Integer},
                       {"storeId", Kind::Text},
                       {"payload", Kind::Any}});
  // The row gets a fresh id rather than the device's localId, so a repeated upload of the same
  // item does not reuse the earlier id.
  const std::string id = newUuid();
  SQLite::Statement q(c.state.db(),
                      "INSERT INTO recovery(id, user_id, store_id, body, received_at) VALUES(?, ?, ?, ?, ?)");
  q.bind(1, id);
  q.bind(2, c.caller().id);
  if (has(c.body, "storeId")) {
    q.bind(3, text(c.body, "storeId"));
  } else {
    // Binding without a value stores NULL for the store.
    q.bind(3);
  }
  // The whole request body is kept as text, so the payload survives whatever its shape.
  q.bind(4, c.body.dump());
  q.bind(5, static_cast<std::int64_t>(c.now()));
  q.exec();
  c.state.log("recovery copy of " + text(c.body, "entityType") + " " + text(c.body, "localId") + " (" +
              text(c.body, "operation") + ", " + std::to_string(integer(c.body, "attempts")) + " attempts)");
  return ok({{"id", id}, {"received", true}}, 201);
}

constexpr Route kStoreRoutes[] = {
    {"GET", "/health", Access::Public, health},
    {"GET", "/app/version", Access::Public, appVersion},
    {"GET", "/stores/mine", Access::Account, myStores},
    {"POST", "/stores", Access::Account, createStore},
    {"PATCH", "/stores/{}", Access::Store, updateStore},
    {"GET", "/stores/{}/employees", Access::Store, storeEmployees},
    {"POST", "/sync/recovery", Access::Account, recoveryCopy},
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid after the call.
std::span<const Route> storeRoutes() { return kStoreRoutes; }

}  // namespace qiro::devbackend
