#include "features/pos/domain/catalogue.h"

#include <algorithm>

#include <QString>

#include "core/utils/text.h"

namespace qiro::pos {

namespace catalogue_detail {

QString lowered(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower(); }

}  // namespace catalogue_detail

bool isSellable(const ProductModel& product) {
  return product.isActive && !product.deletedAt && !(product.tracksStock && product.quantity <= 0);
}

namespace catalogue_detail {

bool matches(const ProductModel& p, const QString& q, std::string_view locale) {
  return lowered(p.displayName(locale)).contains(q) || lowered(p.category.value_or("")).contains(q);
}

}  // namespace catalogue_detail

std::vector<ProductModel> filterProducts(const std::vector<ProductModel>& products, std::string_view search,
                                         Language language) {
  const QString q = catalogue_detail::lowered(text::trimmed(search));
  if (q.isEmpty()) return products;
  const std::string_view locale = language == Language::french ? "fr" : "en";
  std::vector<ProductModel> out;
  for (const ProductModel& p : products) {
    if (catalogue_detail::matches(p, q, locale)) out.push_back(p);
  }
  return out;
}

bool anyProductMatches(const std::vector<ProductModel>& products, std::string_view search, Language language) {
  const QString q = catalogue_detail::lowered(text::trimmed(search));
  if (q.isEmpty()) return !products.empty();
  const std::string_view locale = language == Language::french ? "fr" : "en";
  return std::any_of(products.begin(), products.end(),
                     [&](const ProductModel& p) { return catalogue_detail::matches(p, q, locale); });
}

std::int64_t PosTile::quantity() const {
  return group ? static_cast<std::int64_t>(group->count()) : product.quantity;
}

std::int64_t PosTile::price() const {
  if (group && group->minPrice() >= 1) return group->minPrice();
  return product.sellingPrice;
}

std::vector<PosTile> buildTiles(const std::vector<ProductModel>& products,
                                const std::map<std::string, std::vector<ProductUnit>>& unitsByProduct) {
  std::vector<PosTile> tiles;
  for (const ProductModel& product : products) {
    const auto units = unitsByProduct.find(product.id);
    if (units != unitsByProduct.end() && units->second.size() >= 2) {
      std::vector<ProductVariantGroup> groups = ProductVariantGroup::group(units->second);
      if (groups.size() >= 2) {
        for (ProductVariantGroup& g : groups) tiles.push_back(PosTile{product, std::move(g)});
        continue;
      }
    }
    tiles.push_back(PosTile{product, std::nullopt});
  }
  return tiles;
}

std::int64_t tileStockLeft(const PosTile& tile, std::int64_t held) {
  if (tile.group) return static_cast<std::int64_t>(tile.group->count());
  const std::int64_t q = tile.product.quantity;
  return std::clamp<std::int64_t>(q - held, 0, std::max<std::int64_t>(q, 0));
}

bool tileStockLow(const PosTile& tile) {
  if (tile.group) return tile.group->count() <= 1;
  const ProductModel& p = tile.product;
  return p.tracksStock && p.quantity >= 1 && p.quantity <= p.lowStockThreshold;
}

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
  c.startPrice = startingPrice && *startingPrice >= 1 ? *startingPrice : product.sellingPrice;
  if (product.minPrice && *product.minPrice >= 1) c.minimumOption = product.minPrice;
  c.floor = c.minimumOption.value_or(1);
  return c;
}

std::vector<PaymentMethod> orderedPaymentMethods(std::optional<std::string_view> rememberedId) {
  const PaymentMethod remembered = paymentMethodFromId(rememberedId);
  std::vector<PaymentMethod> out;
  if (remembered != PaymentMethod::other) out.push_back(remembered);
  for (const PaymentMethodInfo& info : paymentMethods) {
    if (info.method != remembered && info.method != PaymentMethod::other) out.push_back(info.method);
  }
  out.push_back(PaymentMethod::other);
  return out;
}

}  // namespace qiro::pos
