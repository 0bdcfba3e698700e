// A store's members beyond the plain list: invitations of salespeople with
// a temporary PIN, a new temporary PIN, deactivation, the code, permission
// flags and commission rate, removal; the commission report from the
// store's service lines; one member's activity in a period.
//
// Managing members is the owner's (any role but salesperson); a salesperson
// may read only their own activity. Temporary PINs go to the caller in the
// answer only: the log never prints them.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/utils/money_bound.h"
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {
namespace {

// Handlers for a store's salespeople, published through the route table at the end. The handlers
// that change a member first call requireOwner, then requireEmployee when the path names one,
// alter a local copy of the Member or User, and save it back to the state, so a thrown ApiError
// before the save leaves the stored row as it was. The two reports, commissions and activity, keep
// no totals of their own: each request goes through the stored sales again. Dismissing someone
// only changes the membership's status, which keeps their code, rate and settings on the row.
constexpr const char* kPermissionKeys[] = {
    "can_discount",   "can_discount_below_min", "can_manage_inventory", "can_record_credit",
    "can_collect_credit", "can_view_credit",    "can_swap",             "can_trade_in",
    "can_issue_iou",  "can_settle_iou",         "can_refund",           "can_invoice"};

// Returns the caller's own membership. requireStore runs first, so its refusals come before the
// role test, and every role except salesperson gets through.
Member requireOwner(Ctx& c, const std::string& storeId) {
  Member m = requireStore(c, storeId);
  if (m.role == role::kSalesperson) throw ApiError(403, "FORBIDDEN", "Only the store's owner manages its members");
  return m;
}

// The salesperson `userId` of the store, or 404.
Member requireEmployee(Ctx& c, const std::string& storeId, const std::string& userId) {
  auto m = c.state.member(storeId, userId);
  // A member with another role gets the same 404 as a stranger, so an owner cannot be changed or
  // removed through these routes. The status is not looked at here.
  if (!m || m->role != role::kSalesperson) throw ApiError(404, "NOT_FOUND", "No such employee");
  return *m;
}

// What the members list shows of one salesperson.
Json presentEmployee(const Member& m, const User& u) {
  // "pending_first_login" is worked out on each read and not stored. It replaces only an active
  // status: a deactivated member whose PIN is still temporary shows as deactivated.
  return {{"id", u.id},
          {"fullName", u.fullName},
          {"email", u.email ? Json(*u.email) : Json(nullptr)},
          {"role", m.role},
          // A member who has not chosen their own PIN yet is still invited.
          {"status", u.pinTemporary && m.status == kMemberActive ? "pending_first_login" : m.status},
          {"salespersonCode", m.salespersonCode},
          {"commissionRate", m.commissionRate},
          {"settings", m.settings},
          // No mail goes out from this backend: an invitation is never e-mailed.
          {"inviteEmailSent", !u.pinTemporary}};
}

// Four digits, as every PIN.
std::string newTemporaryPin() { return randomDigits(4); }

Reply inviteEmployee(Ctx& c) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  checkFields(c.body, {{"email", Kind::Text, Need::Required}, {"fullName", Kind::Text, Need::Required}});
  // Both values are trimmed before the tests, so a name of blanks counts as empty, and the trimmed
  // forms are the ones stored.
  const std::string email = trimmed(text(c.body, "email"));
  const std::string name = trimmed(text(c.body, "fullName"));
  if (email.empty() || email.find('@') == std::string::npos) {
    throw ApiError(400, "INVALID_FIELD", "email must be an e-mail address", {{"field", "email"}});
  }
  if (name.empty()) throw ApiError(400, "INVALID_FIELD", "fullName is required", {{"field", "fullName"}});
  // This has to come before addSalesperson, so that a refused address leaves no new user or member
  // behind.
  if (c.state.salespersonByEmail(email)) throw ApiError(409, "EMAIL_IN_USE", "This e-mail address is already in use");
  const std::string pin = newTemporaryPin();
  const std::string id = c.state.addSalesperson(store, email, name, pin, true, {});
  // Both rows are read back so that the answer shows what was stored.
  const auto user = c.state.user(id);
  const auto member = c.state.member(store, id);
  c.state.log("invited salesperson " + id + " to store " + store);
  return ok({{"employee", presentEmployee(*member, *user)}, {"emailSent", false}, {"tempPin", pin}}, 201);
}

// Shared by resendInvite and resetPin, which differ only in the log text given as `what`. The old
// PIN stops working in both cases, because its hash is overwritten.
Reply newPin(Ctx& c, const char* what) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  requireEmployee(c, store, c.param(1));
  auto user = c.state.user(c.param(1));
  if (!user) throw ApiError(404, "NOT_FOUND", "No such employee");
  const std::string pin = newTemporaryPin();
  // Only the hash is stored, so the PIN cannot be shown again later: a lost one has to be replaced
  // by another call.
  user->pinHash = hashPin(pin);
  user->pinTemporary = true;
  // The failure count and the lock belong to the old PIN. Left in place, they could keep the
  // member out despite the new one.
  user->failedAttempts = 0;
  user->lockedUntil = 0;
  c.state.saveUser(*user);
  c.state.log(std::string(what) + " for salesperson " + user->id);
  return ok({{"emailSent", false}, {"tempPin", pin}});
}

Reply resendInvite(Ctx& c) { return newPin(c, "invitation resent"); }
Reply resetPin(Ctx& c) { return newPin(c, "temporary PIN reset"); }

Reply deactivateEmployee(Ctx& c) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  Member m = requireEmployee(c, store, c.param(1));
  // Only the membership in this store changes. The User row, with its PIN hash, stays untouched,
  // as it does in removeEmployee.
  m.status = "deactivated";
  c.state.saveMember(m);
  return ok({{"deactivated", true}});
}

Reply updateEmployee(Ctx& c) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  Member m = requireEmployee(c, store, c.param(1));
  checkFields(c.body, {{"salespersonCode", Kind::Text}, {"settings", Kind::Object}, {"commissionRate", Kind::Any}});
  if (c.body.contains("salespersonCode")) m.salespersonCode = textOrNull(c.body, "salespersonCode");
  if (has(c.body, "settings")) {
    const Json& settings = c.body["settings"];
    // Only the known permission keys must be booleans. One wrong value refuses the whole request,
    // including a salespersonCode already set on the local copy.
    for (const char* key : kPermissionKeys) {
      if (settings.contains(key) && !settings[key].is_boolean()) {
        throw ApiError(400, "INVALID_FIELD", std::string(key) + " must be a boolean", {{"field", key}});
      }
    }
    // Other keys are kept as sent.
    for (const auto& [key, value] : settings.items()) m.settings[key] = value;
  }
  // The rate is a percentage with both ends allowed, and fractions such as 12.5 pass. is_number is
  // tested first because get<double> throws a library error on a string, which would replace the
  // 400 below.
  if (has(c.body, "commissionRate")) {
    const Json& rate = c.body["commissionRate"];
    if (!rate.is_number() || !std::isfinite(rate.get<double>()) || rate.get<double>() < 0 || rate.get<double>() > 100) {
      throw ApiError(400, "INVALID_FIELD", "commissionRate must be a number from 0 to 100",
                     {{"field", "commissionRate"}});
    }
    m.commissionRate = rate.get<double>();
  }
  c.state.saveMember(m);
  const auto user = c.state.user(m.userId);
  return ok({{"employee", presentEmployee(m, *user)}});
}

Reply removeEmployee(Ctx& c) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  Member m = requireEmployee(c, store, c.param(1));
  m.status = "removed";
  c.state.saveMember(m);
  return ok({{"removed", true}});
}

// Service lines of the store's uploaded sales, by the worker who did them.
Reply commissions(Ctx& c) {
  const std::string store = c.param(0);
  requireOwner(c, store);
  // Running totals for one worker, turned into plain integers by `summed` once all sales have been
  // read.
  struct Tally {
    money::Sum count;
    money::Sum revenue;
  };
  std::map<std::string, Tally> byWorker;  // "" for lines without a worker
  // There is no period filter: all the store's sales that are not deleted count.
  for (const Record& sale : c.state.records("sales", store, std::nullopt, false)) {
    const auto items = sale.body.find("items");
    if (items == sale.body.end() || !items->is_array()) continue;
    for (const Json& item : *items) {
      if (text(item, "itemType") != "service") continue;
      Tally& t = byWorker[text(item, "performedBy")];
      // A service line without a quantity counts as one service.
      t.count += integer(item, "quantity", 1);
      t.revenue += integer(item, "totalPrice");
    }
  }
  Json lines = Json::array();
  for (const auto& [worker, tally] : byWorker) {
    const std::int64_t count = summed(tally.count, "the service count");
    const std::int64_t revenue = summed(tally.revenue, "the service revenue");
    // These defaults stay when the worker has no membership or no user row: the line is still
    // listed, with a rate and commission of 0 or a null name. The rate is the member's present
    // one, so changing it also changes the commission shown for earlier sales.
    double rate = 0;
    Json name = nullptr;
    if (!worker.empty()) {
      if (auto m = c.state.member(store, worker)) rate = m->commissionRate;
      if (auto u = c.state.user(worker)) name = u->fullName;
    }
    lines.push_back({{"workerId", worker.empty() ? Json(nullptr) : Json(worker)},
                     {"name", name},
                     {"commissionRate", rate},
                     {"serviceCount", count},
                     {"revenue", revenue},
                     {"commission", static_cast<std::int64_t>(std::floor(revenue * rate / 100.0))}});
  }
  return ok({{"commissions", std::move(lines)}});
}

// The period's bounds from the query (local times without a zone are read as UTC).
std::pair<std::int64_t, std::int64_t> periodOf(Ctx& c) {
  // A bound that is absent or cannot be parsed falls back without an error: `from` to the epoch,
  // `to` to the present moment.
  std::int64_t from = 0;
  std::int64_t to = c.now();
  if (c.req.has_param("from")) {
    if (auto t = parseIsoTime(c.req.get_param_value("from"))) from = *t;
  }
  if (c.req.has_param("to")) {
    if (auto t = parseIsoTime(c.req.get_param_value("to"))) to = *t;
  }
  return {from, to};
}

Reply activity(Ctx& c) {
  const std::string store = c.param(0);
  const std::string employee = c.param(1);
  const Member caller = requireStore(c, store);
  // requireStore has already established membership, so this test only separates salespeople from
  // the other roles, who may read anyone's activity.
  if (caller.role == role::kSalesperson && c.caller().id != employee) {
    throw ApiError(403, "FORBIDDEN", "A salesperson sees only their own activity");
  }
  const auto [from, to] = periodOf(c);
  std::int64_t count = 0;
  money::Sum amount;
  money::Sum items;
  std::map<std::string, std::pair<money::Sum, money::Sum>> products;
  for (const Record& sale : c.state.recordsWith("sales", store, "salespersonId", employee)) {
    const auto at = parseIsoTime(text(sale.body, "recordedAt"));
    // Both bounds are inclusive. A sale whose recordedAt cannot be parsed is counted in every
    // period.
    if (at && (*at < from || *at > to)) continue;
    ++count;
    amount += integer(sale.body, "grandTotal");
    const auto lines = sale.body.find("items");
    // The sale is already in the count and amount by now, so one without an item list still adds
    // to those two totals.
    if (lines == sale.body.end() || !lines->is_array()) continue;
    for (const Json& line : *lines) {
      items += integer(line, "quantity");
      // Lines are grouped by the name written on the sale, so two products sold under one name
      // share an entry.
      auto& p = products[text(line, "productName")];
      p.first += integer(line, "quantity");
      p.second += integer(line, "totalPrice");
    }
  }
  Json top = Json::array();
  for (const auto& [name, figures] : products) {
    top.push_back({{"name", name},
                   {"quantity", summed(figures.first, "the quantity of " + name)},
                   {"revenue", summed(figures.second, "the revenue of " + name)}});
  }
  return ok({{"activity",
              {{"totalSales", count},
               {"totalSalesAmount", summed(amount, "the sales amount")},
               {"totalItemsSold", summed(items, "the items sold")},
               {"topProducts", std::move(top)},
               {"creditsGiven", Json::array()},
               {"totalCreditGiven", 0},
               {"paymentsCollected", Json::array()},
               {"totalPaymentsCollected", 0},
               {"iousIssued", Json::array()},
               {"iousSettled", Json::array()}}}});
}

constexpr Route kEmployeeRoutes[] = {
    {"POST", "/stores/{}/employees", Access::Store, inviteEmployee},
    {"POST", "/stores/{}/employees/{}/resend-invite", Access::Store, resendInvite},
    {"POST", "/stores/{}/employees/{}/reset-pin", Access::Store, resetPin},
    {"PATCH", "/stores/{}/employees/{}/deactivate", Access::Store, deactivateEmployee},
    {"PUT", "/stores/{}/employees/{}", Access::Store, updateEmployee},
    {"DELETE", "/stores/{}/employees/{}", Access::Store, removeEmployee},
    {"GET", "/stores/{}/employees/{}/activity", Access::Store, activity},
    {"GET", "/stores/{}/commissions", Access::Store, commissions},
};

}  // namespace

// presentEmployee has internal linkage, so this wrapper lets other files show a member in the same
// form.
Json presentEmployeeOf(State& state, const Member& member, const User& user) {
  (void)state;
  return presentEmployee(member, user);
}

std::span<const Route> employeeRoutes() { return kEmployeeRoutes; }

}  // namespace qiro::devbackend
