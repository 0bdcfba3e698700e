#pragma once
// The state behind the credit book and the customer list: the current
// store's customers through the book's watch, the credit book's status
// filters (over the store's credits) and total, the list's search.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/models/customer_model.h"
#include "core/storage/database/watch.h"
#include "features/customers/domain/credit_rules.h"
#include "features/customers/presentation/book/customer_rows.h"
#include "features/customers/presentation/common/customer_screen.h"

namespace qiro::customers {

class CreditBookState : public CustomerScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool canView READ canView NOTIFY changed)
  Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
  // "all", "outstanding", "partial" or "settled".
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(CustomerRowModel* customers READ customers CONSTANT)

 public:
  explicit CreditBookState(QObject* parent = nullptr);
  CreditBookState(CustomerScreenServices services, QObject* parent = nullptr);
  ~CreditBookState() override;

  bool hasStore() const { return !storeId_.empty(); }
  bool loading() const { return !customerList_.has_value(); }
  bool canView() const { return permitted("can_view_credit"); }
  bool canRecord() const { return permitted("can_record_credit"); }
  QString filter() const { return filter_; }
  void setFilter(const QString& key);
  QString totalText() const { return money(view_.total); }
  // "1 customer", "2 customers"; French keeps 0 and 1 in the singular.
  QString countText() const;
  int count() const { return int(view_.customers.size()); }
  CustomerRowModel* customers() const { return rows_; }

  // The profile on its Purchases tab.
  Q_INVOKABLE void openCustomer(const QString& customerId);
  // The credit sale, with nothing filled in.
  Q_INVOKABLE void newCredit();

 protected:
  void storeChanged() override;

 private:
  void follow();
  void rebuild();

  std::string storeId_;
  QString filter_ = QStringLiteral("all");
  Watch<std::vector<CustomerModel>> customerWatch_;
  Watch<CreditStatuses> creditWatch_;
  std::optional<std::vector<CustomerModel>> customerList_;
  std::optional<CreditStatuses> statuses_;
  CreditBookView view_;
  std::shared_ptr<Watch<std::vector<CustomerRow>>::State> feed_;
  CustomerRowModel* rows_;
};

class CustomersListState : public CustomerScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  // Whether the router has a page to go back to.
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
  Q_PROPERTY(CustomerRowModel* customers READ customers CONSTANT)

 public:
  explicit CustomersListState(QObject* parent = nullptr);
  CustomersListState(CustomerScreenServices services, QObject* parent = nullptr);
  ~CustomersListState() override;

  bool hasStore() const { return !storeId_.empty(); }
  bool loading() const { return !customerList_.has_value(); }
  // The typed text; the search uses it trimmed and lower-cased.
  QString query() const { return typed_; }
  void setQuery(const QString& typed);
  int count() const { return count_; }
  bool canGoBack() const;
  CustomerRowModel* customers() const { return rows_; }

  // The profile on its Overview tab.
  Q_INVOKABLE void openCustomer(const QString& customerId);
  Q_INVOKABLE void back();

 protected:
  void storeChanged() override;

 private:
  void follow();
  void rebuild();

  std::string storeId_;
  QString typed_;
  int count_ = 0;
  Watch<std::vector<CustomerModel>> customerWatch_;
  std::optional<std::vector<CustomerModel>> customerList_;
  std::shared_ptr<Watch<std::vector<CustomerRow>>::State> feed_;
  CustomerRowModel* rows_;
};

}  // namespace qiro::customers
