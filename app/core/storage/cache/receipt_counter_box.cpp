/*
 * Keeps integer counters in a box of a store held by reference, which must outlive this object.
 * The box is looked up anew at each call, so it has to be open before setCounter; until then
 * counter() answers as if nothing had been counted.
 */
#include "core/storage/cache/receipt_counter_box.h"

#include "core/storage/cache/cache_keys.h"
#include "core/utils/task.h"

namespace qiro {

BoxReceiptCounterStore::BoxReceiptCounterStore(BoxStore& store) : store_(store) {}

bool BoxReceiptCounterStore::isOpen() const { return store_.isOpen(cache::kReceiptsBox); }

Task<> BoxReceiptCounterStore::open() {
  if (auto box = store_.open(cache::kReceiptsBox); !box) throw BoxError(box.error());
  co_return;
}

std::optional<std::int64_t> BoxReceiptCounterStore::counter(const std::string& key) const {
  const Box* box = store_.box(cache::kReceiptsBox);
  const BoxValue* v = box ? box->get(key) : nullptr;
  const auto* n = v ? v->getIf<std::int64_t>() : nullptr;
  // A missing key and a value of another kind both give nothing, while a stored 0 gives 0.
  return n ? std::optional(*n) : std::nullopt;
}

Task<> BoxReceiptCounterStore::setCounter(const std::string& key, std::int64_t value) {
  Box* box = store_.box(cache::kReceiptsBox);
  if (box == nullptr) throw BoxError(Error{ErrorKind::NotFound, "box \"receipts\" is not open", {}});
  if (auto written = box->put(key, BoxValue(value)); !written) throw BoxError(written.error());
  co_return;
}

}  // namespace qiro
