/*
 * Lower-cases product texts and typed queries through one shared function, so that both sides of a
 * comparison are folded alike.
 */
#include "features/inventory/domain/listing/product_search.h"

#include <QString>

#include <algorithm>

#include "core/utils/text.h"

namespace qiro::inventory {

std::string searchFolded(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
  // ASCII.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return text::lowerAscii(text);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

std::string productSearchQuery(std::string_view typed) { return searchFolded(text::trimmedView(typed)); }

ProductSearchKey productSearchKey(std::string_view displayName, std::string_view category) {
  return {searchFolded(displayName), searchFolded(category)};
}

}  // namespace qiro::inventory
