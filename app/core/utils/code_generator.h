#pragma once
// Four-digit redemption codes of change IOUs.
#include "core/utils/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace qiro {

// What the generator needs of the change-IOU table: the codes that pending
// IOUs of the store hold now.
class PendingChangeCodes {
 public:
  virtual ~PendingChangeCodes() = default;
  virtual Task<std::unordered_set<std::string>> pendingCodes(const std::string& storeId) = 0;
};

// Every one of the 9,000 codes is held by a pending IOU of the store.
class ChangeCodesExhausted : public std::runtime_error {
 public:
  ChangeCodesExhausted() : std::runtime_error("every change code of the store is held by a pending IOU") {}
};

class CodeGenerator {
 public:
  static constexpr int kFirstCode = 1000;
  static constexpr int kLastCode = 9999;
  static constexpr int kCodeCount = kLastCode - kFirstCode + 1;

  // A uniformly drawn integer below `bound` (bound > 0).
  using RandomBelow = std::function<std::uint32_t(std::uint32_t bound)>;
  // The system's cryptographically strong source.
  static RandomBelow systemRandom();

  // A code from 1000 to 9999 that none of `held` is, drawn uniformly among
  // the free ones; none when all 9,000 are held. Never loops: the free codes
  // are counted and the n-th one taken.
  static std::optional<std::string> drawFreeCode(const std::unordered_set<std::string>& held,
                                                 const RandomBelow& random);

  // Reads the store's pending codes once and draws among the free ones.
  // Codes of settled IOUs and of other stores may repeat. Throws
  // ChangeCodesExhausted when the store holds all 9,000.
  static Task<std::string> generateChangeCode(PendingChangeCodes& pending, std::string storeId,
                                              RandomBelow random = {});
};

}  // namespace qiro
