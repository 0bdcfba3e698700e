/*
 * Writes a customer as JSON. There is no matching fromJson(): the struct is filled from a table
 * row by fromDrift(), and unset optionals keep their keys here.
 */
#include "core/models/customer_model.h"

#include "core/utils/json_read.h"

namespace qiro {

Json CustomerModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["storeId"] = storeId;
  j["name"] = name;
  j["phone"] = phone;
  j["totalDebt"] = totalDebt;
  j["trustLevel"] = trustLevel;
  j["notes"] = json::fromText(notes);
  j["email"] = json::fromText(email);
  j["address"] = json::fromText(address);
  j["birthday"] = json::fromText(birthday);
  j["remoteId"] = json::fromText(remoteId);
  return j;
}

}  // namespace qiro
