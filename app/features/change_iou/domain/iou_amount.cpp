/*
 * Reads a typed amount and judges it against the change owed. The check parses the text itself, so
 * a caller told none can parse the same text again and count on a value.
 */
#include "features/change_iou/domain/iou_amount.h"

#include <charconv>
#include <string>

namespace qiro::change_iou {

std::optional<std::int64_t> parseIouAmount(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  std::string digits;
  // " 1,250 " becomes 1250; a blank between digits stays and fails the parse, and "," alone leaves
  // nothing.
  for (const char c : text.substr(first, last - first + 1)) {
    if (c != ',') digits.push_back(c);
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // Parsing "12a" succeeds with 12 but stops before the end, hence the second test.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

IouAmountProblem checkIouAmount(std::string_view text, std::int64_t changeOwed) {
  const auto amount = parseIouAmount(text);
  if (!amount || *amount < 1) return IouAmountProblem::belowMinimum;
  if (changeOwed >= 1 && *amount > changeOwed) return IouAmountProblem::aboveOwed;
  return IouAmountProblem::none;
}

}  // namespace qiro::change_iou
