#pragma once
// The state behind the credit sale screen: the route's prefills, the
// permission to record credit, the save (customer found or created by phone
// and the credit given in one transaction) and the done view. The expected
// payment method is shown only; nothing stores it.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "features/customers/presentation/common/customer_screen.h"

namespace qiro::customers {

class RecordCreditState : public CustomerScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The route's values, set once by the view.
  Q_PROPERTY(QVariant amount READ amount WRITE setAmount NOTIFY amountChanged)
  Q_PROPERTY(QString saleId MEMBER saleId_ NOTIFY changed)
  // The amount field's first text: the route's amount as plain digits. Its
  // own signal: no other change of the screen puts it back over what the
  // user typed.
  Q_PROPERTY(QString initialAmountText READ initialAmountText NOTIFY amountChanged)
  Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
  Q_PROPERTY(QString method MEMBER method_ NOTIFY changed)
  Q_PROPERTY(QString amountCaption READ amountCaption NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbolText NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool done READ done NOTIFY changed)
  Q_PROPERTY(QString doneName READ doneName NOTIFY changed)
  Q_PROPERTY(QString doneLine READ doneLine NOTIFY changed)

 public:
  explicit RecordCreditState(QObject* parent = nullptr);
  RecordCreditState(CustomerScreenServices services, QObject* parent = nullptr);

  QVariant amount() const { return amount_ ? QVariant::fromValue<qint64>(*amount_) : QVariant(); }
  void setAmount(const QVariant& amount);
  QString initialAmountText() const { return amount_ ? QString::number(*amount_) : QString(); }
  bool canRecord() const { return permitted("can_record_credit"); }
  QString amountCaption() const { return text("custAmountCaption").arg(currencySymbol()); }
  QString currencySymbolText() const { return currencySymbol(); }
  bool saving() const { return saving_; }
  bool done() const { return done_; }
  QString doneName() const { return doneName_; }
  QString doneLine() const { return text("custOwes").arg(money(doneAmount_)); }

  // Trims the texts; an empty name or amount, or an amount that is not
  // plain digits above 0, does nothing.
  Q_INVOKABLE void save(const QString& name, const QString& phone, const QString& amountText,
                        const QString& description);
  // The done view's button: the signed-in user's home, as the whole stack.
  Q_INVOKABLE void finish();

  Task<> saveTask(QString name, QString phone, QString amountText, QString description);

 signals:
  void amountChanged();

 private:
  std::optional<qint64> amount_;
  QString saleId_;
  QString method_ = QStringLiteral("cash");
  bool saving_ = false;
  bool done_ = false;
  QString doneName_;
  std::int64_t doneAmount_ = 0;
};

}  // namespace qiro::customers
