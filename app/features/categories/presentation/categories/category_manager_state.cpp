/*
 * Holds the state of the category management screen: the current store's templates, their usage
 * counts and whether the user may manage them. load() fills the lists, rows() turns them into view
 * data, and the edit, duplicate and delete actions end in another load() when something changed.
 * These actions do nothing until a load has set storeId_. Coroutines that touch members after a
 * wait first check a shared alive flag.
 */
#include "features/categories/presentation/categories/category_manager_state.h"

#include <QColor>
#include <QUuid>
#include <QVariantMap>

#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/categories/data/repositories/category_template_repository.h"

namespace qiro {

namespace category_manager_detail {

CategoryScreenServices registryServices() {
  return {.templates = locate<CategoryTemplateRepository>(),
          .stores = locate<StoreBloc>(),
          .storage = locate<SecureStorageService>()};
}

// Without a tagline the field count stands in: 5 fields and a usage of 3 give "5 fields  ·  3
// products already use it" in English. A usage of 0 adds nothing.
QString subtitleOf(const CategoryTemplate& t, bool french, std::int64_t usage) {
  QString line;
  if (const auto tagline = t.tagline(french)) {
    line = QString::fromStdString(*tagline);
  } else {
    line = QString::number(t.fields.size()) + (french ? QStringLiteral(" champs") : QStringLiteral(" fields"));
  }
  if (usage > 0) {
    line += QStringLiteral("  \u00B7  ") + QString::number(usage) +
            (french ? QStringLiteral(" produits l'utilisent déjà") : QStringLiteral(" products already use it"));
  }
  return line;
}

}  // namespace category_manager_detail

// No current store counts as allowed, so the screen is not locked merely because the store is
// still unknown.
bool mayManageCategories(const std::optional<StoreModel>& current) {
  return !current || current->hasPermission(kManageInventoryPermission);
}

bool mayManageCategories(const StoreBloc* stores) {
  return !stores || mayManageCategories(stores->state().currentStore);
}

// The bloc's store id wins; the saved one is read only when the bloc is absent or has no id. An
// empty result means no store, and load() then stops without reading templates.
Task<std::string> categoryScreenStoreId(StoreBloc* stores, SecureStorageService* storage) {
  if (stores) {
    const std::string id = stores->currentStoreId().toStdString();
    if (!id.empty()) co_return id;
  }
  if (!storage) co_return std::string();
  const std::optional<std::string> saved = co_await storage->read(std::string(SecureStorageService::kCurrentStoreId));
  co_return saved.value_or("");
}

CategoryManagerState::CategoryManagerState(QObject* parent)
    : CategoryManagerState(category_manager_detail::registryServices(), parent) {}

CategoryManagerState::CategoryManagerState(CategoryScreenServices services, QObject* parent)
    : QObject(parent), services_(services) {
  locked_ = !mayManageCategories(services_.stores);
  // The stores may arrive, or the rights change, while the screen is open.
  if (services_.stores) {
    connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      const bool locked = !mayManageCategories(services_.stores);
      // Only a flip of the right matters here; other store changes would otherwise each cause a
      // signal and a reload. Unlocking loads because load() refuses to read while locked.
      if (locked == locked_) return;
      locked_ = locked;
      emit changed();
      if (!locked_) detach(load());
    });
  }
}

// Suspended coroutines hold their own reference to this flag, so they can still read it once the
// object is gone and stop before touching members.
CategoryManagerState::~CategoryManagerState() { *alive_ = false; }

void CategoryManagerState::setFrench(bool french) {
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

std::int64_t CategoryManagerState::usageOf(const std::string& id) const {
  const auto it = usage_.find(id);
  return it == usage_.end() ? 0 : it->second;
}

// The pointer leads into templates_ and must not be kept across a load(), which replaces that
// list.
const CategoryTemplate* CategoryManagerState::find(const std::string& id) const {
  for (const CategoryTemplate& t : templates_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

QVariantList CategoryManagerState::rows(bool builtIn) const {
  QVariantList out;
  for (const CategoryTemplate& t : templates_) {
    if (t.isBuiltIn != builtIn) continue;
    const std::int64_t usage = usageOf(t.id);
    out.push_back(QVariantMap{
        {"id", QString::fromStdString(t.id)},
        {"name", QString::fromStdString(t.name(french_))},
        {"subtitle", category_manager_detail::subtitleOf(t, french_, usage)},
        {"usage", static_cast<qlonglong>(usage)},
        {"iconKey", QString::fromStdString(t.iconKey)},
        {"color", QColor::fromRgba(static_cast<QRgb>(t.colorValue))},
        {"builtIn", t.isBuiltIn},
    });
  }
  return out;
}

Task<> CategoryManagerState::load() {
  // The copy lives in the coroutine's frame; reading alive_ itself after a wait would go through
  // an object that may be destroyed.
  const std::shared_ptr<bool> alive = alive_;
  locked_ = !mayManageCategories(services_.stores);
  if (locked_ || !services_.templates) {
    loading_ = false;
    emit changed();
    co_return;
  }
  std::string storeId = co_await categoryScreenStoreId(services_.stores, services_.storage);
  if (!*alive) co_return;
  if (storeId.empty()) {
    loading_ = false;
    emit changed();
    co_return;
  }
  services_.templates->invalidate(storeId);
  const CategoryTemplateList list = co_await services_.templates->all(storeId);
  if (!*alive) co_return;
  std::map<std::string, std::int64_t> usage = co_await services_.templates->usageCounts(storeId);
  if (!*alive) co_return;
  // Members are assigned together after the last wait, so rows() never pairs new templates with
  // old usage counts.
  storeId_ = std::move(storeId);
  templates_ = *list;
  usage_ = std::move(usage);
  loading_ = false;
  emit changed();
}

Task<> CategoryManagerState::openEditor(std::optional<CategoryTemplate> templ) {
  if (storeId_.empty() || locked_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  QVariantMap extra{{"storeId", QString::fromStdString(storeId_)}};
  // Without a template the editor receives only the store id.
  if (templ) extra.insert("template", QVariant::fromValue(*templ));
  const QVariant answer = co_await navigator().push("/categories/edit", extra);
  if (!*alive) co_return;
  // Only a boolean true reloads; any other answer, such as an invalid variant, leaves the lists
  // alone.
  if (answer.typeId() == QMetaType::Bool && answer.toBool()) co_await load();
}

Task<> CategoryManagerState::openRow(std::string id) {
  const CategoryTemplate* t = find(id);
  if (!t) co_return;
  if (t->isBuiltIn) {
    // A built-in template is opened as a copy under a new id, while a store's own template is
    // edited under its existing id.
    co_await duplicate(std::move(id));
  } else {
    co_await openEditor(*t);
  }
}

Task<> CategoryManagerState::duplicate(std::string id) {
  if (storeId_.empty() || locked_ || !services_.templates) co_return;
  const CategoryTemplate* t = find(id);
  if (!t) co_return;
  const std::string newId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
  // The clone goes to the editor and not into templates_, so the lists stay unchanged unless the
  // editor answers true.
  CategoryTemplate clone = services_.templates->cloneOf(*t, french_ ? "(copie)" : "(copy)", newId, storeId_);
  co_await openEditor(std::move(clone));
}

Task<> CategoryManagerState::remove(std::string id) {
  // Checked again before writing: the rights may have changed since the screen opened.
  if (storeId_.empty() || !services_.templates || !mayManageCategories(services_.stores)) co_return;
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_await services_.templates->deleteTemplate(storeId_, id);
  } catch (const std::exception&) {
    co_return;  // the lists stay as they were
  }
  if (!*alive) co_return;
  // Emitted before the reload, so a handler that calls rows() at this point still sees the removed
  // template.
  emit deleted();
  co_await load();
}

}  // namespace qiro
