#include "features/settings/data/receipt_template_repository.h"

#include <exception>

#include "core/storage/database/stores/receipt_template_store.h"
#include "core/utils/log.h"
#include "core/utils/task.h"

namespace qiro::settings {

ReceiptTemplateRepository::ReceiptTemplateRepository(ReceiptTemplateStore& store) : store_(store) {}

void ReceiptTemplateRepository::forget(const std::string& storeId) { cache_.erase(storeId); }

Task<ReceiptTemplate> ReceiptTemplateRepository::forStore(std::string storeId) {
  if (const auto it = cache_.find(storeId); it != cache_.end()) co_return it->second;
  ReceiptTemplate layout = co_await readStored(storeId);
  cache_.insert_or_assign(storeId, layout);
  co_return layout;
}

Task<ReceiptTemplate> ReceiptTemplateRepository::readStored(std::string storeId) {
  std::optional<std::string> stored;
  try {
    stored = co_await store_.loadReceiptTemplate(storeId);
  } catch (const std::exception& e) {
    logLine("ReceiptTemplate", std::string("stored layout unreadable, using the default: ") + e.what());
    co_return ReceiptTemplate::defaults();
  }
  if (!stored) co_return ReceiptTemplate::defaults();
  const auto parsed = json::tryParse(*stored);
  if (!parsed || !parsed->is_object()) co_return ReceiptTemplate::defaults();
  auto layout = ReceiptTemplate::fromJson(*parsed);
  if (!layout) {
    logLine("ReceiptTemplate", "stored layout unreadable, using the default: " + layout.error().message);
    co_return ReceiptTemplate::defaults();
  }
  co_return std::move(*layout);
}

}  // namespace qiro::settings
