#pragma once
// Each store's receipt layout as the printed documents read it. The stored
// JSON (`receipt_templates`, through ReceiptTemplateStore) is read once per
// store and kept for the life of the repository; a store with no stored
// layout, or one whose stored text cannot be read (not JSON, not an object,
// a value of the wrong type, a database error), prints with the default
// layout, and that default is kept too until the process ends.
//
// save and resetToDefault write the store's row and its queue entry
// ("receipt_template_<store id>", PATCH /stores/<id> {receiptTemplate}) in
// one transaction: the store pull skips only stores with a queued entry, so
// a row without its entry would be overwritten by the next pull. A failed
// write leaves the row, the cache and the queue as they were and reaches
// the caller; the sync worker is asked for a pass after a write only.
#include <functional>
#include <map>
#include <string>

#include "core/utils/task_fwd.h"
#include "features/settings/domain/receipt_template.h"

namespace qiro {
class AppDatabase;
class ReceiptTemplateStore;
}

namespace qiro::settings {

class ReceiptTemplateRepository {
 public:
  // Reading only: save and resetToDefault throw std::logic_error.
  explicit ReceiptTemplateRepository(ReceiptTemplateStore& store);
  // `triggerSync` asks the sync worker for a pass without waiting for it.
  ReceiptTemplateRepository(AppDatabase& db, std::function<void()> triggerSync);

  // Never fails. Two calls for a store not yet read may both read the
  // database; the later one's result stays.
  Task<ReceiptTemplate> forStore(std::string storeId);
  // Drops what is kept for the store: its next read goes to the database
  // (after a newer layout was saved there).
  void forget(const std::string& storeId);

  // Stores the layout (row and queue entry), then keeps the very value given.
  Task<> save(std::string storeId, ReceiptTemplate layout);
  // Removes the stored row and the kept value and queues the default layout.
  Task<> resetToDefault(std::string storeId);

 private:
  Task<ReceiptTemplate> readStored(std::string storeId);
  AppDatabase& writableDatabase() const;

  ReceiptTemplateStore& store_;
  AppDatabase* db_ = nullptr;
  std::function<void()> triggerSync_;
  std::map<std::string, ReceiptTemplate> cache_;
};

}  // namespace qiro::settings
