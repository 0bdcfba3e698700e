/*
 * Keeps a quantity as text and limits it to the ceiling. Typed input passes through edit() and
 * limitEdit(), stepped input through setValue(), and both end in setText(), which emits changed()
 * only for a different text.
 */
#include "core/design/quantity_input.h"

#include <algorithm>
#include <limits>

namespace qiro::design {

void QuantityInput::setCeiling(int ceiling) {
  ceiling = std::max(0, ceiling);
  if (ceiling == ceiling_) return;
  ceiling_ = ceiling;
  emit changed();
}

void QuantityInput::setService(bool service) {
  if (service == service_) return;
  service_ = service;
  emit changed();
}

QVariantList QuantityInput::quickSteps() const {
  QVariantList steps;
  for (int step : kQuickSteps) {
    if (ceiling_ >= step) steps.append(step);
  }
  return steps;
}

void QuantityInput::start(int currentQuantity) {
  if (currentQuantity < 1) {
    setText(QString());
  } else {
    setValue(currentQuantity);
  }
}

QString QuantityInput::edit(const QString& typed) {
  QString digits;
  for (const QChar c : typed) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  setText(limitEdit(text_, digits, ceiling_));
  // Returned even when unchanged, so a field showing "3a" can go back to "3" without a changed()
  // signal.
  return text_;
}

int QuantityInput::readValue(const QString& text) {
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  if (!ok) return 0;
  return static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString QuantityInput::limitEdit(const QString& before, const QString& after, int max) {
  if (after.isEmpty()) return after;
  bool ok = false;
  const qint64 n = after.toLongLong(&ok);
  // Digits too long for 64 bits fail to parse, and the earlier text stays.
  if (!ok) return before;
  // With a maximum of 30, "31" becomes "30", while "007" is kept as typed.
  return n <= max ? after : QString::number(max);
}

void QuantityInput::setValue(qint64 value) {
  // The 64-bit parameter lets a step beyond the int range arrive intact and be clamped here.
  const qint64 clamped = std::clamp<qint64>(value, 0, ceiling_);
  setText(clamped > 0 ? QString::number(clamped) : QString());
}

void QuantityInput::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit changed();
}

}  // namespace qiro::design
