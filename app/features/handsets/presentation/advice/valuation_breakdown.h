#pragma once
// What the valuation breakdown card shows of one valuation: the amount and
// the figure it started from as plain digits and "FCFA" (whatever the
// store's currency), one line per factor with its percentage, and how far
// the figure can be trusted.
//
// A caller hands the valuation in its map form (`toVariant`): amount, base,
// confidence, comparableSales and factors [{labelEn, labelFr, multiplier}].
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

#include "features/handsets/domain/pricing/valuation.h"

namespace qiro::inventory {

enum class ConfidenceLevel { good, fair, low };

// 0.7 and above good, 0.4 and above fair, low below.
ConfidenceLevel confidenceLevelOf(double confidence);
// "130000 FCFA": the whole number without grouping.
QString plainAmountText(std::int64_t amount);
// "-6%", "+5%"; empty for 0.
QString factorPercentText(const ValuationFactor& factor);

class ValuationBreakdown : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap valuation READ valuation WRITE setValuation NOTIFY changed)
  // Which label of each factor is shown.
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(double amount READ amountValue NOTIFY changed)
  Q_PROPERTY(bool showsBase READ showsBase NOTIFY changed)
  Q_PROPERTY(QString baseText READ baseText NOTIFY changed)
  // One map per factor, in order: label, percent ("" for 0), negative.
  Q_PROPERTY(QVariantList factors READ factors NOTIFY changed)
  // "good", "fair" or "low".
  Q_PROPERTY(QString confidenceLevel READ confidenceLevel NOTIFY changed)
  // Above 0 only when in-network sales back the figure.
  Q_PROPERTY(int comparableSales READ comparableSales NOTIFY changed)

 public:
  explicit ValuationBreakdown(QObject* parent = nullptr) : QObject(parent) {}

  static QVariantMap toVariant(const Valuation& valuation);
  static Valuation fromVariant(const QVariantMap& map);

  QVariantMap valuation() const { return toVariant(valuation_); }
  void setValuation(const QVariantMap& map);
  void setValuation(const Valuation& valuation);
  bool french() const { return french_; }
  void setFrench(bool french);

  double amountValue() const { return static_cast<double>(valuation_.amount); }
  bool showsBase() const { return valuation_.amount != valuation_.base; }
  QString baseText() const { return plainAmountText(valuation_.base); }
  QVariantList factors() const;
  QString confidenceLevel() const;
  int comparableSales() const { return static_cast<int>(valuation_.comparableSales); }

  // The amount as written while it counts up: `shown` rounded half away
  // from zero, "N FCFA".
  Q_INVOKABLE QString amountText(double shown) const;

 signals:
  void changed();

 private:
  Valuation valuation_;
  bool french_ = false;
};

}  // namespace qiro::inventory
