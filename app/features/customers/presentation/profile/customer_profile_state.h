#pragma once
// The state behind a customer's profile: the customer row (any store), its
// credits and change IOUs through the book's watches, its purchases queried
// again at every rebuild (only the latest query applies), the permissions of
// the credit tab, the edit sheet's save and the routes the profile opens.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/models/customer_model.h"
#include "core/storage/database/records/sales_records.h"
#include "core/storage/database/watch.h"
#include "core/storage/database/watched_list_model.h"
#include "features/customers/presentation/common/customer_screen.h"

namespace qiro::customers {

struct CreditRow {
  std::string id;
  QString title;
  bool settled = false;
  QString amountText;  // the remaining balance
  QString dateText;    // yyyy-MM-dd
  QString origText;    // "Orig: " + the original amount
  bool operator==(const CreditRow&) const = default;
};

struct IouRow {
  std::string id;
  QString code;
  QString amountText;
  bool settled = false;
  QString lineText;  // "Issued: ..." or "Settled on: ..."
  bool operator==(const IouRow&) const = default;
};

class CreditRowModel : public WatchedListModel<CreditRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Rows come from the profile's state.")
 public:
  explicit CreditRowModel(QObject* parent = nullptr);
};

class IouRowModel : public WatchedListModel<IouRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Rows come from the profile's state.")
 public:
  explicit IouRowModel(QObject* parent = nullptr);
};

class CustomerProfileState : public CustomerScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY changed)
  // 0 Overview, 1 Purchases, 2 Credit, 3 Change IOU; below 0 counts as 0.
  Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString phone READ phone NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(QString address READ address NOTIFY changed)
  // yyyy-MM-dd, or "" when none or unreadable.
  Q_PROPERTY(QString birthday READ birthday NOTIFY changed)
  Q_PROPERTY(QString trustLevel READ trustLevel NOTIFY changed)
  Q_PROPERTY(QString trustColour READ trustColour NOTIFY changed)
  Q_PROPERTY(QString debtText READ debtText NOTIFY changed)
  Q_PROPERTY(bool debtCleared READ debtCleared NOTIFY changed)
  Q_PROPERTY(bool canViewCredit READ canViewCredit NOTIFY changed)
  Q_PROPERTY(bool canRecordCredit READ canRecordCredit NOTIFY changed)
  Q_PROPERTY(bool purchasesLoading READ purchasesLoading NOTIFY changed)
  // Each: kind ("sale"/"invoice"), purchaseId, title, dateLine, amountText, cancelled.
  Q_PROPERTY(QVariantList purchases READ purchases NOTIFY changed)
  Q_PROPERTY(QString totalSpentText READ totalSpentText NOTIFY changed)
  Q_PROPERTY(bool showMatchNote READ showMatchNote NOTIFY changed)
  Q_PROPERTY(bool creditsLoading READ creditsLoading NOTIFY changed)
  Q_PROPERTY(int creditCount READ creditCount NOTIFY changed)
  Q_PROPERTY(bool iousLoading READ iousLoading NOTIFY changed)
  Q_PROPERTY(int iouCount READ iouCount NOTIFY changed)
  Q_PROPERTY(CreditRowModel* credits READ credits CONSTANT)
  Q_PROPERTY(IouRowModel* ious READ ious CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Why the edit sheet's last save failed, shown in the sheet itself (a
  // snack bar would sit under it); empty while none.
  Q_PROPERTY(QString editError READ editError NOTIFY changed)

 public:
  explicit CustomerProfileState(QObject* parent = nullptr);
  CustomerProfileState(CustomerScreenServices services, QObject* parent = nullptr);
  ~CustomerProfileState() override;

  QString customerId() const { return QString::fromStdString(customerId_); }
  void setCustomerId(const QString& id);
  int initialTab() const { return initialTab_; }
  void setInitialTab(int tab);
  bool found() const { return customer_.has_value(); }
  QString title() const;
  QString name() const;
  QString phone() const;
  QString email() const;
  QString address() const;
  QString birthday() const;
  QString trustLevel() const;
  QString trustColour() const;
  QString debtText() const { return money(customer_ ? customer_->totalDebt : 0); }
  bool debtCleared() const { return !customer_ || customer_->totalDebt < 1; }
  bool canViewCredit() const { return permitted("can_view_credit"); }
  bool canRecordCredit() const { return permitted("can_record_credit"); }
  bool purchasesLoading() const { return !purchases_.has_value(); }
  QVariantList purchases() const;
  QString totalSpentText() const;
  bool showMatchNote() const;
  bool creditsLoading() const { return !creditsDelivered_; }
  int creditCount() const { return creditCount_; }
  bool iousLoading() const { return !iousDelivered_; }
  int iouCount() const { return iouCount_; }
  CreditRowModel* credits() const { return creditRows_; }
  IouRowModel* ious() const { return iouRows_; }
  bool saving() const { return saving_; }
  QString editError() const { return editError_; }
  // The edit sheet opens: no earlier failure shows in it.
  Q_INVOKABLE void beginEdit();
  const std::vector<CustomerPurchase>& purchaseList() const;
  QString purchaseAmountText(const CustomerPurchase& purchase) const;

  // Queries the purchases again (the view calls it on every tab change).
  Q_INVOKABLE void refreshPurchases();
  Q_INVOKABLE void openCredit(const QString& creditId);
  Q_INVOKABLE void openInvoice(const QString& invoiceId);
  Q_INVOKABLE void openIou(const QString& iouId, const QString& code);
  Q_INVOKABLE void addCredit();
  Q_INVOKABLE void issueIou();
  // The edit sheet's Save; `saved` tells the view to close the sheet.
  Q_INVOKABLE void saveProfile(const QString& name, const QString& phone, const QString& email,
                               const QString& address, const QString& birthday);

  Task<> purchasesTask();
  // True when the profile was written.
  Task<bool> saveTask(QString name, QString phone, QString email, QString address, QString birthday);

 signals:
  void saved();

 protected:
  void storeChanged() override;

 private:
  void follow();
  void showCredits(const std::vector<CreditTransactionModel>& list);
  void showIous(const std::vector<ChangeIouModel>& list);

  std::string customerId_;
  int initialTab_ = 0;
  std::optional<CustomerModel> customer_;
  Watch<std::optional<CustomerModel>> customerWatch_;
  Watch<std::vector<CreditTransactionModel>> creditWatch_;
  Watch<std::vector<ChangeIouModel>> iouWatch_;
  bool creditsDelivered_ = false;
  bool iousDelivered_ = false;
  int creditCount_ = 0;
  int iouCount_ = 0;
  std::optional<std::vector<CustomerPurchase>> purchases_;
  std::set<std::string> settlingSales_;
  std::uint64_t purchaseQuery_ = 0;
  bool saving_ = false;
  QString editError_;
  std::shared_ptr<Watch<std::vector<CreditRow>>::State> creditFeed_;
  std::shared_ptr<Watch<std::vector<IouRow>>::State> iouFeed_;
  CreditRowModel* creditRows_;
  IouRowModel* iouRows_;
};

}  // namespace qiro::customers
