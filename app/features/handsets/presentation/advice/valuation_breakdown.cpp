/*
 * Turns a valuation into the texts and rows a QML card binds to, and converts it to and from a
 * QVariantMap. The map setter converts and hands over to the typed one, which stores the valuation
 * and emits changed() only when something differs. The getters compute their answer from that
 * stored copy on each call, so nothing else has to be kept in step.
 */
#include "features/handsets/presentation/advice/valuation_breakdown.h"

#include <cmath>

namespace qiro::inventory {

ConfidenceLevel confidenceLevelOf(double confidence) {
  // The bounds are tested from the top down, so 0.7 is good, 0.69 is fair and 0.4 is still fair.
  // NaN fails both tests and ends as low.
  if (confidence >= 0.7) return ConfidenceLevel::good;
  if (confidence >= 0.4) return ConfidenceLevel::fair;
  return ConfidenceLevel::low;
}

QString plainAmountText(std::int64_t amount) {
  return QString::number(static_cast<qint64>(amount)) + QStringLiteral(" FCFA");
}

QString factorPercentText(const ValuationFactor& factor) {
  const int p = factor.percentDelta();
  if (p == 0) return {};
  // QString::number writes the minus itself, so only a rise needs its sign added: 5 gives "+5%",
  // -6 gives "-6%".
  return (p > 0 ? QStringLiteral("+") : QString()) + QString::number(p) + QStringLiteral("%");
}

QVariantMap ValuationBreakdown::toVariant(const Valuation& valuation) {
  QVariantList factors;
  for (const ValuationFactor& f : valuation.factors) {
    factors.push_back(QVariantMap{{"labelEn", QString::fromStdString(f.labelEn)},
                                  {"labelFr", QString::fromStdString(f.labelFr)},
                                  {"multiplier", f.multiplier}});
  }
  return {{"amount", static_cast<qint64>(valuation.amount)},
          {"base", static_cast<qint64>(valuation.base)},
          {"confidence", valuation.confidence},
          {"comparableSales", static_cast<qint64>(valuation.comparableSales)},
          {"factors", factors}};
}

Valuation ValuationBreakdown::fromVariant(const QVariantMap& map) {
  Valuation v;
  v.amount = map.value("amount").toLongLong();
  v.base = map.value("base").toLongLong();
  v.confidence = map.value("confidence").toDouble();
  v.comparableSales = map.value("comparableSales").toLongLong();
  for (const QVariant& item : map.value("factors").toList()) {
    const QVariantMap f = item.toMap();
    // A missing multiplier reads as 1.0, whereas the other missing numbers read as 0 and missing
    // texts as empty.
    v.factors.push_back(ValuationFactor{.labelEn = f.value("labelEn").toString().toStdString(),
                                        .labelFr = f.value("labelFr").toString().toStdString(),
                                        .multiplier = f.value("multiplier", 1.0).toDouble()});
  }
  return v;
}

void ValuationBreakdown::setValuation(const QVariantMap& map) { setValuation(fromVariant(map)); }

void ValuationBreakdown::setValuation(const Valuation& valuation) {
  // Equal values end here, so bindings are not evaluated again for the same valuation.
  if (valuation == valuation_) return;
  valuation_ = valuation;
  emit changed();
}

void ValuationBreakdown::setFrench(bool french) {
  if (french == french_) return;
  french_ = french;
  emit changed();
}

QVariantList ValuationBreakdown::factors() const {
  QVariantList rows;
  for (const ValuationFactor& f : valuation_.factors) {
    rows.push_back(QVariantMap{{"label", QString::fromStdString(french_ ? f.labelFr : f.labelEn)},
                               {"percent", factorPercentText(f)},
                               {"negative", f.percentDelta() < 0}});
  }
  return rows;
}

QString ValuationBreakdown::confidenceLevel() const {
  switch (confidenceLevelOf(valuation_.confidence)) {
    case ConfidenceLevel::good: return QStringLiteral("good");
    case ConfidenceLevel::fair: return QStringLiteral("fair");
    // Breaks out to the return below, which gives a value on every path without a default label.
    case ConfidenceLevel::low: break;
  }
  return QStringLiteral("low");
}

QString ValuationBreakdown::amountText(double shown) const {
  return plainAmountText(static_cast<std::int64_t>(std::round(shown)));
}

}  // namespace qiro::inventory
