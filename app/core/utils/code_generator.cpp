#include "core/utils/code_generator.h"

#include <QRandomGenerator>

namespace qiro {

CodeGenerator::RandomBelow CodeGenerator::systemRandom() {
  // A code is what a customer shows to collect money, so it must not be
  // predictable from earlier codes.
  return [](std::uint32_t bound) { return QRandomGenerator::system()->bounded(bound); };
}

std::optional<std::string> CodeGenerator::drawFreeCode(const std::unordered_set<std::string>& held,
                                                       const RandomBelow& random) {
  // Most stores hold a handful of codes: one draw nearly always lands on a
  // free one. Past a few misses, count the free codes and take one of them.
  for (int attempt = 0; attempt < 4 && held.size() < std::size_t(kCodeCount); ++attempt) {
    std::string code = std::to_string(kFirstCode + int(random(std::uint32_t(kCodeCount))));
    if (!held.contains(code)) return code;
  }
  int free = 0;
  for (int code = kFirstCode; code <= kLastCode; ++code) free += held.contains(std::to_string(code)) ? 0 : 1;
  if (free == 0) return std::nullopt;
  int nth = int(random(std::uint32_t(free)));
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    std::string text = std::to_string(code);
    if (held.contains(text)) continue;
    if (nth-- == 0) return text;
  }
  return std::nullopt;
}

Task<std::string> CodeGenerator::generateChangeCode(PendingChangeCodes& pending, std::string storeId,
                                                    RandomBelow random) {
  const auto held = co_await pending.pendingCodes(storeId);
  auto code = drawFreeCode(held, random ? random : systemRandom());
  if (!code) throw ChangeCodesExhausted();
  co_return std::move(*code);
}

}  // namespace qiro
