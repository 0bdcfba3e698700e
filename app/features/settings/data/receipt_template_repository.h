#pragma once
// Each store's receipt layout as the printed documents read it. The stored
// JSON (`receipt_templates`, through ReceiptTemplateStore) is read once per
// store and kept for the life of the repository; a store with no stored
// layout, or one whose stored text cannot be read (not JSON, not an object,
// a value of the wrong type, a database error), prints with the default
// layout, and that default is kept too until the process ends.
#include <map>
#include <string>

#include "core/utils/task_fwd.h"
#include "features/settings/domain/receipt_template.h"

namespace qiro {
class ReceiptTemplateStore;
}

namespace qiro::settings {

class ReceiptTemplateRepository {
 public:
  explicit ReceiptTemplateRepository(ReceiptTemplateStore& store);

  // Never fails. Two calls for a store not yet read may both read the
  // database; the later one's result stays.
  Task<ReceiptTemplate> forStore(std::string storeId);
  // Drops what is kept for the store: its next read goes to the database
  // (after a newer layout was saved there).
  void forget(const std::string& storeId);

 private:
  Task<ReceiptTemplate> readStored(std::string storeId);

  ReceiptTemplateStore& store_;
  std::map<std::string, ReceiptTemplate> cache_;
};

}  // namespace qiro::settings
