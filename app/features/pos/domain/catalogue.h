#pragma once
// The catalogue rules of the point of sale: which products are for sale,
// the search, the tiles (one per product, or one per variant group of a
// product's in-stock handsets), the short label of a handset, the price
// sheet's floor and the order of the payment methods.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/payment_method.h"
#include "core/models/product_model.h"
#include "core/utils/language.h"
#include "features/handsets/domain/models/product_unit.h"

namespace qiro::pos {

// Active, not deleted, and not (tracking stock with 0 or less).
bool isSellable(const ProductModel& product);

// The products whose display name or category contains the trimmed,
// lower-cased search text, in their order; all for an empty text.
std::vector<ProductModel> filterProducts(const std::vector<ProductModel>& products, std::string_view search,
                                         Language language);
// Whether filterProducts keeps at least one of the products (it stops at
// the first).
bool anyProductMatches(const std::vector<ProductModel>& products, std::string_view search, Language language);

struct PosTile {
  ProductModel product;
  std::optional<ProductVariantGroup> group;

  // The group's count on a variant tile, else the product's quantity.
  std::int64_t quantity() const;
  // The group's lowest price when at least 1, else the product's selling price.
  std::int64_t price() const;
};

// A tile as it points into the catalogue it was made from: the product and,
// on a variant tile, one of the product's groups. Valid as long as the
// products and groups it points at.
struct PosTileRef {
  const ProductModel* product = nullptr;
  const ProductVariantGroup* group = nullptr;

  std::int64_t quantity() const;
  std::int64_t price() const;
};

// The variant groups that stand for one product's in-stock handsets on the
// grid: with at least 2 handsets in at least 2 groups, the groups (sorted
// by label); none otherwise (the product is one tile).
std::vector<ProductVariantGroup> tileGroupsOf(const std::vector<ProductUnit>& units);
// By product id, the products that show as variant tiles and their groups.
using TileGroups = std::map<std::string, std::vector<ProductVariantGroup>>;
TileGroups tileGroupsByProduct(const std::map<std::string, std::vector<ProductUnit>>& unitsByProduct);

// The tiles of the products at `positions` (into `products`, in that
// order); `groupsAt` runs parallel to `products` and names the groups of a
// product shown as variant tiles (null: one product tile).
std::vector<PosTileRef> tileRefs(const std::vector<ProductModel>& products,
                                 const std::vector<const std::vector<ProductVariantGroup>*>& groupsAt,
                                 const std::vector<std::size_t>& positions);
// The same over every product.
std::vector<PosTileRef> tileRefs(const std::vector<ProductModel>& products,
                                 const std::vector<const std::vector<ProductVariantGroup>*>& groupsAt);

// One tile per product, or, for a product with at least 2 in-stock handsets
// in at least 2 variant groups, one tile per group (sorted by label).
std::vector<PosTile> buildTiles(const std::vector<ProductModel>& products,
                                const std::map<std::string, std::vector<ProductUnit>>& unitsByProduct);

// The stock line's number: a variant tile's count; a product tile's quantity
// less what unpaid invoices hold, within 0..quantity.
std::int64_t tileStockLeft(const PosTileRef& tile, std::int64_t held);
std::int64_t tileStockLeft(const PosTile& tile, std::int64_t held);
// Amber: a tracked product with 1 <= quantity <= its low-stock threshold,
// or a variant group of at most 1 handset.
bool tileStockLow(const PosTileRef& tile);
bool tileStockLow(const PosTile& tile);

// The IMEI (trimmed; its last 6 characters when longer), else the variant
// label (trimmed), else the first 6 characters of the id.
std::string unitLabelOf(const ProductUnit& unit);

// The handset's selling price, the product's when below 1.
std::int64_t unitPriceFor(const ProductUnit& unit, const ProductModel& product);

// The price sheet's amounts for a product.
struct PriceChoice {
  std::int64_t startPrice = 0;                // the starting price when >= 1, else the selling price
  std::optional<std::int64_t> minimumOption;  // the product's minimum price when >= 1
  std::int64_t floor = 1;                     // the minimum option, else 1
};
PriceChoice priceChoiceFor(const ProductModel& product, std::optional<std::int64_t> startingPrice);

// The payment methods in the sheet's order: the remembered one first unless
// it is "other" (unknown or missing reads as cash), then the base order,
// "other" always last.
std::vector<PaymentMethod> orderedPaymentMethods(std::optional<std::string_view> rememberedId);

}  // namespace qiro::pos
