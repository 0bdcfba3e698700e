/*
 * Keeps receipt layouts in a map in front of the database. A read tries the map, then the stored
 * row, and falls back to the default layout. A write goes to the database first, changes the map
 * second and asks for a sync last, so an exception from the transaction skips both later steps.
 */
#include "features/settings/data/receipt_template_repository.h"

#include <exception>
#include <stdexcept>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/log.h"
#include "core/utils/task.h"

namespace qiro::settings {

ReceiptTemplateRepository::ReceiptTemplateRepository(ReceiptTemplateStore& store) : store_(store) {}

ReceiptTemplateRepository::ReceiptTemplateRepository(AppDatabase& db, std::function<void()> triggerSync)
    : store_(db.receiptTemplates()), db_(&db), triggerSync_(std::move(triggerSync)) {}

AppDatabase& ReceiptTemplateRepository::writableDatabase() const {
  // Only the constructor taking an AppDatabase sets db_. Both writers call this before anything
  // else, so a reading-only repository stops before it touches the database or the cache.
  if (!db_) throw std::logic_error("the receipt layouts were opened for reading only");
  return *db_;
}

namespace {

Json receiptTemplatePayload(const std::string& storeId, const ReceiptTemplate& layout) {
  Json payload = Json::object();
  payload["storeId"] = storeId;
  payload["receiptTemplate"] = layout.toJson();
  return payload;
}

}  // namespace

Task<> ReceiptTemplateRepository::save(std::string storeId, ReceiptTemplate layout) {
  AppDatabase& db = writableDatabase();
  std::string text = json::dump(layout.toJson());
  Json payload = receiptTemplatePayload(storeId, layout);
  // The lambda holds the locals by reference. That is sound because the transaction is awaited
  // here, which keeps this coroutine's frame alive until it ends.
  co_await db.transaction([&]() -> Task<> {
    co_await db.receiptTemplates().saveReceiptTemplate(storeId, text);
    co_await db.sync().enqueueEntity(sync::EntityType::ReceiptTemplate, storeId, sync::Operation::Update,
                                     payload);
  });
  // The layout may be moved only now: the row text and the queue payload were both made from it
  // above.
  cache_.insert_or_assign(storeId, std::move(layout));
  if (triggerSync_) triggerSync_();
}

Task<> ReceiptTemplateRepository::resetToDefault(std::string storeId) {
  AppDatabase& db = writableDatabase();
  // A reset is queued as an Update carrying the full default layout, not as a deletion, although
  // the local row is deleted.
  Json payload = receiptTemplatePayload(storeId, ReceiptTemplate::defaults());
  co_await db.transaction([&]() -> Task<> {
    co_await db.receiptTemplates().deleteReceiptTemplate(storeId);
    co_await db.sync().enqueueEntity(sync::EntityType::ReceiptTemplate, storeId, sync::Operation::Update,
                                     payload);
  });
  // Erasing is enough: the next forStore finds no row and gets the default from readStored.
  cache_.erase(storeId);
  if (triggerSync_) triggerSync_();
}

void ReceiptTemplateRepository::forget(const std::string& storeId) { cache_.erase(storeId); }

Task<ReceiptTemplate> ReceiptTemplateRepository::forStore(std::string storeId) {
  if (const auto it = cache_.find(storeId); it != cache_.end()) {
    // A named copy: GCC 12 moves out of `co_return it->second`, which would
    // leave the kept layout without its blocks.
    ReceiptTemplate kept = it->second;
    co_return kept;
  }
  ReceiptTemplate layout = co_await readStored(storeId);
  cache_.insert_or_assign(storeId, layout);
  co_return layout;
}

Task<ReceiptTemplate> ReceiptTemplateRepository::readStored(std::string storeId) {
  std::optional<std::string> stored;
  try {
    // Only the load sits inside the try, as its exceptions are turned into the default layout
    // here; the parsing below reports failure through its return values.
    stored = co_await store_.loadReceiptTemplate(storeId);
  } catch (const std::exception& e) {
    logLine("ReceiptTemplate", std::string("stored layout unreadable, using the default: ") + e.what());
    co_return ReceiptTemplate::defaults();
  }
  if (!stored) co_return ReceiptTemplate::defaults();
  const auto parsed = json::tryParse(*stored);
  // Text that is not JSON, or JSON such as [] or 5, gives the default without a log line; an
  // object that fromJson rejects is logged below.
  if (!parsed || !parsed->is_object()) co_return ReceiptTemplate::defaults();
  auto layout = ReceiptTemplate::fromJson(*parsed);
  if (!layout) {
    logLine("ReceiptTemplate", "stored layout unreadable, using the default: " + layout.error().message);
    co_return ReceiptTemplate::defaults();
  }
  co_return std::move(*layout);
}

}  // namespace qiro::settings
