/*
 * Turns backend JSON into a product, writes it back, makes changed copies and answers questions on
 * name, margin and expiry. JSON input and callers in code both go through the one constructor,
 * which unpacks the Required fields. Price bounds are checked in fromJson, through priceOf. The
 * expiry date stays text and is parsed anew for each question.
 */
#include "core/models/product_model.h"

#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro {

// Required gives up its value only through take() on an rvalue, hence std::move(...).take(); the
// other fields are moved or copied directly.
ProductModel::ProductModel(Fields f)
    : id(std::move(f.id).take()),
      storeId(std::move(f.storeId).take()),
      globalProductId(std::move(f.globalProductId)),
      customName(std::move(f.customName)),
      globalNameEn(std::move(f.globalNameEn)),
      globalNameFr(std::move(f.globalNameFr)),
      costPrice(std::move(f.costPrice).take()),
      sellingPrice(std::move(f.sellingPrice).take()),
      retailPrice(f.retailPrice),
      bulkPrice(f.bulkPrice),
      bulkQuantity(f.bulkQuantity),
      minPrice(f.minPrice),
      quantity(std::move(f.quantity).take()),
      lowStockThreshold(std::move(f.lowStockThreshold).take()),
      tracksStock(std::move(f.tracksStock).take()),
      category(std::move(f.category)),
      unit(std::move(f.unit)),
      imageUrl(std::move(f.imageUrl)),
      imagePublicId(std::move(f.imagePublicId)),
      expiryDate(std::move(f.expiryDate)),
      isActive(f.isActive),
      createdAt(std::move(f.createdAt)),
      updatedAt(std::move(f.updatedAt)),
      deletedAt(std::move(f.deletedAt)),
      syncStatus(std::move(f.syncStatus)) {}

namespace {

// A price: an integer within the money bound, or nothing.
std::optional<std::int64_t> priceOf(const JsonField& field) {
  // A value of another kind already throws here, so the bound test sees only integers. An absent
  // price passes through as empty.
  const std::optional<std::int64_t> price = field.optionalInt();
  if (price && !money::inBounds(*price)) throw money::AmountOutOfBounds(std::string("price"));
  return price;
}

}  // namespace

// Of all the keys only id must be present. Cost and selling price fall back to 0, whereas retail,
// bulk and minimum price stay empty, so an unset one can be told from a price of 0.
ProductModel ProductModel::fromJson(const Json& json) {
  const JsonReader r(json);
  return ProductModel({
      .id = r["id"].requiredText(),
      .storeId = r["storeId"].optionalText().value_or(""),
      .globalProductId = r["globalProductId"].optionalText(),
      .customName = r["customName"].optionalText(),
      .globalNameEn = r["globalNameEn"].optionalText(),
      .globalNameFr = r["globalNameFr"].optionalText(),
      .costPrice = priceOf(r["costPrice"]).value_or(0),
      .sellingPrice = priceOf(r["sellingPrice"]).value_or(0),
      .retailPrice = priceOf(r["retailPrice"]),
      .bulkPrice = priceOf(r["bulkPrice"]),
      .bulkQuantity = r["bulkQuantity"].optionalInt().value_or(1),
      .minPrice = priceOf(r["minPrice"]),
      .quantity = r["quantity"].optionalInt().value_or(0),
      .lowStockThreshold = r["lowStockThreshold"].optionalInt().value_or(5),
      .tracksStock = r["tracksStock"].optionalBool().value_or(true),
      .category = r["category"].optionalText(),
      .unit = r["unit"].optionalText(),
      .imageUrl = r["imageUrl"].optionalText(),
      .imagePublicId = r["imagePublicId"].optionalText(),
      .expiryDate = r["expiryDate"].optionalText(),
      .isActive = r["isActive"].optionalBool().value_or(true),
      .createdAt = r["createdAt"].lenientTime(),
      .updatedAt = r["updatedAt"].lenientTime(),
      .deletedAt = r["deletedAt"].lenientTime(),
      .syncStatus = std::nullopt,
  });
}

// syncStatus is left out too, so a product read back from this map has neither it nor the two
// timestamps.
Json ProductModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["storeId"] = storeId;
  j["globalProductId"] = json::fromText(globalProductId);
  j["customName"] = json::fromText(customName);
  j["globalNameEn"] = json::fromText(globalNameEn);
  j["globalNameFr"] = json::fromText(globalNameFr);
  j["costPrice"] = costPrice;
  j["sellingPrice"] = sellingPrice;
  j["retailPrice"] = json::fromInt(retailPrice);
  j["bulkPrice"] = json::fromInt(bulkPrice);
  j["bulkQuantity"] = bulkQuantity;
  j["minPrice"] = json::fromInt(minPrice);
  j["quantity"] = quantity;
  j["lowStockThreshold"] = lowStockThreshold;
  j["tracksStock"] = tracksStock;
  j["category"] = json::fromText(category);
  j["unit"] = json::fromText(unit);
  j["imageUrl"] = json::fromText(imageUrl);
  j["imagePublicId"] = json::fromText(imagePublicId);
  j["expiryDate"] = json::fromText(expiryDate);
  j["isActive"] = isActive;
  j["deletedAt"] = json::fromTime(deletedAt);
  return j;
}

// Starts from a full copy, so a field not listed here, such as retailPrice, carries over.
// updatedAt moves only when the caller passes it.
ProductModel ProductModel::copyWith(const Changes& c) const {
  ProductModel out = *this;
  out.category = c.category.applyTo(category);
  out.costPrice = c.costPrice.value_or(costPrice);
  out.customName = c.customName.applyTo(customName);
  out.minPrice = c.minPrice.applyTo(minPrice);
  out.quantity = c.quantity.value_or(quantity);
  out.sellingPrice = c.sellingPrice.value_or(sellingPrice);
  out.unit = c.unit.applyTo(unit);
  out.updatedAt = c.updatedAt.applyTo(updatedAt);
  return out;
}

// A custom name wins in every locale unless it is empty. Both "fr" and "fr_CM" select French;
// without a French name the English one follows.
std::string ProductModel::displayName(std::string_view localeCode) const {
  if (customName && !customName->empty()) return *customName;
  if (localeCode.starts_with("fr") && globalNameFr) return *globalNameFr;
  return globalNameEn.value_or("Unknown Product");
}

// Cost 750 and selling price 1000 give 25; cost 1200 at the same price gives -20. The guard avoids
// dividing by 0.
double ProductModel::marginPercent() const {
  if (sellingPrice < 1) return 0;
  return double(sellingPrice - costPrice) / double(sellingPrice) * 100.0;
}

// Empty both without a date and when the text cannot be parsed; such a product counts as neither
// expired nor expiring soon.
std::optional<DateTime> ProductModel::expiry() const {
  return expiryDate ? DateTime::tryParse(*expiryDate) : std::nullopt;
}

bool ProductModel::isExpired() const { return isExpired(DateTime::now()); }

bool ProductModel::isExpired(const DateTime& now) const {
  const auto e = expiry();
  return e && e->isBefore(now);
}

bool ProductModel::isExpiringSoon() const { return isExpiringSoon(DateTime::now()); }

bool ProductModel::isExpiringSoon(const DateTime& now) const {
  const auto e = expiry();
  if (!e) return false;
  constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
  // An expiry 7 days and 23 hours ahead gives 7 and still counts, while 8 full days do not. One 5
  // hours past gives 0, so isExpired can hold at the same time.
  const std::int64_t days = e->microsSince(now) / kMicrosPerDay;  // truncated toward zero
  return days >= 0 && days <= 7;
}

}  // namespace qiro
