/*
 * Keeps one intake controller in step with four inputs set from QML. Each setter stores its input,
 * emits inputChanged and calls rebuild(), which picks the template and swaps the controller. A
 * swap starts again from initialValues_, so entries made in the old controller are not carried
 * over.
 */
#include "features/categories/presentation/categories/category_intake_form.h"

#include <QJSValue>

#include <optional>
#include <string>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_intake_controller.h"

namespace qiro {

void CategoryIntakeForm::setTemplateId(const QString& id) {
  if (templateId_ == id) return;
  templateId_ = id;
  emit inputChanged();
  rebuild();
}

// Has no equality check, unlike the other setters: assigning the same template again still
// replaces the controller.
void CategoryIntakeForm::setTemplateValue(const QVariant& templ) {
  templateValue_ = templ;
  emit inputChanged();
  rebuild();
}

void CategoryIntakeForm::setInitialValues(const QVariantMap& values) {
  if (initialValues_ == values) return;
  initialValues_ = values;
  emit inputChanged();
  rebuild();
}

void CategoryIntakeForm::setProductId(const QString& id) {
  if (productId_ == id) return;
  productId_ = id;
  emit inputChanged();
  rebuild();
}

QObject* CategoryIntakeForm::controller() const { return controller_; }

bool CategoryIntakeForm::validate() { return controller_ ? controller_->markErrors() : true; }

void CategoryIntakeForm::rebuild() {
  std::optional<CategoryTemplate> templ;
  // A script object can arrive wrapped in a QJSValue; unwrapping it first lets the map test below
  // recognise it.
  const QVariant given = templateValue_.metaType() == QMetaType::fromType<QJSValue>()
                             ? templateValue_.value<QJSValue>().toVariant()
                             : templateValue_;
  if (given.metaType() == QMetaType::fromType<CategoryTemplate>()) {
    templ = given.value<CategoryTemplate>();
  } else if (given.typeId() == QMetaType::QVariantMap) {
    // A map that fails to parse leaves no template; templateId_ is not tried as a fallback.
    Result<CategoryTemplate> read = CategoryTemplate::fromJson(categoryValueFromVariant(given));
    if (read) templ = std::move(*read);
  } else if (!templateId_.isEmpty()) {
    templ = builtInCategoryById(templateId_.toStdString());
  }
  // The new pointer is in place before controllerChanged, and the old object outlives the signal,
  // so bindings can switch over first.
  CategoryIntakeController* old = controller_;
  controller_ = nullptr;
  if (templ) {
    std::optional<std::string> product;
    if (!productId_.isEmpty()) product = productId_.toStdString();
    controller_ = new CategoryIntakeController(std::move(*templ), categoryValueFromVariant(initialValues_),
                                               std::move(product), this);
  }
  emit controllerChanged();
  if (old) old->deleteLater();
}

}  // namespace qiro
