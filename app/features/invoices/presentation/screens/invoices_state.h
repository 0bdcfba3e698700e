#pragma once
// The current store's invoices, newest first, under one of the filters
// "unpaid" (the default), "paid", "cancelled" and "all", with the sum still
// owed over all unpaid invoices: one sum per currency, the store's first,
// never one currency's amounts added to another's. Follows the current store and the invoice
// book's changes. Without the "can_invoice" right it shows only the lock.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/watched_list_model.h"
#include "core/utils/currency.h"
#include "features/invoices/domain/invoice.h"
#include "features/invoices/presentation/screens/invoice_services.h"

namespace qiro::invoices {

class InvoiceListModel : public WatchedListModel<Invoice> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The invoices state makes its list.")
 public:
  InvoiceListModel(std::function<Language()> language, std::function<std::string()> storeCurrency,
                   QObject* parent = nullptr);
};

class InvoicesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // A current store is loaded.
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  // The first list has arrived.
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
  Q_PROPERTY(bool showOwed READ showOwed NOTIFY changed)
  Q_PROPERTY(QString owedText READ owedText NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QObject* invoices READ invoices CONSTANT)

 public:
  explicit InvoicesState(QObject* parent = nullptr);
  InvoicesState(InvoiceServices services, QObject* parent);
  ~InvoicesState() override;

  bool ready() const { return storeId_.has_value(); }
  bool allowed() const;
  bool loaded() const { return loaded_; }
  QString filter() const { return filter_; }
  void setFilter(const QString& filter);
  bool showOwed() const { return !owed_.empty(); }
  QString owedText() const;
  bool empty() const { return loaded_ && model_->rowCount() == 0; }
  QObject* invoices() const { return model_; }
  InvoiceListModel& model() const { return *model_; }
  // What is owed in the store's currency.
  std::int64_t owed() const { return owed_.own().amount; }

 signals:
  void changed();

 private:
  void follow();
  void show();

  InvoiceServices services_;
  InvoiceListModel* model_;
  std::optional<std::string> storeId_;
  QString filter_ = QStringLiteral("unpaid");
  bool loaded_ = false;
  // What unpaid invoices owe, summed per currency.
  AmountsByCurrency owed_{defaultCurrency.code};
  std::vector<Invoice> all_;
  Watch<std::vector<Invoice>> source_;
  std::shared_ptr<Watch<std::vector<Invoice>>::State> shown_;
};

}  // namespace qiro::invoices
