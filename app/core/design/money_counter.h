#pragma once
// The logic behind QiroAnimatedMoney: when the amount changes it counts the
// displayed value from where it is to the new amount (ease-out-cubic over the
// given duration) and reports the direction of the change (+1 rising, −1
// falling) until the count ends, when the direction returns to 0. The first
// amount, and every amount while not animated, shows at once with direction 0.
// Amounts are whole currency units; the text is the displayed value rounded
// half away from zero, formatted in the currency with US-English grouping.
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace qiro::design {

// "1,500 FCFA" for 1500 in XAF; the default currency for an unknown code.
QString formatMoney(qint64 amount, const QString& currencyCode);

class MoneyCounter : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // A whole number of currency units; QML numbers carry it exactly up to 2^53.
  Q_PROPERTY(double amount READ amountValue WRITE setAmountValue NOTIFY amountChanged)
  Q_PROPERTY(QString currencyCode READ currencyCode WRITE setCurrencyCode NOTIFY currencyCodeChanged)
  Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
  Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
  Q_PROPERTY(double displayed READ displayed NOTIFY displayedChanged)
  Q_PROPERTY(int direction READ direction NOTIFY directionChanged)
  Q_PROPERTY(QString text READ text NOTIFY textChanged)

 public:
  explicit MoneyCounter(QObject* parent = nullptr);

  qint64 amount() const { return amount_; }
  void setAmount(qint64 amount);
  double amountValue() const { return static_cast<double>(amount_); }
  // Rounded half away from zero to whole units.
  void setAmountValue(double amount);
  QString currencyCode() const { return currencyCode_; }
  void setCurrencyCode(const QString& code);
  bool animated() const { return animated_; }
  void setAnimated(bool animated);
  int duration() const { return duration_; }
  void setDuration(int ms);

  double displayed() const { return displayed_; }
  int direction() const { return direction_; }
  QString text() const;

  void classBegin() override {}
  // Amounts set before this are the first amount: shown without counting.
  void componentComplete() override { complete_ = true; }

  // The running count, for tests that step its time by hand.
  QVariantAnimation* countAnimation() { return &count_; }

 signals:
  void amountChanged();
  void currencyCodeChanged();
  void animatedChanged();
  void durationChanged();
  void displayedChanged();
  void directionChanged();
  void textChanged();

 private:
  void setDisplayed(double value);
  void setDirection(int direction);

  qint64 amount_ = 0;
  QString currencyCode_ = QStringLiteral("XAF");
  bool animated_ = true;
  int duration_ = 220;
  double displayed_ = 0;
  int direction_ = 0;
  bool complete_ = false;
  QVariantAnimation count_;
};

}  // namespace qiro::design
