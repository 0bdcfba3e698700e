#pragma once
// A new invoice for the current store: lines of catalogue products (a
// handset is a line of its own, billed at its own price when it has one,
// and keeps a quantity of 1 so it keeps its unit), the customer, the way of
// payment with a note when the store's pay-into record lacks that way's
// details, a discount (digits only), a due date (today to 730 days ahead,
// 14 by default, kept as the start of the day), notes, the totals, and the
// issue. A member without the "can_invoice" right can issue nothing.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/storage/database/tables.h"
#include "core/utils/money_bound.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/invoices/domain/invoice.h"
#include "features/invoices/presentation/screens/invoice_services.h"

namespace qiro::invoices {

class CreateInvoiceState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  // [{index, name, detail, quantity, total, handset}] in the order added.
  Q_PROPERTY(QVariantList lines READ linesList NOTIFY changed)
  Q_PROPERTY(int method READ method WRITE setMethod NOTIFY changed)
  Q_PROPERTY(QStringList methodLabels READ methodLabels NOTIFY changed)
  Q_PROPERTY(QString missingNote READ missingNote NOTIFY changed)
  Q_PROPERTY(QString customerName MEMBER customerName_ NOTIFY changed)
  Q_PROPERTY(QString customerPhone MEMBER customerPhone_ NOTIFY changed)
  Q_PROPERTY(QString customerAddress MEMBER customerAddress_ NOTIFY changed)
  Q_PROPERTY(QString notes MEMBER notes_ NOTIFY changed)
  Q_PROPERTY(QString discountText READ discountText WRITE setDiscountText NOTIFY changed)
  Q_PROPERTY(QString discountHint READ discountHint NOTIFY changed)
  Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
  // The day the date picker opens on, as yyyy-MM-dd, and its bounds.
  Q_PROPERTY(QString pickerDay READ pickerDay NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
  Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
  Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
  Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)
  Q_PROPERTY(QString discountAmountText READ discountAmountText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The product picker's rows [{id, name, price}] for the search text.
  Q_PROPERTY(QVariantList products READ productsList NOTIFY pickerChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY pickerChanged)
  // The handset picker's rows [{id, title, label, price}].
  Q_PROPERTY(QVariantList units READ unitsList NOTIFY pickerChanged)

 public:
  explicit CreateInvoiceState(QObject* parent = nullptr);
  CreateInvoiceState(InvoiceServices services, QObject* parent);
  ~CreateInvoiceState() override;

  bool allowed() const { return services_.mayWorkWithInvoices(); }
  const std::vector<InvoiceLine>& lines() const { return lines_; }
  QVariantList linesList() const;
  int method() const { return static_cast<int>(method_); }
  void setMethod(int method);
  QStringList methodLabels() const;
  QString missingNote() const;
  QString discountText() const { return discountText_; }
  void setDiscountText(const QString& text);
  QString discountHint() const;
  QString dueText() const;
  QString pickerDay() const;
  QString firstDay() const;
  QString lastDay() const;
  std::int64_t subtotal() const;
  std::int64_t discount() const;
  std::int64_t total() const;
  QString subtotalText() const;
  bool hasDiscount() const { return discount() > 0; }
  QString discountAmountText() const;
  QString totalText() const;
  QString error() const { return error_; }
  bool busy() const { return busy_; }
  QVariantList productsList() const;
  QString search() const { return search_; }
  void setSearch(const QString& search);
  QVariantList unitsList() const;
  const std::optional<DateTime>& dueDate() const { return dueDate_; }

  // Add item: reads the products, then asks the view for the product picker.
  Q_INVOKABLE void addItem();
  // The product picker's choice: a handset picker when the product has free
  // units, else a plain line.
  Q_INVOKABLE void chooseProduct(const QString& productId);
  Q_INVOKABLE void chooseUnit(const QString& unitId);
  Q_INVOKABLE void plus(int index);
  Q_INVOKABLE void minus(int index);
  // A day from the picker (yyyy-MM-dd), kept within today .. 730 days ahead.
  Q_INVOKABLE void setDueDay(const QString& day);
  Q_INVOKABLE void issue();

  Task<> loadDetails();
  Task<> loadProducts();
  Task<> runChooseProduct(std::string productId);
  Task<> runIssue();

 signals:
  void changed();
  void pickerChanged();
  void productPickerRequested();
  void handsetPickerRequested();
  void snack(const qiro::l10n::SnackText& message, const QString& color);
  void closeRequested();

 private:
  std::string money(std::int64_t amount) const;
  std::string money(const money::Total& amount) const;
  money::Sum subtotalSum() const;
  void addLine(const LocalProduct& product, const std::optional<ProductUnit>& unit);

  InvoiceServices services_;
  std::vector<InvoiceLine> lines_;
  InvoicePaymentMethod method_ = InvoicePaymentMethod::cash;
  Json details_ = Json::object();
  std::optional<DateTime> dueDate_;
  QString customerName_, customerPhone_, customerAddress_, notes_, discountText_;
  QString error_;
  bool busy_ = false;
  std::vector<LocalProduct> products_;
  QString search_;
  std::optional<LocalProduct> chosen_;
  std::vector<ProductUnit> units_;
  std::function<std::string()> newId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  // Tests name the new lines.
  void setIdMaker(std::function<std::string()> make) { newId_ = std::move(make); }
};

}  // namespace qiro::invoices
