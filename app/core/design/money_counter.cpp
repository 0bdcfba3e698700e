/*
 * Moves a shown sum towards its target. setAmount stores the target at once, the animation feeds
 * intermediate values to setDisplayed, and the text is formatted from the displayed value, not
 * from the target.
 */
#include "core/design/money_counter.h"

#include <cmath>

#include "core/design/motion.h"
#include "core/utils/currency.h"

namespace qiro::design {

QString formatMoney(qint64 amount, const QString& currencyCode) {
  const std::string code = currencyCode.toStdString();
  return QString::fromStdString(currencyForCode(code).format(amount));
}

MoneyCounter::MoneyCounter(QObject* parent) : QObject(parent) {
  count_.setEasingCurve(curves::easeOutCubic.easing());
  connect(&count_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setDisplayed(value.toDouble()); });
  // Stopping a count midway does not emit finished, so this runs at a natural end only; it lands
  // on the exact target.
  connect(&count_, &QAbstractAnimation::finished, this, [this] {
    setDisplayed(static_cast<double>(amount_));
    setDirection(0);
  });
}

void MoneyCounter::setAmount(qint64 amount) {
  if (!complete_) {
    const bool changed = amount != amount_;
    amount_ = amount;
    setDisplayed(static_cast<double>(amount));
    if (changed) emit amountChanged();
    return;
  }
  if (amount == amount_) return;
  const int direction = amount > amount_ ? 1 : -1;
  amount_ = amount;
  emit amountChanged();
  count_.stop();
  if (!animated_ || duration_ <= 0) {
    setDisplayed(static_cast<double>(amount));
    setDirection(0);
    return;
  }
  setDirection(direction);
  // Starting from the shown value avoids a jump: a count from 1000 to 2000 interrupted at 1200 by
  // a new amount of 500 runs on from 1200 down to 500.
  count_.setStartValue(displayed_);
  count_.setEndValue(static_cast<double>(amount));
  count_.setDuration(duration_);
  count_.start();
}

void MoneyCounter::setAmountValue(double amount) {
  // NaN and infinity have no usable rounding, so they leave the amount unchanged.
  if (!std::isfinite(amount)) return;
  setAmount(static_cast<qint64>(std::llround(amount)));
}

void MoneyCounter::setCurrencyCode(const QString& code) {
  if (code == currencyCode_) return;
  currencyCode_ = code;
  emit currencyCodeChanged();
  emit textChanged();
}

void MoneyCounter::setAnimated(bool animated) {
  if (animated == animated_) return;
  animated_ = animated;
  emit animatedChanged();
}

void MoneyCounter::setDuration(int ms) {
  if (ms == duration_) return;
  duration_ = ms;
  emit durationChanged();
}

QString MoneyCounter::text() const { return formatMoney(std::llround(displayed_), currencyCode_); }

void MoneyCounter::setDisplayed(double value) {
  if (value == displayed_) return;
  const qint64 before = std::llround(displayed_);
  displayed_ = value;
  emit displayedChanged();
  // Most animation steps stay within one unit: 10.2 to 10.4 leaves the text alone, while 10.4 to
  // 10.6 turns 10 into 11 and reports it.
  if (std::llround(value) != before) emit textChanged();
}

void MoneyCounter::setDirection(int direction) {
  if (direction == direction_) return;
  direction_ = direction;
  emit directionChanged();
}

}  // namespace qiro::design
