#pragma once
// "Give Change Later": the amount and the customer's name, then the code.
//
// The route gives `changeAmount` (0: the manual form, any amount of at least
// 1), `saleId`, `customerName` (fills the name) and `customerId` (an IOU
// issued from a customer's profile stays tied to that customer on the
// device). "Generate Code": a blank name does nothing; an amount below 1 or
// above the change owed shows its text under the field; otherwise the IOU is
// issued under the store and member read from the secure store at that
// moment, and the success view shows its code. A failure keeps the form and
// is told in a red snack bar (the generic text; the store's codes all being
// held has a text of its own). Without `can_issue_iou` the button is off
// and the state refuses.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/change_iou/presentation/screens/change_iou_services.h"

namespace qiro::change_iou {

class IssueChangeIouState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's values.
  Q_PROPERTY(qint64 changeAmount READ changeAmount WRITE setChangeAmount NOTIFY changed)
  Q_PROPERTY(QString saleId READ saleId WRITE setSaleId NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY changed)
  Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY changed)
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  // The form.
  Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
  Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool canIssue READ canIssue NOTIFY changed)
  // The success view, once `issuedCode` is set.
  Q_PROPERTY(bool issued READ issued NOTIFY changed)
  Q_PROPERTY(QString issuedCode READ issuedCode NOTIFY changed)
  Q_PROPERTY(QString issuedName READ issuedName NOTIFY changed)
  Q_PROPERTY(QString issuedAmountText READ issuedAmountText NOTIFY changed)

 public:
  explicit IssueChangeIouState(QObject* parent = nullptr);
  IssueChangeIouState(ChangeIouServices services, QObject* parent = nullptr);
  ~IssueChangeIouState() override;

  qint64 changeAmount() const { return changeAmount_; }
  void setChangeAmount(qint64 amount);
  QString saleId() const { return saleId_; }
  void setSaleId(const QString& id);
  QString customerName() const { return customerName_; }
  void setCustomerName(const QString& name);
  QString customerId() const { return customerId_; }
  void setCustomerId(const QString& id);
  bool french() const { return language() == Language::french; }
  void setFrench(bool french);

  QString amountText() const { return amountText_; }
  void setAmountText(const QString& text);
  QString nameText() const { return nameText_; }
  void setNameText(const QString& text);
  QString currencySymbol() const;
  bool manual() const { return changeAmount_ < 1; }
  QString hintText() const;
  QString errorText() const { return errorText_; }
  bool loading() const { return loading_; }
  bool canIssue() const;
  bool issued() const { return issuedCode_.has_value(); }
  QString issuedCode() const { return issuedCode_ ? QString::fromStdString(*issuedCode_) : QString(); }
  QString issuedName() const { return issuedName_; }
  QString issuedAmountText() const;

  Q_INVOKABLE void generateCode();
  // "Done": the whole stack becomes the user's home.
  Q_INVOKABLE void done();

  // For tests: the running issue, awaited.
  Task<> generateCodeTask();

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  Language language() const;
  QString text(const char* key) const;
  void watchStores();

  ChangeIouServices services_;
  qint64 changeAmount_ = 0;
  QString saleId_;
  QString customerName_;
  QString customerId_;
  std::optional<Language> language_;
  QString amountText_;
  QString nameText_;
  QString errorText_;
  bool loading_ = false;
  std::optional<std::string> issuedCode_;
  QString issuedName_;
  LifeToken life_;
};

}  // namespace qiro::change_iou
