/*
 * Decides which products the sales grid offers, turns them into tiles, and settles labels, prices
 * and the order of payment methods. Handsets are grouped per product first; the groups are then
 * lined up with the products by position, and a product gives one plain tile or one tile per
 * group. PosTileRef only points into those products and groups while PosTile owns copies; the
 * PosTile functions borrow a PosTileRef, so both kinds follow the same rules.
 */
#include "features/pos/domain/catalogue.h"

#include <algorithm>

#include "core/utils/text.h"
#include "features/inventory/domain/listing/product_search.h"

namespace qiro::pos {

// Stock counts only for products that track it: an untracked product with quantity 0 is still for
// sale.
bool isSellable(const ProductModel& product) {
  return product.isActive && !product.deletedAt && !(product.tracksStock && product.quantity <= 0);
}

namespace catalogue_detail {

// The query must already have gone through productSearchQuery; the callers do that once, before
// their loop.
bool matches(const ProductModel& p, std::string_view query, std::string_view locale) {
  return inventory::productSearchKey(p.displayName(locale), p.category ? std::string_view(*p.category) : "")
      .matches(query);
}

// Points into the tile itself, so the result must not outlive it; the callers here use it within
// one expression.
PosTileRef refOf(const PosTile& tile) { return {&tile.product, tile.group ? &*tile.group : nullptr}; }

}  // namespace catalogue_detail

std::vector<ProductModel> filterProducts(const std::vector<ProductModel>& products, std::string_view search,
                                         Language language) {
  const std::string q = inventory::productSearchQuery(search);
  if (q.empty()) return products;
  const std::string_view locale = language == Language::french ? "fr" : "en";
  std::vector<ProductModel> out;
  for (const ProductModel& p : products) {
    if (catalogue_detail::matches(p, q, locale)) out.push_back(p);
  }
  return out;
}

bool anyProductMatches(const std::vector<ProductModel>& products, std::string_view search, Language language) {
  const std::string q = inventory::productSearchQuery(search);
  // An empty query keeps everything in filterProducts, so here the answer is whether there is a
  // product at all.
  if (q.empty()) return !products.empty();
  const std::string_view locale = language == Language::french ? "fr" : "en";
  return std::any_of(products.begin(), products.end(),
                     [&](const ProductModel& p) { return catalogue_detail::matches(p, q, locale); });
}

std::int64_t PosTileRef::quantity() const {
  return group ? static_cast<std::int64_t>(group->count()) : product->quantity;
}

std::int64_t PosTileRef::price() const {
  if (group && group->minPrice() >= 1) return group->minPrice();
  return product->sellingPrice;
}

std::int64_t PosTile::quantity() const { return catalogue_detail::refOf(*this).quantity(); }

std::int64_t PosTile::price() const { return catalogue_detail::refOf(*this).price(); }

std::vector<ProductVariantGroup> tileGroupsOf(const std::vector<ProductUnit>& units) {
  // Fewer than two handsets cannot form two groups, so the grouping is skipped.
  if (units.size() < 2) return {};
  std::vector<ProductVariantGroup> groups = ProductVariantGroup::group(units);
  if (groups.size() < 2) return {};
  return groups;
}

TileGroups tileGroupsByProduct(const std::map<std::string, std::vector<ProductUnit>>& unitsByProduct) {
  TileGroups out;
  for (const auto& [productId, units] : unitsByProduct) {
    std::vector<ProductVariantGroup> groups = tileGroupsOf(units);
    // Products without groups are left out, so a failed lookup in the result means a plain tile;
    // buildTiles turns it into a null pointer.
    if (!groups.empty()) out.emplace(productId, std::move(groups));
  }
  return out;
}

namespace catalogue_detail {

// Null and empty differ: null gives the plain tile, while an empty list would give no tile and so
// hide the product. tileGroupsByProduct keeps empty lists out.
void addTiles(std::vector<PosTileRef>& tiles, const ProductModel& product,
              const std::vector<ProductVariantGroup>* groups) {
  if (!groups) {
    tiles.push_back(PosTileRef{&product, nullptr});
    return;
  }
  // By reference, because the tile keeps the address of the group.
  for (const ProductVariantGroup& g : *groups) tiles.push_back(PosTileRef{&product, &g});
}

}  // namespace catalogue_detail

std::vector<PosTileRef> tileRefs(const std::vector<ProductModel>& products,
                                 const std::vector<const std::vector<ProductVariantGroup>*>& groupsAt,
                                 const std::vector<std::size_t>& positions) {
  std::vector<PosTileRef> tiles;
  tiles.reserve(positions.size());
  for (const std::size_t at : positions) {
    // Positions are not checked and must be below products.size(); groupsAt may be shorter, and a
    // product past its end gets a plain tile.
    catalogue_detail::addTiles(tiles, products[at], at < groupsAt.size() ? groupsAt[at] : nullptr);
  }
  return tiles;
}

std::vector<PosTileRef> tileRefs(const std::vector<ProductModel>& products,
                                 const std::vector<const std::vector<ProductVariantGroup>*>& groupsAt) {
  std::vector<PosTileRef> tiles;
  tiles.reserve(products.size());
  for (std::size_t at = 0; at < products.size(); ++at) {
    catalogue_detail::addTiles(tiles, products[at], at < groupsAt.size() ? groupsAt[at] : nullptr);
  }
  return tiles;
}

std::vector<PosTile> buildTiles(const std::vector<ProductModel>& products,
                                const std::map<std::string, std::vector<ProductUnit>>& unitsByProduct) {
  const TileGroups groups = tileGroupsByProduct(unitsByProduct);
  std::vector<const std::vector<ProductVariantGroup>*> groupsAt;
  groupsAt.reserve(products.size());
  for (const ProductModel& p : products) {
    const auto it = groups.find(p.id);
    groupsAt.push_back(it == groups.end() ? nullptr : &it->second);
  }
  std::vector<PosTile> tiles;
  for (const PosTileRef& ref : tileRefs(products, groupsAt)) {
    // Copies product and group while the local group map still exists; the references themselves
    // would dangle after the return.
    tiles.push_back(PosTile{*ref.product, ref.group ? std::optional<ProductVariantGroup>(*ref.group) : std::nullopt});
  }
  return tiles;
}

std::int64_t tileStockLeft(const PosTileRef& tile, std::int64_t held) {
  // Held stock is not taken off a variant tile. For a product, 5 in stock with 7 held gives 0, and
  // a stock of -2 gives 0 too.
  if (tile.group) return static_cast<std::int64_t>(tile.group->count());
  const std::int64_t q = tile.product->quantity;
  return std::clamp<std::int64_t>(q - held, 0, std::max<std::int64_t>(q, 0));
}

std::int64_t tileStockLeft(const PosTile& tile, std::int64_t held) {
  return tileStockLeft(catalogue_detail::refOf(tile), held);
}

bool tileStockLow(const PosTileRef& tile) {
  if (tile.group) return tile.group->count() <= 1;
  const ProductModel& p = *tile.product;
  return p.tracksStock && p.quantity >= 1 && p.quantity <= p.lowStockThreshold;
}

bool tileStockLow(const PosTile& tile) { return tileStockLow(catalogue_detail::refOf(tile)); }

std::string unitLabelOf(const ProductUnit& unit) {
  const std::string imei = text::trimmed(unit.imei.value_or(""));
  if (!imei.empty()) return imei.size() <= 6 ? imei : imei.substr(imei.size() - 6);
  const std::string label = text::trimmed(unit.variantLabel.value_or(""));
  if (!label.empty()) return label;
  return unit.id.substr(0, 6);
}

std::int64_t unitPriceFor(const ProductUnit& unit, const ProductModel& product) {
  return unit.sellingPrice < 1 ? product.sellingPrice : unit.sellingPrice;
}

PriceChoice priceChoiceFor(const ProductModel& product, std::optional<std::int64_t> startingPrice) {
  PriceChoice c;
  // The start price is independent of the floor: a starting price of 500 with a minimum of 800
  // gives startPrice 500 and floor 800.
  c.startPrice = startingPrice && *startingPrice >= 1 ? *startingPrice : product.sellingPrice;
  if (product.minPrice && *product.minPrice >= 1) c.minimumOption = product.minPrice;
  c.floor = c.minimumOption.value_or(1);
  return c;
}

std::vector<PaymentMethod> orderedPaymentMethods(std::optional<std::string_view> rememberedId) {
  const PaymentMethod remembered = paymentMethodFromId(rememberedId);
  std::vector<PaymentMethod> out;
  // The remembered method goes in first and the loop skips it, so it is not listed twice; "other"
  // is held back in both places and added once at the end.
  if (remembered != PaymentMethod::other) out.push_back(remembered);
  for (const PaymentMethodInfo& info : paymentMethods) {
    if (info.method != remembered && info.method != PaymentMethod::other) out.push_back(info.method);
  }
  out.push_back(PaymentMethod::other);
  return out;
}

}  // namespace qiro::pos
