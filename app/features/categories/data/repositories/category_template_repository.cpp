/*
 * Serves a store's category templates, the built-in ones followed by its own from the local
 * database, and keeps each merged list in a cache per store. save() and deleteTemplate() follow
 * one order: change the local row, queue the change for upload, ask for a sync pass and drop the
 * store's cached list, so that the next all() reads the database again. Built-in templates live in
 * code and are neither saved nor deleted here.
 */
#include "features/categories/data/repositories/category_template_repository.h"

#include <exception>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/clock.h"
#include "features/categories/domain/catalog/built_in_categories.h"

namespace qiro {

namespace category_template_repository_detail {

// Holds the store id alone; the template's id and the operation are separate arguments of the
// queue entry.
Json storePayload(const std::string& storeId) {
  Json payload = Json::object();
  payload["storeId"] = storeId;
  return payload;
}

// The stored row as a custom template of the store, or none when its JSON
// cannot be read as one.
std::optional<CategoryTemplate> customTemplateOf(const CategoryTemplateEntry& entry, const std::string& storeId) {
  const std::optional<Json> decoded = json::tryParse(entry.templateJson);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  Result<CategoryTemplate> read = CategoryTemplate::fromJson(*decoded);
  if (!read) return std::nullopt;
  CategoryTemplate t = std::move(*read);
  // The row's own columns win over what the JSON says, and `isBuiltIn` is forced off so that
  // stored data cannot pass for a built-in template.
  t.id = entry.id;
  t.sortOrder = entry.sortOrder;
  t.storeId = storeId;
  t.isBuiltIn = false;
  return t;
}

}  // namespace category_template_repository_detail

CategoryTemplateRepository::CategoryTemplateRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

void CategoryTemplateRepository::requestSync() {
  // An empty function is allowed: changes are then queued without asking for a pass.
  if (requestSync_) requestSync_();
}

Task<std::vector<CategoryTemplate>> CategoryTemplateRepository::loadCustom(std::string storeId) {
  const std::vector<CategoryTemplateEntry> rows = co_await db_.catalogue().loadCategoryTemplates(storeId);
  std::vector<CategoryTemplate> out;
  out.reserve(rows.size());
  for (const CategoryTemplateEntry& row : rows) {
    // A row that cannot be read is skipped, so that it does not cost the store its other
    // templates.
    if (auto t = category_template_repository_detail::customTemplateOf(row, storeId)) out.push_back(std::move(*t));
  }
  co_return out;
}

Task<CategoryTemplateList> CategoryTemplateRepository::all(std::string storeId) {
  // A copy: co_return moves from any other lvalue, which would empty the cache.
  if (const auto hit = cache_.find(storeId); hit != cache_.end()) co_return CategoryTemplateList(hit->second);
  std::vector<CategoryTemplate> custom = co_await loadCustom(storeId);
  std::vector<CategoryTemplate> list(builtInCategories().begin(), builtInCategories().end());
  // Custom templates follow the built-in ones in the order the database returned them; `sortOrder`
  // is not applied here.
  for (CategoryTemplate& t : custom) list.push_back(std::move(t));
  // The list is shared and const: a caller still holding it keeps it whole after the cache entry
  // is erased.
  auto shared = std::make_shared<const std::vector<CategoryTemplate>>(std::move(list));
  cache_[storeId] = shared;
  co_return shared;
}

Task<std::optional<CategoryTemplate>> CategoryTemplateRepository::byId(std::string storeId,
                                                                       std::optional<std::string> id) {
  if (!id || id->empty()) co_return std::nullopt;
  // Built-in ids are answered without loading the store's list, and win over a custom template
  // with the same id.
  if (auto builtIn = builtInCategoryById(*id)) co_return builtIn;
  const CategoryTemplateList list = co_await all(std::move(storeId));
  for (const CategoryTemplate& t : *list) {
    if (t.id == *id) co_return t;
  }
  co_return std::nullopt;
}

Task<Result<void>> CategoryTemplateRepository::save(CategoryTemplate templ) {
  // Both refusals come before the first write, so a refused template leaves the database, the
  // queue and the cache as they were.
  if (!templ.storeId || templ.storeId->empty()) co_return fail(ErrorKind::InvalidInput, std::string(kNoStoreMessage));
  if (templ.isBuiltIn) co_return fail(ErrorKind::InvalidInput, std::string(kBuiltInMessage));
  const std::string storeId = *templ.storeId;
  co_await db_.catalogue().saveCategoryTemplate(templ.id, templ.nameEn, templ.nameFr, templ.sortOrder, storeId,
                                                json::dump(templ.toJson()));
  // Queued only once the row is stored. New and changed templates alike go out as Update.
  co_await db_.sync().enqueueEntity(sync::EntityType::CategoryTemplate, templ.id, sync::Operation::Update,
                                    category_template_repository_detail::storePayload(storeId));
  requestSync();
  cache_.erase(storeId);
  co_return Result<void>{};
}

// Builds the copy in memory only; nothing is stored or queued until it is passed to save(). With
// the suffix "(copy)", "Shoes" at sort order 3 becomes "Shoes (copy)" at 103.
CategoryTemplate CategoryTemplateRepository::cloneOf(const CategoryTemplate& source, const std::string& suffix,
                                                     std::string newId, std::string storeId) const {
  // A source without a French name gives a copy without one, rather than a name made of the suffix
  // alone.
  std::optional<std::string> nameFr;
  if (source.nameFr) nameFr = *source.nameFr + " " + suffix;
  // Designated initialisers must keep the order in which the fields are declared.
  return source.copyWith({.id = std::move(newId),
                          .storeId = std::move(storeId),
                          .sortOrder = source.sortOrder + 100,
                          .nameEn = source.nameEn + " " + suffix,
                          .nameFr = std::move(nameFr),
                          .clonedFromId = source.id,
                          .createdAt = clock().now()});
}

void CategoryTemplateRepository::invalidate(const std::string& storeId) { cache_.erase(storeId); }

Task<> CategoryTemplateRepository::deleteTemplate(std::string storeId, std::string templateId) {
  // A built-in id is ignored silently, whereas save() reports an error for a built-in template.
  if (isBuiltInCategoryId(templateId)) co_return;
  co_await db_.catalogue().deleteCategoryTemplate(templateId);
  // The row is already gone at this point, so the queue entry itself has to carry the store id.
  co_await db_.sync().enqueueEntity(sync::EntityType::CategoryTemplate, templateId, sync::Operation::Delete,
                                    category_template_repository_detail::storePayload(storeId));
  requestSync();
  cache_.erase(storeId);
}

Task<std::map<std::string, std::int64_t>> CategoryTemplateRepository::usageCounts(std::string storeId) {
  co_return co_await db_.catalogue().countProductsByCategoryTemplate(std::move(storeId));
}

}  // namespace qiro
