#pragma once
// The product search of the inventory list and the point of sale: a product
// is found when its display name or its category contains the typed text,
// both compared in lower case. The lists keep one key per product, made
// when their rows are read, so that a keystroke compares texts and lowers
// nothing but the typed text.
#include <string>
#include <string_view>

namespace qiro::inventory {

// A text in lower case as the search compares it (Unicode rules; plain
// ASCII text takes a quick path with the same result).
std::string searchFolded(std::string_view text);

// The typed text as the search compares it: trimmed and lower-cased.
std::string productSearchQuery(std::string_view typed);

// What the search compares the query with: the display name and the
// category (empty when none), both lower-cased.
struct ProductSearchKey {
  std::string name;
  std::string category;

  // Whether a query made by productSearchQuery finds the product (an empty
  // query finds every product).
  bool matches(std::string_view query) const {
    return query.empty() || name.find(query) != std::string::npos || category.find(query) != std::string::npos;
  }
};
ProductSearchKey productSearchKey(std::string_view displayName, std::string_view category);

}  // namespace qiro::inventory
