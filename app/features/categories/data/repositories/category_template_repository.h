#pragma once
// The category templates of a store: the five built-ins followed by the
// store's own templates, read from the local database once per store and
// kept in a per-store cache until a save, a delete or `invalidate` in that
// store drops the entry. Saves and deletes write the row, queue the upload
// ("category_template_" + template id, operation "update" or "delete",
// payload {storeId}; a later entry replaces a pending one) and ask the sync
// worker for a pass without waiting for it. Built-ins are never stored.
//
// Stored rows: the row's id and sort order and the asked store win over the
// JSON inside; a row whose JSON cannot be read as a template is left out
// silently. Database errors reach the caller, and the steps after the failing
// one do not run.
#include "core/utils/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro {

class AppDatabase;

using CategoryTemplateList = std::shared_ptr<const std::vector<CategoryTemplate>>;

class CategoryTemplateRepository {
 public:
  static constexpr std::string_view kNoStoreMessage = "Custom templates must belong to a store";
  static constexpr std::string_view kBuiltInMessage = "Built-in templates are read-only, clone instead";

  // `requestSync` asks the sync worker for a pass without waiting for it.
  CategoryTemplateRepository(AppDatabase& db, std::function<void()> requestSync);

  // The built-ins, then the store's own by sort order (most recently updated
  // first among equals). A cached store gets the same list object back.
  Task<CategoryTemplateList> all(std::string storeId);
  // None for an absent or empty id; a built-in id without the database.
  Task<std::optional<CategoryTemplate>> byId(std::string storeId, std::optional<std::string> id);
  // Refuses (InvalidInput, nothing written) a template without a store, then
  // a built-in one; otherwise stores and queues it and drops the store's cache.
  Task<Result<void>> save(CategoryTemplate templ);
  // An unsaved custom copy: names with " " + suffix (the French one only when
  // the source has one), order + 100, `clonedFromId` the source's id,
  // created now. Nothing is stored or dropped from the cache.
  CategoryTemplate cloneOf(const CategoryTemplate& source, const std::string& suffix, std::string newId,
                           std::string storeId) const;
  void invalidate(const std::string& storeId);
  // Removes a store's template and queues the deletion; a built-in id does nothing.
  Task<> deleteTemplate(std::string storeId, std::string templateId);
  // Category id -> number of the store's products in it.
  Task<std::map<std::string, std::int64_t>> usageCounts(std::string storeId);

 private:
  Task<std::vector<CategoryTemplate>> loadCustom(std::string storeId);
  void requestSync();

  AppDatabase& db_;
  std::function<void()> requestSync_;
  std::map<std::string, CategoryTemplateList> cache_;
};

}  // namespace qiro
