#include "core/storage/cache/receipt_counter_box.h"

#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/hive_cache.h"

namespace qiro {

bool BoxReceiptCounterStore::isOpen() const { return boxes().isOpen(cache::kReceiptsBox); }

Task<> BoxReceiptCounterStore::open() {
  if (auto box = boxes().open(cache::kReceiptsBox); !box) throw BoxError(box.error());
  co_return;
}

std::optional<std::int64_t> BoxReceiptCounterStore::counter(const std::string& key) const {
  const Box* box = boxes().box(cache::kReceiptsBox);
  const BoxValue* v = box ? box->get(key) : nullptr;
  const auto* n = v ? v->getIf<std::int64_t>() : nullptr;
  return n ? std::optional(*n) : std::nullopt;
}

Task<> BoxReceiptCounterStore::setCounter(const std::string& key, std::int64_t value) {
  cache::write(cache::kReceiptsBox, key, BoxValue(value));
  co_return;
}

}  // namespace qiro
