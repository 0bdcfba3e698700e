#pragma once
// One invoice of the book: its state, customer, lines, totals, where to pay
// (the pay-into record of the invoice's own store) and notes, with Mark as
// paid, Cancel and Share. Mark as paid and Cancel ask the "can_invoice"
// right at the tap (refused: nothing happens), then a confirmation, which
// the view shows and answers. An invoice no longer unpaid by then gives an
// amber warning; a failure gives the generic error in red and frees the
// buttons. Share renders the A4 PDF with the invoice's currency and its own
// store, then opens the preview; a failure says so in red.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "features/invoices/domain/invoice.h"
#include "features/invoices/presentation/screens/invoice_services.h"

namespace qiro::invoices {

class InvoiceDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // Read, and no invoice has the id.
  Q_PROPERTY(bool missing READ missing NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
  Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
  Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString customerPhone READ customerPhone NOTIFY changed)
  Q_PROPERTY(QString customerAddress READ customerAddress NOTIFY changed)
  // [{label, amount}] in the invoice's order.
  Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
  Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
  Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY changed)
  Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString methodLabel READ methodLabel NOTIFY changed)
  Q_PROPERTY(QStringList accountLines READ accountLinesList NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(bool unpaid READ unpaid NOTIFY changed)

 public:
  explicit InvoiceDetailState(QObject* parent = nullptr);
  InvoiceDetailState(InvoiceServices services, QObject* parent);
  ~InvoiceDetailState() override;

  QString invoiceId() const { return QString::fromStdString(id_); }
  void setInvoiceId(const QString& id);
  bool loaded() const { return invoice_.has_value(); }
  bool missing() const { return read_ && !invoice_; }
  bool busy() const { return busy_; }
  QString title() const;
  QString statusText() const;
  QString statusColor() const;
  QString dueText() const;
  bool hasCustomer() const;
  QString customerName() const;
  QString customerPhone() const;
  QString customerAddress() const;
  QVariantList lines() const;
  QString subtotalText() const;
  bool hasDiscount() const { return invoice_ && invoice_->discountAmount > 0; }
  QString discountText() const;
  QString totalText() const;
  QString methodLabel() const;
  QStringList accountLinesList() const;
  std::vector<std::string> accountLines() const;
  QString notes() const;
  bool unpaid() const { return invoice_ && invoice_->status == InvoiceStatus::unpaid; }
  const std::optional<Invoice>& invoice() const { return invoice_; }

  // The taps: with the right, ask for the confirmation.
  Q_INVOKABLE void markPaidTapped();
  Q_INVOKABLE void cancelTapped();
  // The confirmations' yes.
  Q_INVOKABLE void confirmMarkPaid();
  Q_INVOKABLE void confirmCancel();
  Q_INVOKABLE void share();

  Task<> load();
  Task<> runSettle();
  Task<> runCancel();
  Task<> showChangeOutcome(bool done, l10n::SnackText doneText);
  Task<> runShare();

 signals:
  void changed();
  void confirmMarkPaidRequested();
  void confirmCancelRequested();
  void snack(const qiro::l10n::SnackText& message, const QString& color);

 private:
  std::string money(std::int64_t amount) const;
  void fail(std::exception_ptr error);

  InvoiceServices services_;
  std::string id_;
  bool read_ = false;
  bool busy_ = false;
  std::optional<Invoice> invoice_;
  Json details_ = Json::object();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::invoices
