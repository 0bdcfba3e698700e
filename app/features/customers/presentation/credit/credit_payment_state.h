#pragma once
// The state behind the credit payment screen: the credit and its customer,
// full or partial payments bounded by what is owed, and the receipt of the
// payment last recorded here (each share draws a new receipt number). An id
// without a credit ends loading with `missing`.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "core/models/credit_transaction_model.h"
#include "features/customers/data/customer_repository.h"
#include "features/customers/presentation/common/customer_screen.h"

namespace qiro::customers {

class CreditPaymentState : public CustomerScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString transactionId READ transactionId WRITE setTransactionId NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool missing READ missing NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString customerPhone READ customerPhone NOTIFY changed)
  Q_PROPERTY(QString originalText READ originalText NOTIFY changed)
  Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
  Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
  Q_PROPERTY(bool settled READ settled NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool sharing READ sharing NOTIFY changed)
  Q_PROPERTY(bool hasPayment READ hasPayment NOTIFY changed)
  Q_PROPERTY(bool canCollect READ canCollect NOTIFY changed)
  Q_PROPERTY(QString method MEMBER method_ NOTIFY changed)
  // Bumped after each recorded payment: the view empties its amount field.
  // Its own signal, so that no other change (a method picked, the language,
  // the store) clears what the user typed.
  Q_PROPERTY(int paymentCount READ paymentCount NOTIFY paymentRecorded)

 public:
  explicit CreditPaymentState(QObject* parent = nullptr);
  CreditPaymentState(CustomerScreenServices services, QObject* parent = nullptr);

  QString transactionId() const { return QString::fromStdString(transactionId_); }
  void setTransactionId(const QString& id);
  bool loaded() const { return credit_.has_value(); }
  bool missing() const { return missing_; }
  QString customerName() const;
  QString customerPhone() const { return QString::fromStdString(phone_.value_or("")); }
  QString originalText() const { return credit_ ? money(credit_->originalAmount) : QString(); }
  QString paidText() const { return credit_ ? money(credit_->amountPaid) : QString(); }
  QString remainingText() const { return credit_ ? money(credit_->remainingBalance) : QString(); }
  bool settled() const { return credit_ && credit_->remainingBalance < 1; }
  bool saving() const { return saving_; }
  bool sharing() const { return sharing_; }
  bool hasPayment() const { return last_.has_value(); }
  bool canCollect() const { return permitted("can_collect_credit"); }
  int paymentCount() const { return paymentCount_; }
  const std::optional<RecordedPayment>& lastPayment() const { return last_; }

  Q_INVOKABLE void payFull(const QString& notes);
  Q_INVOKABLE void payPartial(const QString& amountText, const QString& notes);
  Q_INVOKABLE void shareReceipt();

  Task<> load();
  Task<> payTask(bool full, QString amountText, QString notes);
  Task<> shareTask();

 signals:
  void paymentRecorded();

 private:
  std::string transactionId_;
  std::optional<CreditTransactionModel> credit_;
  std::optional<std::string> name_;
  std::optional<std::string> phone_;
  bool missing_ = false;
  QString method_ = QStringLiteral("cash");
  bool saving_ = false;
  bool sharing_ = false;
  int paymentCount_ = 0;
  std::optional<RecordedPayment> last_;
};

}  // namespace qiro::customers
