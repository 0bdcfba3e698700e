#pragma once
// The store's category templates as the inventory's product forms ask for
// them (ProductCategories): choices made from the templates, the intake
// controller of a template as the add-product form's category fields, the
// spoken category of a voice line and the condition photos of a product.
#include "features/inventory/data/products/product_categories.h"

namespace qiro {

struct CategoryTemplate;
class CategoryTemplateRepository;

// The choice standing for a template (its picker value is the template).
CategoryChoice categoryChoiceOf(const CategoryTemplate& templ);

class TemplateProductCategories : public ProductCategories {
 public:
  // Without a repository the store has no categories and a product's
  // category has no photos.
  explicit TemplateProductCategories(CategoryTemplateRepository* templates = nullptr) : templates_(templates) {}

  Task<std::vector<CategoryChoice>> all(std::string storeId) override;
  std::optional<CategoryChoice> choiceOf(const QVariant& value) override;
  std::unique_ptr<ProductCategoryForm> form(const CategoryChoice& category, std::string productId) override;
  std::optional<CategoryChoice> spokenCategory(const std::optional<std::string>& spoken,
                                               std::span<const CategoryChoice> choices) override;
  Json spokenValues(const CategoryChoice& category, const std::map<std::string, std::string>& spoken) override;
  Task<std::vector<GalleryImage>> conditionPhotos(std::string storeId, std::optional<std::string> categoryId,
                                                  Json attributes, bool french) override;
  bool isPhones(std::string_view categoryId) const override;

 private:
  CategoryTemplateRepository* templates_;
};

}  // namespace qiro
