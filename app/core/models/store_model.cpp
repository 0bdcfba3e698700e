/*
 * Reads a store from backend JSON, writes the map kept offline, makes changed copies and decides
 * what the signed-in member may do. The values are gathered in one Fields object, which is then
 * moved into the immutable model. fromJson can read the map that toJson wrote, taking its nulls as
 * absent, but the logo URL does not survive that trip.
 */
#include "core/models/store_model.h"

#include "core/utils/json_read.h"

namespace qiro {

StoreModel StoreModel::fromJson(const Json& json) {
  const JsonReader r(json);
  Fields f;
  f.id = r["id"].requiredText();
  f.ownerId = r["ownerId"].optionalText();
  f.ownerPhone = r["ownerPhone"].optionalText();
  f.name = r["name"].requiredText();
  f.category = r["category"].optionalText().value_or("general");
  f.city = r["city"].optionalText().value_or("");
  f.address = r["address"].optionalText();
  f.logoUrl = r["logoUrl"].optionalText();
  f.currency = r["currency"].optionalText().value_or("XAF");
  f.inviteCode = r["inviteCode"].optionalText();
  f.role = r["role"].optionalText();
  f.accessStatus = r["accessStatus"].optionalText().value_or("active");
  f.pendingSyncCount = r["pendingSyncCount"].optionalInt();
  f.lastActiveAt = r["lastActiveAt"].lenientTime();
  f.createdAt = r["createdAt"].lenientTime();
  if (const Json* settings = r["employeeSettings"].optionalObject()) f.employeeSettings = *settings;
  f.businessType = r["businessType"].optionalText().value_or("retail");
  return StoreModel(std::move(f));
}

Json StoreModel::toJson() const {
  Json out = Json::object();
  out["id"] = f_.id;
  out["ownerId"] = json::fromText(f_.ownerId);
  out["ownerPhone"] = json::fromText(f_.ownerPhone);
  out["name"] = f_.name;
  out["category"] = f_.category;
  out["city"] = f_.city;
  if (f_.address) out["address"] = *f_.address;
  out["currency"] = f_.currency;
  out["inviteCode"] = json::fromText(f_.inviteCode);
  out["role"] = json::fromText(f_.role);
  out["accessStatus"] = f_.accessStatus;
  out["pendingSyncCount"] = json::fromInt(f_.pendingSyncCount);
  out["lastActiveAt"] = json::fromTime(f_.lastActiveAt);
  out["createdAt"] = json::fromTime(f_.createdAt);
  out["employeeSettings"] = f_.employeeSettings ? *f_.employeeSettings : Json(nullptr);
  out["businessType"] = f_.businessType;
  return out;
}

// Everything without a parameter here, such as the role and the permission flags, comes from the
// full copy, and this model stays unchanged.
StoreModel StoreModel::copyWith(std::optional<std::string> address, std::optional<std::string> businessType,
                                std::optional<std::string> currency, std::optional<std::string> logoUrl) const {
  Fields f = f_;
  if (address) f.address = std::move(address);
  if (businessType) f.businessType = std::move(*businessType);
  if (currency) f.currency = std::move(*currency);
  if (logoUrl) f.logoUrl = std::move(logoUrl);
  return StoreModel(std::move(f));
}

// The role is tested first, so owners and admins need no flags at all. For anyone else a flag
// stored as 1 or "true" grants nothing, because is_boolean must hold before the value is read.
bool StoreModel::hasPermission(std::string_view key) const {
  if (f_.role == "owner" || f_.role == "admin") return true;
  if (!f_.employeeSettings || !f_.employeeSettings->is_object()) return false;
  const auto it = f_.employeeSettings->find(key);
  return it != f_.employeeSettings->end() && it->is_boolean() && it->get<bool>();
}

}  // namespace qiro
