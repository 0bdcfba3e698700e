#pragma once
// The amount of a change IOU as typed on the issue screen.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qiro::change_iou {

// The text trimmed, every "," removed, read as a decimal integer; none when
// nothing is left, a character is not a digit (a leading "-" aside) or the
// number does not fit 64 bits.
std::optional<std::int64_t> parseIouAmount(std::string_view text);

enum class IouAmountProblem {
  none,
  belowMinimum,   // none parsed, or below 1
  aboveOwed,      // above the change owed (only when one is known)
};

// What keeps the amount from being issued; `changeOwed` below 1 means none
// is known, and any amount of at least 1 passes.
IouAmountProblem checkIouAmount(std::string_view text, std::int64_t changeOwed);

}  // namespace qiro::change_iou
