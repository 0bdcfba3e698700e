#pragma once
// ProductCategories: what the add-product form and the product page ask of
// the store's categories (the category templates with their fields). The
// categories feature keeps the templates, builds the forms of their fields
// and registers its implementation of this interface in the service
// registry; the inventory only knows the interface, so its code never
// depends on the categories'.
#include <QObject>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/domain/models/gallery_image.h"

namespace qiro {

// A category as the add-product form shows and picks it.
struct CategoryChoice {
  std::string id;
  std::string nameEn;
  std::string nameFr;  // the English name when the category has no French one
  std::string iconKey;
  std::int64_t colorValue = 0;  // ARGB
  bool tracksUnits = false;     // counted unit by unit (one handset per IMEI)
  bool hasFields = false;       // has fields to fill when a product is added
  // The category as the category views pass it around (the picker's value).
  QVariant value;

  const std::string& name(bool french) const { return french ? nameFr : nameEn; }
};

// The form of a category's fields for a product being added. `object()` is
// what the category views show (the add-product screen hosts it).
class ProductCategoryForm {
 public:
  virtual ~ProductCategoryForm() = default;

  virtual QObject* object() = 0;
  // Calls `onChange` (within `context`'s life) whenever a value or a mark
  // changes.
  virtual void whenChanged(QObject* context, std::function<void()> onChange) = 0;
  // The value of a field; null when none.
  virtual const Json* valueOf(const std::string& key) const = 0;
  // The text shown in a field.
  virtual std::string textOf(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, Json value) = 0;
  // Every value given, keyed by field.
  virtual Json values() const = 0;
  // Marks the missing and invalid fields; true when none.
  virtual bool markErrors() = 0;
  // The keys of the fields marked.
  virtual const std::set<std::string>& errorMarks() const = 0;
};

class ProductCategories {
 public:
  virtual ~ProductCategories() = default;

  // The store's categories: the built-ins first, then the store's own.
  // Database errors are thrown.
  virtual Task<std::vector<CategoryChoice>> all(std::string storeId) = 0;
  // The category a picker value stands for; none for anything else.
  virtual std::optional<CategoryChoice> choiceOf(const QVariant& value) = 0;
  // The form of the category's fields for the product; none when the
  // category has no fields.
  virtual std::unique_ptr<ProductCategoryForm> form(const CategoryChoice& category, std::string productId) = 0;
  // The category among `choices` the spoken words name, if any.
  virtual std::optional<CategoryChoice> spokenCategory(const std::optional<std::string>& spoken,
                                                       std::span<const CategoryChoice> choices) = 0;
  // The spoken values that fit the category's fields, keyed by field.
  virtual Json spokenValues(const CategoryChoice& category, const std::map<std::string, std::string>& spoken) = 0;
  // The photos filled in the photo fields of a product's category, in the
  // category's order, labelled in the language asked. Database errors are
  // thrown.
  virtual Task<std::vector<GalleryImage>> conditionPhotos(std::string storeId, std::optional<std::string> categoryId,
                                                          Json attributes, bool french) = 0;
  // Whether the category is the built-in phones one.
  virtual bool isPhones(std::string_view categoryId) const = 0;
};

}  // namespace qiro
