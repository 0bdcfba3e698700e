// The account data export: GET /account/export answers the owner's profile
// and every store the owner owns with its records, one list per kind, every
// row carrying its store's id, and `exportedAt`; a product carries its
// `name`. Salespeople are refused (403). Nothing of another account, no PIN
// hash, token or invite code, and none of a record's internal members (those
// starting with "_").
#include <map>

#include "routes.h"

namespace qiro::devbackend {

namespace {

struct ExportList {
  const char* collection;  // rows of `records`
  const char* key;         // the list in the answer
};

constexpr ExportList kExportLists[] = {
    {"products", "products"}, {"customers", "customers"},    {"sales", "sales"},
    {"credits", "credits"},   {"change_ious", "changeIous"}, {"expenses", "expenses"},
};

Json exportRowOf(const Record& r) {
  Json out = {{"id", r.id}, {"storeId", r.storeId}};
  for (const auto& [k, v] : r.body.items()) {
    if (!k.empty() && k.front() != '_') out[k] = v;
  }
  if (!out.contains("createdAt")) out["createdAt"] = isoTime(r.createdAt);
  out["updatedAt"] = isoTime(r.updatedAt);
  return out;
}

// A line of a nested list (a sale's items, a credit's payments) as a row of
// its own, with its store and its parent's id.
Json exportChildOf(const Json& child, const Record& parent, const char* parentKey) {
  Json out = {{"storeId", parent.storeId}, {parentKey, parent.id}};
  for (const auto& [k, v] : child.items()) {
    if (!k.empty() && k.front() != '_') out[k] = v;
  }
  return out;
}

// A product's name as the export gives it: its own name, else the global
// catalogue's English then French name.
std::string exportProductName(const Json& product) {
  for (const char* key : {"customName", "globalNameEn", "globalNameFr"}) {
    const auto it = product.find(key);
    if (it != product.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return "";
}

std::int64_t exportRemainingOf(const Json& credit) {
  const auto it = credit.find("remainingBalance");
  return it != credit.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

Reply exportAccount(Ctx& c) {
  const User& user = c.caller();
  if (user.role != role::kOwner) throw ApiError(403, "FORBIDDEN", "only the owner may export the account's data");
  Json profile = {{"id", user.id},
                  {"fullName", user.fullName},
                  {"phone", user.phone ? Json(*user.phone) : Json(nullptr)},
                  {"email", user.email ? Json(*user.email) : Json(nullptr)},
                  {"role", user.role},
                  {"createdAt", isoTime(user.createdAt)}};
  Json answer = {{"exportedAt", isoTime(c.now())}, {"profile", std::move(profile)}, {"stores", Json::array()}};
  for (const ExportList& list : kExportLists) answer[list.key] = Json::array();
  answer["saleItems"] = Json::array();
  answer["creditPayments"] = Json::array();

  for (const Member& m : c.state.membershipsOf(user.id)) {
    const auto store = c.state.store(m.storeId);
    if (!store || store->ownerId != user.id) continue;
    answer["stores"].push_back({{"id", store->id},
                                {"storeId", store->id},
                                {"name", store->name},
                                {"category", store->category},
                                {"city", store->city},
                                {"address", store->address},
                                {"currency", store->currency},
                                {"businessType", store->businessType},
                                {"createdAt", isoTime(store->createdAt)}});
    std::map<std::string, money::Sum> debts;
    for (const Record& credit : c.state.records("credits", store->id, std::nullopt, false)) {
      const auto customer = credit.body.find("customerId");
      if (customer != credit.body.end() && customer->is_string()) debts[customer->get<std::string>()] += exportRemainingOf(credit.body);
    }
    for (const ExportList& list : kExportLists) {
      for (const Record& r : c.state.records(list.collection, store->id, std::nullopt, false)) {
        Json row = exportRowOf(r);
        if (std::string_view(list.key) == "customers") row["totalDebt"] = summed(debts[r.id], "the debt of " + r.id);
        if (std::string_view(list.key) == "products") row["name"] = exportProductName(r.body);
        if (std::string_view(list.key) == "sales" && r.body.contains("items") && r.body["items"].is_array()) {
          for (const Json& item : r.body["items"]) {
            if (item.is_object()) answer["saleItems"].push_back(exportChildOf(item, r, "saleId"));
          }
        }
        if (std::string_view(list.key) == "credits" && r.body.contains("payments") && r.body["payments"].is_array()) {
          for (const Json& payment : r.body["payments"]) {
            if (payment.is_object()) answer["creditPayments"].push_back(exportChildOf(payment, r, "creditId"));
          }
        }
        answer[list.key].push_back(std::move(row));
      }
    }
  }
  // A large store's answer runs to a hundred megabytes: it is put in its
  // envelope by moving, not by the copy an initializer list would make, and
  // written out here once.
  Json envelope = Json::object();
  envelope["data"] = std::move(answer);
  Reply reply;
  reply.contentType = "application/json; charset=utf-8";
  reply.raw = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
  return reply;
}

const Route kExportRoutes[] = {
    {"GET", "/account/export", Access::Account, exportAccount},
};

}  // namespace

std::span<const Route> exportRoutes() { return kExportRoutes; }

}  // namespace qiro::devbackend
