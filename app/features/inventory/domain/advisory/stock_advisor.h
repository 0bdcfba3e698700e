#pragma once
// StockAdvisor: turns a product's in-stock handsets into what a customer
// asks about (per variant, per unit: price and a one-phrase condition) and
// writes the ready-made answer the stock advisory screen sends. Pure and
// stateless; one constant instance serves every caller. The French flag is
// the caller's (its locale's language is French).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "features/inventory/domain/advisory/stock_availability.h"

namespace qiro {

// A whole amount as the store's currency writes it.
using MoneyFormatter = std::function<std::string(std::int64_t amount)>;

class StockAdvisor {
 public:
  // "We have <label> <price> (<condition>) or ...", over every variant of the
  // model, or only those whose key is `variantKey`; the model's name is not
  // part of it. "Out of stock" when no variant is considered.
  static std::string describe(const ModelAvailability& model, const MoneyFormatter& money, bool french,
                              const std::optional<std::string>& variantKey = std::nullopt);
};

}  // namespace qiro
