/*
 * Offers category templates to the product forms through the ProductCategories interface. Each
 * choice made here carries display data copied from a template together with the whole template in
 * its value. form, spokenCategory and spokenValues unpack that value and need no repository,
 * whereas all and conditionPhotos read from it. A value that holds no template is treated as no
 * category and raises no error.
 */
#include "features/categories/presentation/categories/template_product_categories.h"

#include <utility>

#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/utils/task.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/domain/models/category_template.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/voice_intake/domain/spoken_category.h"

namespace qiro {

namespace template_product_categories_detail {

// The intake controller of a template, as the add-product form's fields.
class IntakeControllerForm : public ProductCategoryForm {
 public:
  // The form starts from an empty set of values; the controller keeps its own template,
  // independent of the choice it came from.
  IntakeControllerForm(CategoryTemplate templ, std::string productId)
      : controller_(std::move(templ), Json::object(), std::move(productId)) {}

  // The controller is a member of the form, so the pointer is valid only while the form lives and
  // must not be deleted by the receiver.
  QObject* object() override { return &controller_; }
  void whenChanged(QObject* context, std::function<void()> onChange) override {
    // With context as the receiver, Qt drops the connection when either side is destroyed, so
    // onChange is not called after its context has gone.
    QObject::connect(&controller_, &CategoryIntakeController::changed, context, std::move(onChange));
  }
  const Json* valueOf(const std::string& key) const override { return controller_.valueOf(key); }
  std::string textOf(const std::string& key) const override { return controller_.textOf(key); }
  void setValue(const std::string& key, Json value) override { controller_.setValue(key, std::move(value)); }
  Json values() const override { return controller_.values(); }
  bool markErrors() override { return controller_.markErrors(); }
  const std::set<std::string>& errorMarks() const override { return controller_.errorMarks(); }

 private:
  CategoryIntakeController controller_;
};

std::optional<CategoryTemplate> templateOf(const QVariant& value) {
  // The type is checked first because QVariant::value returns a default-constructed template for
  // an unrelated type, which would pass for a real category.
  if (value.metaType() != QMetaType::fromType<CategoryTemplate>()) return std::nullopt;
  return value.value<CategoryTemplate>();
}

// Choices without a template are left out, so the result can be shorter than the input and
// positions need not correspond.
std::vector<CategoryTemplate> templatesOf(std::span<const CategoryChoice> choices) {
  std::vector<CategoryTemplate> templates;
  templates.reserve(choices.size());
  for (const CategoryChoice& choice : choices) {
    if (std::optional<CategoryTemplate> templ = templateOf(choice.value)) templates.push_back(std::move(*templ));
  }
  return templates;
}

void registerProductCategories(ServiceLocator& sl) {
  sl.registerLazySingleton<ProductCategories>([](ServiceLocator& sl) {
    // The repository is looked up when the categories are first requested, not at registration.
    // The created object keeps a raw pointer to it, so the repository has to live longer.
    return std::make_unique<TemplateProductCategories>(&sl.get<CategoryTemplateRepository>());
  });
}

}  // namespace template_product_categories_detail

namespace tpc = template_product_categories_detail;

// The inventory's forms reach the categories through this registration.
const FeatureServiceRegistration kProductCategoryServices{"categories.products", &tpc::registerProductCategories};

// Both names are copied, so a form can switch language without the template. hasFields uses the
// same test as form(), which returns null where it is false.
CategoryChoice categoryChoiceOf(const CategoryTemplate& templ) {
  return {.id = templ.id,
          .nameEn = templ.name(false),
          .nameFr = templ.name(true),
          .iconKey = templ.iconKey,
          .colorValue = templ.colorValue,
          .tracksUnits = templ.tracksUnits,
          .hasFields = templ.hasExtendedIntake(),
          .value = QVariant::fromValue(templ)};
}

Task<std::vector<CategoryChoice>> TemplateProductCategories::all(std::string storeId) {
  std::vector<CategoryChoice> choices;
  if (!templates_) co_return choices;
  const CategoryTemplateList list = co_await templates_->all(std::move(storeId));
  // No list gives the same empty answer as no repository, so callers cannot tell the two from a
  // store without templates.
  if (!list) co_return choices;
  choices.reserve(list->size());
  for (const CategoryTemplate& templ : *list) choices.push_back(categoryChoiceOf(templ));
  co_return choices;
}

std::optional<CategoryChoice> TemplateProductCategories::choiceOf(const QVariant& value) {
  const std::optional<CategoryTemplate> templ = tpc::templateOf(value);
  if (!templ) return std::nullopt;
  return categoryChoiceOf(*templ);
}

std::unique_ptr<ProductCategoryForm> TemplateProductCategories::form(const CategoryChoice& category,
                                                                     std::string productId) {
  std::optional<CategoryTemplate> templ = tpc::templateOf(category.value);
  // Null tells the caller that there are no extra fields to show, either because the value holds
  // no template or because the template has no extended intake.
  if (!templ || !templ->hasExtendedIntake()) return nullptr;
  return std::make_unique<tpc::IntakeControllerForm>(std::move(*templ), std::move(productId));
}

// The result is rebuilt from the matched template, so display data altered in the given choice
// does not carry over.
std::optional<CategoryChoice> TemplateProductCategories::spokenCategory(const std::optional<std::string>& spoken,
                                                                        std::span<const CategoryChoice> choices) {
  const std::optional<CategoryTemplate> match = matchSpokenCategory(spoken, tpc::templatesOf(choices));
  if (!match) return std::nullopt;
  return categoryChoiceOf(*match);
}

Json TemplateProductCategories::spokenValues(const CategoryChoice& category,
                                             const std::map<std::string, std::string>& spoken) {
  const std::optional<CategoryTemplate> templ = tpc::templateOf(category.value);
  // Without a template the answer is an empty object, not null, so it can be used like a result
  // with no values.
  return templ ? seedableAttributes(*templ, spoken) : Json::object();
}

// Collects the pictures in the order of the template's fields and options, not in stored order.
// With options front and back, a stored {"back": "b.jpg", "front": "a.jpg", "old": "c.jpg"} gives
// a.jpg, then b.jpg; "old" is no option and is passed over.
Task<std::vector<GalleryImage>> TemplateProductCategories::conditionPhotos(std::string storeId,
                                                                           std::optional<std::string> categoryId,
                                                                           Json attributes, bool french) {
  std::vector<GalleryImage> photos;
  if (!templates_ || !attributes.is_object()) co_return photos;
  const std::optional<CategoryTemplate> found = co_await templates_->byId(std::move(storeId), std::move(categoryId));
  if (!found) co_return photos;
  for (const CategoryField& field : found->fields) {
    if (field.type != CategoryFieldType::Photos) continue;
    const auto value = attributes.find(field.key);
    // A photos field holds an object of slot to reference; a missing value or one of another kind
    // contributes no pictures.
    if (value == attributes.end() || !value->is_object()) continue;
    for (const CategoryFieldOption& option : field.options) {
      const auto slot = value->find(option.value);
      // Null is skipped here because the dump below would turn it into the text "null" and list it
      // as a picture.
      if (slot == value->end() || slot->is_null()) continue;
      // A value that is not a text is kept in its JSON form, so the number 7 becomes "7".
      const std::string url = slot->is_string() ? slot->get<std::string>() : json::dump(*slot);
      if (url.empty()) continue;
      photos.push_back({url, labelOf(option, french)});
    }
  }
  co_return photos;
}

bool TemplateProductCategories::isPhones(std::string_view categoryId) const { return categoryId == kPhonesCategoryId; }

}  // namespace qiro
