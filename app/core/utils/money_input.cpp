#include "core/utils/money_input.h"

#include <QString>

#include <charconv>
#include <string>

#include "core/utils/text.h"

namespace qiro {
namespace {

bool isAsciiDigitChar(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '.' || c == ','; }

std::string withoutSeparators(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!isSeparator(c)) out += c;
  }
  return out;
}

std::optional<std::int64_t> readInteger(const std::string& digits) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> parseMoneyInput(std::optional<std::string_view> input) {
  if (!input) return std::nullopt;
  const std::string_view trimmed = text::trimmedView(*input);
  if (trimmed.empty()) return std::nullopt;
  const bool negative = trimmed.front() == '-';

  std::string kept;
  for (char c : trimmed) {
    if (isAsciiDigitChar(c) || isSeparator(c)) kept += c;
  }
  if (kept.empty()) return std::nullopt;

  std::optional<std::int64_t> value;
  const std::size_t p = kept.find_last_of(".,");
  if (p != std::string::npos && p >= 1) {
    const std::string after = kept.substr(p + 1);
    if (after.size() == 1 || after.size() == 2) {
      const std::string before = withoutSeparators(std::string_view(kept).substr(0, p));
      // Exact decimal rounding, half away from zero.
      if (auto whole = before.empty() ? std::optional<std::int64_t>(0) : readInteger(before)) {
        const int hundredths = std::stoi(after.size() == 1 ? after + "0" : after);
        if (hundredths < 50) {
          value = *whole;
        } else if (*whole < INT64_MAX) {
          value = *whole + 1;
        }
      }
    }
  }
  if (!value) value = readInteger(withoutSeparators(kept));
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

QString filterMoneyInput(const QString& typed) {
  QString out;
  out.reserve(typed.size());
  for (QChar c : typed) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || u == '.' || u == ',' || c.isSpace()) out += c;
  }
  return out;
}

}  // namespace qiro
