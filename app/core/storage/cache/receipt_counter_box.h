#pragma once
// The daily receipt counters in the box `receipts` (integer values).
#include "core/storage/boxes/box_store.h"
#include "core/utils/receipt_id_generator.h"

namespace qiro {

class BoxReceiptCounterStore final : public ReceiptCounterStore {
 public:
  // Over the registry's box store unless another is given.
  explicit BoxReceiptCounterStore(BoxStore& store = boxes());

  bool isOpen() const override;
  // Opens `receipts` in the box store; BoxError on failure.
  Task<> open() override;
  std::optional<std::int64_t> counter(const std::string& key) const override;
  // BoxError when the box is not open or the counter cannot be written.
  Task<> setCounter(const std::string& key, std::int64_t value) override;

 private:
  BoxStore& store_;
};

}  // namespace qiro
