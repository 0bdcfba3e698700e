#pragma once
// The state behind the transactions ledger: the store's newest sales and
// swaps (live), the period filter, the sale-details sheet with its items and
// refund control, and the documents of a sale shared again. One receipt and
// one invoice can be in the making at a time, each marked by its sale id.
// The credit note of a refund is made here, not by the sheet, so it reaches
// the preview after the sheet has closed.
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/storage/database/records/sales_records.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/sales/data/sale_documents.h"
#include "features/sales/domain/ledger_period.h"

namespace qiro {
class AppDatabase;
class ProductUnitRepository;
class StoreBloc;
}  // namespace qiro

namespace qiro::sales {

struct TransactionsServices {
  AppDatabase* db = nullptr;
  StoreBloc* stores = nullptr;
  ProductUnitRepository* units = nullptr;
  SaleDocumentServices documents;
  std::function<Language()> language;
  // Hands a finished document to the preview; completes when it closes.
  std::function<Task<>(QByteArray bytes, QString name, QString subject)> present;
  // Reprints a swap's attestation; none while the swaps feature offers none
  // (the reprint then fails with its message).
  std::function<Task<bool>(const SwapRecord& swap, const StoreModel& store)> reprintAttestation;
};

class TransactionsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // "" (rows to show), "noStore", "empty" or "noMatch".
  Q_PROPERTY(QString emptyKind READ emptyKind NOTIFY changed)
  // One map per shown entry. Sales: kind "sale", id, title, timeText,
  // discountText ("" without discount), totalText, refunded, synced, busy.
  // Swaps: kind "swap", id, title, subtitle, amountText, caption, tone
  // ("success", "error", "grey").
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(bool filterSet READ filterSet NOTIFY changed)
  Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed)
  // Typed range sheet: the prefilled texts and the error line.
  Q_PROPERTY(QString rangeFromText READ rangeFromText NOTIFY changed)
  Q_PROPERTY(QString rangeToText READ rangeToText NOTIFY changed)
  Q_PROPERTY(QString rangeError READ rangeError NOTIFY changed)
  Q_PROPERTY(QDate calendarFirst READ calendarFirst CONSTANT)
  // The sale-details sheet.
  Q_PROPERTY(bool detailsOpen READ detailsOpen NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsTime READ detailsTime NOTIFY detailsChanged)
  Q_PROPERTY(bool detailsLoading READ detailsLoading NOTIFY detailsChanged)
  // One map per item: name, quantityText ("x2"), totalText.
  Q_PROPERTY(QVariantList detailsItems READ detailsItems NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsItemCount READ detailsItemCount NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsSubtotal READ detailsSubtotal NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsDiscount READ detailsDiscount NOTIFY detailsChanged)
  Q_PROPERTY(QString detailsGrandTotal READ detailsGrandTotal NOTIFY detailsChanged)
  Q_PROPERTY(bool detailsSharingReceipt READ detailsSharingReceipt NOTIFY changed)
  Q_PROPERTY(bool detailsSharingInvoice READ detailsSharingInvoice NOTIFY changed)
  Q_PROPERTY(bool canInvoice READ canInvoice NOTIFY changed)
  // The refund control: "" (not read yet, or no right), "refunded", "available".
  Q_PROPERTY(QString refundState READ refundState NOTIFY detailsChanged)
  Q_PROPERTY(bool refundBusy READ refundBusy NOTIFY detailsChanged)
  Q_PROPERTY(QString refundDialogText READ refundDialogText NOTIFY detailsChanged)
  // The sentence that this device's own refund of the sale, and its credit
  // note, is void (another device refunded the sale first); "" otherwise.
  Q_PROPERTY(QString refundVoidNote READ refundVoidNote NOTIFY detailsChanged)

 public:
  explicit TransactionsState(QObject* parent = nullptr);
  TransactionsState(TransactionsServices services, QObject* parent = nullptr);
  ~TransactionsState() override;

  bool hasStore() const { return !storeId_.empty(); }
  bool loading() const { return loading_; }
  QString emptyKind() const;
  QVariantList rows() const;
  bool filterSet() const { return period_.has_value(); }
  QString filterLabel() const;
  QString rangeFromText() const;
  QString rangeToText() const;
  QString rangeError() const { return rangeError_; }
  QDate calendarFirst() const;
  bool detailsOpen() const { return details_.has_value(); }
  QString detailsTitle() const;
  QString detailsTime() const;
  bool detailsLoading() const { return detailsLoading_; }
  QVariantList detailsItems() const;
  QString detailsItemCount() const;
  QString detailsSubtotal() const;
  QString detailsDiscount() const;
  QString detailsGrandTotal() const;
  bool detailsSharingReceipt() const { return details_ && sharingReceiptFor_ == details_->id; }
  bool detailsSharingInvoice() const { return details_ && sharingInvoiceFor_ == details_->id; }
  bool canInvoice() const;
  QString refundState() const;
  bool refundBusy() const { return refundBusy_; }
  QString refundDialogText() const;
  QString refundVoidNote() const;

  // ---- the period ----
  // "today", "yesterday", "thisWeek", "thisMonth", "last30".
  Q_INVOKABLE void setQuickPeriod(const QString& key);
  // "Apply" of the typed range: false (the error line set) when refused.
  Q_INVOKABLE bool applyTypedRange(const QString& from, const QString& to);
  Q_INVOKABLE void clearRangeError();
  Q_INVOKABLE void setCalendarRange(const QDate& first, const QDate& last);
  Q_INVOKABLE void clearFilter();
  // What a typed date field shows for the typed text.
  Q_INVOKABLE QString slashDate(const QString& typed) const;

  // ---- a sale ----
  Q_INVOKABLE void openDetails(const QString& saleId);
  Q_INVOKABLE void closeDetails();
  Q_INVOKABLE void shareReceipt(const QString& saleId);
  Q_INVOKABLE void shareInvoice(const QString& saleId);
  // The dialog's answer: the reason as typed and the restock switch.
  Q_INVOKABLE void refund(const QString& reason, bool restock);
  Q_INVOKABLE void reprintSwap(const QString& swapId);

  // For tests: the tasks behind the actions, awaited.
  Task<> shareReceiptTask(std::string saleId);
  Task<> shareInvoiceTask(std::string saleId);
  Task<> refundTask(std::optional<std::string> reason, bool restock);
  const std::vector<LedgerEntry>& entries() const { return entries_; }
  const std::set<std::string>& refundedIds() const { return refunded_; }
  const std::optional<LedgerPeriod>& period() const { return period_; }

 signals:
  void changed();
  void detailsChanged();
  // A snack bar: tone "error" or "success".
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  void bindStore();
  const StoreModel* currentStore() const;
  const LocalSale* saleById(const std::string& id) const;
  std::optional<DocumentContext> context() const;
  QString money(std::int64_t amount) const;
  QString text(const char* key) const;
  enum class SharedDocument { Receipt, Invoice };
  Task<> shareDocument(std::string saleId, SharedDocument kind);
  Task<> loadDetails(LocalSale sale);
  Task<> loadRefundVoid(std::string saleId);
  Task<> shareCreditNote(LocalSale sale, std::optional<std::string> reason, DateTime refundedAt);
  Task<> reprintSwapTask(SwapRecord swap);

  TransactionsServices services_;
  std::string storeId_;
  bool loading_ = true;
  std::vector<LedgerEntry> entries_;
  std::set<std::string> refunded_;
  std::optional<LedgerPeriod> period_;
  QString rangeError_;
  std::string sharingReceiptFor_;
  std::string sharingInvoiceFor_;
  std::optional<LocalSale> details_;
  bool detailsLoading_ = false;
  std::vector<LocalSaleItem> detailsItems_;
  std::optional<bool> detailsRefunded_;
  bool detailsRefundVoid_ = false;
  bool refundBusy_ = false;
  Watch<std::vector<LedgerEntry>> ledgerWatch_;
  Watch<std::set<std::string>> refundedWatch_;
  LifeToken life_;
};

}  // namespace qiro::sales
