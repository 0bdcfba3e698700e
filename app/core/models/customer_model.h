#pragma once
// A customer of a store's customer book.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json.h"
#include "core/utils/row_values.h"

namespace qiro {

struct CustomerModel {
  std::string id;
  std::string storeId;
  std::string name;
  std::string phone;
  std::int64_t totalDebt = 0;
  std::string trustLevel;
  std::optional<std::string> notes;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> birthday;  // free text, kept as typed
  std::optional<std::string> remoteId;

  // From a customers_table row; its sync status and times stay behind.
  template <class Row>
  static CustomerModel fromDrift(const Row& r) {
    return CustomerModel{
        .id = r.id,
        .storeId = r.storeId,
        .name = r.name,
        .phone = r.phone,
        .totalDebt = std::int64_t(r.totalDebt),
        .trustLevel = r.trustLevel,
        .notes = row::optionalText(r.notes),
        .email = row::optionalText(r.email),
        .address = row::optionalText(r.address),
        .birthday = row::optionalText(r.birthday),
        .remoteId = row::optionalText(r.remoteId),
    };
  }

  // Eleven keys in declaration order; empty fields as null.
  Json toJson() const;

  bool operator==(const CustomerModel&) const = default;
};

}  // namespace qiro
