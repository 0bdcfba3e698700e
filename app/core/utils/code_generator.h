#pragma once
// Four-digit redemption codes of change IOUs.
#include "core/utils/task.h"

#include <string>

namespace qiro {

// What the generator needs of the change-IOU table: whether a pending IOU of
// the store already carries the code.
class PendingChangeCodes {
 public:
  virtual ~PendingChangeCodes() = default;
  virtual Task<bool> isPendingCode(const std::string& storeId, const std::string& code) = 0;
};

class CodeGenerator {
 public:
  // A code from 1000 to 9999 drawn from the system's cryptographically
  // strong source, drawn again while a pending IOU of the store holds it.
  // Codes of settled IOUs and of other stores may repeat.
  static Task<std::string> generateChangeCode(PendingChangeCodes& pending, std::string storeId);
};

}  // namespace qiro
