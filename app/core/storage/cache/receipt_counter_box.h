#pragma once
// The daily receipt counters in the box `receipts` (integer values).
#include "core/utils/receipt_id_generator.h"

namespace qiro {

class BoxReceiptCounterStore final : public ReceiptCounterStore {
 public:
  bool isOpen() const override;
  // Opens `receipts` in the process-wide box store; BoxError on failure.
  Task<> open() override;
  std::optional<std::int64_t> counter(const std::string& key) const override;
  // BoxError when the box is not open or the counter cannot be written.
  Task<> setCounter(const std::string& key, std::int64_t value) override;
};

}  // namespace qiro
