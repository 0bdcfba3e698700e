/*
 * Applies one edit to the row of boxes and reports its effects as an Outcome. Completeness is read
 * from the boxes themselves, so no separate count can drift.
 */
#include "features/auth/presentation/signup/otp_boxes.h"

#include <algorithm>

namespace qiro::auth::signup {

OtpBoxes::Outcome OtpBoxes::enter(int index, const QString& typed) {
  Outcome outcome;
  if (index < 0 || index >= kCount) return outcome;
  QString digits;
  for (QChar c : typed) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  if (digits.size() <= 1) {
    boxes_[std::size_t(index)] = digits;
    if (digits.size() == 1) {
      outcome.tick = true;
      if (index < kCount - 1) outcome.focus = index + 1;
    }
  } else {
    // Pasting 1234 at index 3 fills boxes 3 to 5 with 1, 2 and 3; last is clamped from 6 to 5,
    // which releases the focus.
    for (int i = index; i < kCount; ++i) {
      const int from = i - index;
      boxes_[std::size_t(i)] = from < digits.size() ? QString(digits.at(from)) : QString();
    }
    const int last = std::clamp(index + int(digits.size()) - 1, 0, kCount - 1);
    if (last < kCount - 1) {
      outcome.focus = last + 1;
    } else {
      outcome.unfocus = true;
    }
  }
  outcome.complete = isComplete();
  return outcome;
}

QString OtpBoxes::code() const {
  QString joined;
  for (const QString& b : boxes_) joined += b;
  return joined;
}

}  // namespace qiro::auth::signup
