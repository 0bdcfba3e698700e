/*
 * Feeds the ledger screen from two database watches bound to the current store, and runs the work
 * its buttons start. When the store changes, bindStore clears the lists and the open sheet and
 * starts new watches; the row and sheet getters build their texts from that state on each read, so
 * a signal is enough to refresh the screen. The longer actions are coroutines that work on copies
 * of a sale or swap and check the life token before they write members or signal again. A recorded
 * refund closes the sheet first, then starts its credit note as a separate task.
 */
#include "features/sales/presentation/transactions/transactions_state.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/services/pdf_print.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/data/swaps/attestation_printer.h"
#include "features/handsets/domain/swaps/attestation.h"
#include "features/sales/data/sale_refund.h"
#include "features/sales/presentation/transactions/transactions_texts.h"

namespace qiro::sales {

namespace transactions_state_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The length test also keeps the subtraction from wrapping below zero, which would make substr
// throw on a short id.
std::string lastEight(const std::string& id) { return id.size() <= 8 ? id : id.substr(id.size() - 8); }

DateTime dayOf(const QDate& d) { return DateTime::local({.year = d.year(), .month = d.month(), .day = d.day()}); }

// A swap's attestation again, through the application's printer (which
// outlives this screen and presents the document even after it closed).
Task<bool> reprintThroughPrinter(AttestationPrinter* printer, SwapRecord swap, StoreModel store, std::string symbol,
                                 bool french) {
  // The parameters are copies held by the coroutine, so the store's address stays valid even if
  // the caller's record has gone.
  Attestation attestation = attestationForSwap(swap, std::move(symbol), french, &store);
  co_return co_await printer->print(std::move(attestation), french ? "fr" : "en", swap.id);
}

}  // namespace transactions_state_detail

namespace tsd = transactions_state_detail;

// QML creates the state through this constructor, which needs no argument, so it collects its
// services from the locator itself. The results are tested before they are dereferenced because a
// service may be absent.
TransactionsState::TransactionsState(QObject* parent) : QObject(parent) {
  TransactionsServices s;
  s.db = locate<AppDatabase>();
  s.stores = locate<StoreBloc>();
  s.units = locate<ProductUnitRepository>();
  if (const auto* documents = locate<SaleDocumentServices>()) s.documents = *documents;
  if (auto* printer = locate<AttestationPrinter>()) {
    // Captures the two service pointers and not this, so a reprint under way does not depend on
    // the screen. Currency and language are read when the reprint is asked for, not here.
    s.reprintAttestation = [printer, stores = s.stores](const SwapRecord& swap, const StoreModel& store) {
      return transactions_state_detail::reprintThroughPrinter(printer, swap, store,
                                                              std::string(currencyOf(stores).symbol),
                                                              deviceLanguage() == Language::french);
    };
  }
  services_ = std::move(s);
  // text() and the document tasks call these two without a test, and calling an empty
  // std::function throws, so both need a default.
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  if (!services_.present) services_.present = &shareOrPrintPdf;
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &TransactionsState::bindStore);
  // The rows, the filter label and the sheet carry texts of the language.
  if (auto* locale = locate<LocaleCubit>()) {
    connect(locale, &LocaleCubit::localeChanged, this, &TransactionsState::changed);
    connect(locale, &LocaleCubit::localeChanged, this, &TransactionsState::detailsChanged);
  }
  // The signal reports later changes only; this call takes up the store that is already current.
  bindStore();
}

// Takes ready services and keeps the callables the caller has set. It does not listen to the
// locale, so a new language shows at the next signal.
TransactionsState::TransactionsState(TransactionsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  if (!services_.present) services_.present = &shareOrPrintPdf;
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &TransactionsState::bindStore);
  bindStore();
}

TransactionsState::~TransactionsState() {
  // Ends both watches before any member is destroyed; their callbacks hold a bare this and test
  // the life token as well.
  ledgerWatch_.stop();
  refundedWatch_.stop();
}

QString TransactionsState::text(const char* key) const {
  return l10n::featureText(kTransactionsTexts, key, services_.language());
}

QString TransactionsState::money(std::int64_t amount) const {
  return QString::fromStdString(currencyOf(services_.stores).format(amount));
}

const StoreModel* TransactionsState::currentStore() const {
  if (!services_.stores) return nullptr;
  const auto& current = services_.stores->state().currentStore;
  // The pointer is borrowed from the bloc's state: use it at once, and copy whatever must outlast
  // a wait.
  return current ? &*current : nullptr;
}

std::optional<DocumentContext> TransactionsState::context() const {
  const StoreModel* store = currentStore();
  if (!store) return std::nullopt;
  // Holds a copy of the store, so a document in the making keeps its store even if another one is
  // chosen meanwhile.
  return DocumentContext{.store = *store,
                         .languageCode = services_.language() == Language::french ? "fr" : "en",
                         .currencySymbol = std::string(currencyOf(services_.stores).symbol)};
}

// Follows the current store: a new store starts a new ledger and refunded set.
void TransactionsState::bindStore() {
  const StoreModel* store = currentStore();
  const std::string next = store ? store->id() : std::string();
  // An unchanged store keeps its watches, its rows and the open sheet. The same id goes on only
  // when a store is set but its ledger watch is not active.
  if (next == storeId_ && (ledgerWatch_.active() || next.empty())) return;
  storeId_ = next;
  // All that belongs to the old store goes before the new watches start. The open sheet goes too,
  // because refundTask would pair its sale with the new current store.
  ledgerWatch_.stop();
  refundedWatch_.stop();
  entries_.clear();
  refunded_.clear();
  details_.reset();
  loading_ = !storeId_.empty();
  // Without a store or a database no watch will report and end the loading state, so it ends here.
  if (storeId_.empty() || !services_.db) {
    loading_ = false;
    emit changed();
    emit detailsChanged();
    return;
  }
  const auto alive = life_.watch();
  const std::string bound = storeId_;
  refundedWatch_ = services_.db->sales().watchRefundedSaleIds(bound, [this, alive, bound](const std::set<std::string>& ids) {
    // A report may arrive after this state is gone or after another store was bound; bound is the
    // id this watch was started for.
    if (!alive || bound != storeId_) return;
    refunded_ = ids;
    // An open sheet follows the watch too, so its refund control changes without the sheet being
    // reopened.
    if (details_ && ids.contains(details_->id)) {
      detailsRefunded_ = true;
      emit detailsChanged();
      // The refund may be the server's, taken in place of this device's own.
      detach(loadRefundVoid(details_->id));
    }
    emit changed();
  });
  ledgerWatch_ = services_.db->sales().watchLedgerForStore(
      bound,
      [this, alive, bound](const std::vector<LedgerEntry>& entries) {
        if (!alive || bound != storeId_) return;
        entries_ = entries;
        loading_ = false;
        emit changed();
      },
      [this, alive, bound](std::exception_ptr) {
        // A failed read shows as an empty ledger.
        if (!alive || bound != storeId_) return;
        entries_.clear();
        loading_ = false;
        emit changed();
      });
  // Shows the cleared lists and the closed sheet without waiting for the first reports.
  emit changed();
  emit detailsChanged();
}

QString TransactionsState::emptyKind() const {
  if (storeId_.empty()) return QStringLiteral("noStore");
  // While loading, the answer is the same as with rows to show, so no empty notice appears before
  // the first read. The missing store is tested earlier because it needs no read.
  if (loading_) return {};
  if (entries_.empty()) return QStringLiteral("empty");
  // One entry inside the period is enough; "noMatch" means that there are entries and all of them
  // lie outside it.
  for (const auto& e : entries_) {
    if (inPeriod(period_, e.date())) return {};
  }
  return QStringLiteral("noMatch");
}

QVariantList TransactionsState::rows() const {
  QVariantList out;
  for (const auto& entry : entries_) {
    if (!inPeriod(period_, entry.date())) continue;
    if (const SaleEntry* s = entry.sale()) {
      const LocalSale& sale = s->sale;
      // "refunded" comes from the watched set, not from the sale's own record, and "busy" marks
      // only a receipt in the making, not an invoice.
      out.push_back(QVariantMap{
          {"kind", "sale"},
          {"id", tsd::qs(sale.id)},
          {"title", text("ledgerReceiptNo") + tsd::qs(tsd::lastEight(sale.id))},
          {"timeText", tsd::qs(ledgerDateTime(entry.date()))},
          {"discountText",
           sale.discountAmount > 0 ? text("ledgerDiscount") + QStringLiteral(": ") + money(sale.discountAmount) : QString()},
          {"totalText", money(sale.grandTotal)},
          {"refunded", refunded_.contains(sale.id)},
          {"synced", sale.syncStatus == "synced"},
          {"busy", sharingReceiptFor_ == sale.id}});
    } else if (const SwapEntry* w = entry.swap()) {
      const SwapRecord& swap = w->swap;
      // Positive when the customer paid, negative when the store paid back. Caption and tone carry
      // the sign, so -5000 shows the amount 5000 with the "ledgerYouPaidBack" caption and the
      // "error" tone.
      const std::int64_t cash = swap.cashDifference;
      QStringList parts;
      // Either number may be missing; joining only those present leaves no stray gap in the
      // subtitle.
      if (swap.incomingImei) parts << text("ledgerIn") + tsd::qs(*swap.incomingImei);
      if (swap.outgoingImei) parts << text("ledgerOut") + tsd::qs(*swap.outgoingImei);
      // A stored but empty name counts as none, so the title falls back to the general swap text.
      const bool named = swap.customerName && !swap.customerName->empty();
      out.push_back(QVariantMap{
          {"kind", "swap"},
          {"id", tsd::qs(swap.id)},
          {"title", named ? tsd::qs(*swap.customerName) : text("ledgerSwap")},
          {"subtitle", parts.join(QStringLiteral("  "))},
          {"amountText", cash == 0 ? QStringLiteral("-") : money(std::llabs(cash))},
          {"caption", cash > 0 ? text("ledgerCustomerPaid") : cash < 0 ? text("ledgerYouPaidBack") : text("ledgerNoMoney")},
          {"tone", cash > 0 ? "success" : cash < 0 ? "error" : "grey"}});
    }
  }
  return out;
}

QString TransactionsState::filterLabel() const {
  return period_ ? tsd::qs(periodLabel(*period_)) : text("ledgerAllTime");
}

QString TransactionsState::rangeFromText() const { return period_ ? tsd::qs(slashDay(period_->start)) : QString(); }

QString TransactionsState::rangeToText() const {
  if (!period_) return {};
  // Steps back from the exclusive end to the last day: a period ending on 6 March at 00:00
  // prefills 05/03. Applying the prefilled texts unchanged therefore gives the same days again.
  return tsd::qs(slashDay(DateTime::fromMicrosSinceEpoch(period_->end.microsSinceEpoch() - 24LL * 3600 * 1'000'000)));
}

// Five whole calendar years back: at any day of 2026 this is 1 January 2021.
QDate TransactionsState::calendarFirst() const { return QDate(DateTime::now().parts().year - 5, 1, 1); }

void TransactionsState::setQuickPeriod(const QString& key) {
  const DateTime now = DateTime::now();
  // "today" and an unknown key both keep this default; the keys tested below exclude one another.
  QuickPeriod which = QuickPeriod::today;
  if (key == QStringLiteral("yesterday")) which = QuickPeriod::yesterday;
  if (key == QStringLiteral("thisWeek")) which = QuickPeriod::thisWeek;
  if (key == QStringLiteral("thisMonth")) which = QuickPeriod::thisMonth;
  if (key == QStringLiteral("last30")) which = QuickPeriod::last30Days;
  // The bounds are fixed at the moment of choice and do not move on when the day changes.
  period_ = quickPeriod(which, now);
  emit changed();
}

bool TransactionsState::applyTypedRange(const QString& from, const QString& to) {
  const TypedPeriod typed = typedPeriod(from.toStdString(), to.toStdString());
  // A refused range leaves the period in force as it was and only sets the error line.
  if (!typed.period) {
    rangeError_ = text(typed.errorKey.c_str());
    emit changed();
    return false;
  }
  rangeError_.clear();
  period_ = typed.period;
  emit changed();
  return true;
}

void TransactionsState::clearRangeError() {
  if (rangeError_.isEmpty()) return;
  rangeError_.clear();
  emit changed();
}

void TransactionsState::setCalendarRange(const QDate& first, const QDate& last) {
  if (!first.isValid() || !last.isValid()) return;
  // The dates must come in order; this path does not compare them as the typed range does.
  period_ = periodOf(tsd::dayOf(first), tsd::dayOf(last));
  emit changed();
}

void TransactionsState::clearFilter() {
  period_.reset();
  emit changed();
}

QString TransactionsState::slashDate(const QString& typed) const { return tsd::qs(sales::slashDate(typed.toStdString())); }

// ---- the details sheet -------------------------------------------------------------

const LocalSale* TransactionsState::saleById(const std::string& id) const {
  // The pointer leads into entries_, which each ledger report replaces, so callers copy the sale
  // before they wait. An unknown id, or that of a swap, gives null.
  for (const auto& e : entries_) {
    if (const SaleEntry* s = e.sale(); s && s->sale.id == id) return &s->sale;
  }
  return nullptr;
}

// While a sale's sheet is open it is the one acted on: a tap that reaches a
// row under the sheet (a button's tap inside the sheet can) opens nothing
// else, so a refund or a share never lands on another sale.
void TransactionsState::openDetails(const QString& saleId) {
  if (details_) return;
  const LocalSale* sale = saleById(saleId.toStdString());
  if (!sale) return;
  // A copy, so the sheet keeps its sale when a ledger report replaces the list.
  details_ = *sale;
  // Clears what the sheet opened before has left, so none of it shows under the new sale while its
  // details load.
  detailsItems_.clear();
  detailsRefunded_.reset();
  detailsRefundVoid_ = false;
  refundBusy_ = false;
  detailsLoading_ = true;
  emit detailsChanged();
  detach(loadDetails(*sale));
}

void TransactionsState::closeDetails() {
  if (!details_) return;
  // Clearing the sale is enough to close the sheet; openDetails resets the other fields.
  details_.reset();
  emit detailsChanged();
}

Task<> TransactionsState::loadDetails(LocalSale sale) {
  const auto alive = life_.watch();
  SaleDocuments documents(services_.documents);
  std::optional<bool> refunded;
  bool voided = false;
  try {
    refunded = co_await services_.db->sales().isSaleRefunded(sale.id);
    // Asked only for a refunded sale; for the others the flag stays false.
    if (*refunded) voided = (co_await services_.db->sales().voidedRefundOf(sale.id)).has_value();
  } catch (const std::exception&) {
    // If the second read fails, the answer of the first is dropped too. The items are still loaded
    // below.
    refunded.reset();  // the control then shows nothing
  }
  if (!alive) co_return;
  auto items = co_await documents.ensureItems(sale, storeId_);
  // The sheet may have been closed, or opened for another sale, during the reads; results for a
  // different sale are dropped.
  if (!alive || !details_ || details_->id != sale.id) co_return;
  detailsRefunded_ = refunded;
  detailsRefundVoid_ = voided;
  detailsItems_ = std::move(items);
  detailsLoading_ = false;
  emit detailsChanged();
}

Task<> TransactionsState::loadRefundVoid(std::string saleId) {
  const auto alive = life_.watch();
  bool voided = false;
  try {
    voided = (co_await services_.db->sales().voidedRefundOf(saleId)).has_value();
  } catch (const std::exception& e) {
    logLine("Transactions", std::string("the refund of the sale could not be read: ") + e.what());
    co_return;
  }
  // An unchanged answer raises no signal, since the refunded watch can start this read on every
  // report while the sheet is open.
  if (!alive || !details_ || details_->id != saleId || detailsRefundVoid_ == voided) co_return;
  detailsRefundVoid_ = voided;
  emit detailsChanged();
}

QString TransactionsState::detailsTitle() const {
  return details_ ? text("ledgerReceiptNo") + tsd::qs(details_->id) : QString();
}

QString TransactionsState::detailsTime() const {
  return details_ ? tsd::qs(ledgerDateTime(DateTime::fromTimePoint(details_->recordedAt))) : QString();
}

QVariantList TransactionsState::detailsItems() const {
  QVariantList out;
  for (const auto& item : detailsItems_) {
    out.push_back(QVariantMap{{"name", tsd::qs(item.productName)},
                              {"quantityText", QStringLiteral("x%1").arg(item.quantity)},
                              {"totalText", money(item.totalPrice)}});
  }
  return out;
}

QString TransactionsState::detailsItemCount() const {
  std::int64_t count = 0;
  // Adds up quantities, not lines: one line of x2 and one of x3 give 5.
  for (const auto& item : detailsItems_) count += item.quantity;
  return QString::number(count);
}

QString TransactionsState::detailsSubtotal() const { return details_ ? money(details_->subtotal) : QString(); }

QString TransactionsState::detailsDiscount() const {
  return details_ && details_->discountAmount >= 1 ? QStringLiteral("- ") + money(details_->discountAmount) : QString();
}

QString TransactionsState::detailsGrandTotal() const { return details_ ? money(details_->grandTotal) : QString(); }

bool TransactionsState::canInvoice() const {
  const StoreModel* store = currentStore();
  return store && store->hasPermission("can_invoice");
}

QString TransactionsState::refundState() const {
  // No value means that the refund has not been read yet or that the read failed; neither may
  // offer a refund.
  if (!details_ || !detailsRefunded_) return {};
  // The watched set is asked as well, as it can learn of a refund after the sheet's own read. This
  // comes before the permission test, so a user without the right still sees that the sale was
  // refunded.
  if (*detailsRefunded_ || refunded_.contains(details_->id)) return QStringLiteral("refunded");
  const StoreModel* store = currentStore();
  return store && store->hasPermission("can_refund") ? QStringLiteral("available") : QString();
}

QString TransactionsState::refundVoidNote() const {
  return details_ && detailsRefundVoid_ ? text("refundVoided") : QString();
}

QString TransactionsState::refundDialogText() const {
  return details_ ? text("refundText").arg(money(details_->grandTotal)) : QString();
}

// ---- documents -----------------------------------------------------------------------

void TransactionsState::shareReceipt(const QString& saleId) { detach(shareReceiptTask(saleId.toStdString())); }

Task<> TransactionsState::shareReceiptTask(std::string saleId) {
  co_await shareDocument(std::move(saleId), SharedDocument::Receipt);
}

void TransactionsState::shareInvoice(const QString& saleId) { detach(shareInvoiceTask(saleId.toStdString())); }

Task<> TransactionsState::shareInvoiceTask(std::string saleId) {
  co_await shareDocument(std::move(saleId), SharedDocument::Invoice);
}

// One receipt and one invoice at a time, each kind marked by its sale id; a
// request of a kind already in the making is dropped.
Task<> TransactionsState::shareDocument(std::string saleId, SharedDocument kind) {
  const bool invoice = kind == SharedDocument::Invoice;
  // Refers to a member, so after a wait it may be touched only once alive has been checked.
  std::string& marker = invoice ? sharingInvoiceFor_ : sharingReceiptFor_;
  if (invoice && !canInvoice()) co_return;
  if (!marker.empty()) co_return;
  const LocalSale* found = saleById(saleId);
  const auto where = context();
  // All refusals come before the marker is set, so none of them has anything to undo.
  if (!found || !where) co_return;
  const auto alive = life_.watch();
  // A copy, because found points into entries_, which may be replaced while the document is made.
  const LocalSale sale = *found;
  const l10n::SnackText failed = l10n::SnackText::key("ledgerShareFailed");
  // Set before the first wait, so a second tap during the work finds it and is dropped.
  marker = saleId;
  emit changed();
  SaleDocuments documents(services_.documents);
  bool ok = false;
  try {
    // The chosen kind's task is made and awaited in statements of its own:
    // g++ 12 destroyed the task of a conditional expression awaited inside
    // this try block twice, and every share crashed.
    Task<Result<SaleDocument>> making = invoice ? documents.invoice(sale, *where) : documents.receipt(sale, *where);
    const Result<SaleDocument> made = co_await std::move(making);
    if (alive && made) {
      // Set before the preview opens; if presenting throws, the handler below takes it back. A
      // result without a document leaves it false and leads to the same message.
      ok = true;
      Task<> presenting = services_.present(made->bytes, tsd::qs(made->name), tsd::qs(made->subject));
      co_await std::move(presenting);
    }
  } catch (const std::exception& e) {
    logLine("Transactions", std::string(invoice ? "the invoice" : "the receipt") + " was not made: " + e.what());
    ok = false;
  }
  if (!alive) co_return;
  if (!ok) emit message(failed, QStringLiteral("error"));
  // Cleared after success and failure alike, or this kind could not be shared again. As present
  // completes when the preview closes, the sale stays marked until then.
  marker.clear();
  emit changed();
}

void TransactionsState::reprintSwap(const QString& swapId) {
  for (const auto& e : entries_) {
    if (const SwapEntry* w = e.swap(); w && w->swap.id == swapId.toStdString()) {
      // The task takes the swap by value, so a later ledger report cannot pull it away. An id that
      // is not found starts nothing.
      detach(reprintSwapTask(w->swap));
      return;
    }
  }
}

Task<> TransactionsState::reprintSwapTask(SwapRecord swap) {
  const auto alive = life_.watch();
  const l10n::SnackText failed = l10n::SnackText::key("ledgerAttestationFailed");
  bool ok = false;
  const StoreModel* store = currentStore();
  if (services_.reprintAttestation && store) {
    try {
      ok = co_await services_.reprintAttestation(swap, *store);
    } catch (const std::exception& e) {
      logLine("Transactions", std::string("the attestation was not made: ") + e.what());
      ok = false;
    }
  }
  // A missing printer, no current store, a false answer and an exception all end in this one
  // message.
  if (alive && !ok) emit message(failed, QStringLiteral("error"));
}

// ---- refund ----------------------------------------------------------------------------

void TransactionsState::refund(const QString& reason, bool restock) {
  detach(refundTask(reason.toStdString(), restock));
}

Task<> TransactionsState::refundTask(std::optional<std::string> reason, bool restock) {
  // A second request while one is running is dropped here, before anything is changed.
  if (!details_ || refundBusy_ || !services_.db) co_return;
  const StoreModel* store = currentStore();
  // The right is tested again at the moment of the refund, because refundState only decides what
  // the sheet offers.
  if (!store || !store->hasPermission("can_refund")) co_return;
  const auto alive = life_.watch();
  // A copy, since the sheet may close during the wait and the credit note needs the sale after
  // closeDetails has cleared it.
  const LocalSale sale = *details_;
  const l10n::SnackText done = l10n::SnackText::key("refundDone");
  const l10n::SnackText failed = l10n::SnackText::key("refundFailed");
  const l10n::SnackText already = l10n::SnackText::key("refundAlreadyMade");
  refundBusy_ = true;
  emit detailsChanged();
  RefundRequest request{.sale = sale, .storeId = store->id(), .storeName = store->name(), .reason = reason,
                        .restock = restock};
  // refundSale gets the address of this local, which lives in the coroutine's frame and so stays
  // valid across the wait.
  TimePoint refundedAt = clock().now();
  // Stays empty when refundSale throws, which tells a failure apart from both of its outcomes.
  std::optional<RefundOutcome> outcome;
  try {
    outcome = co_await refundSale(*services_.db, services_.units, std::move(request), &refundedAt);
  } catch (const std::exception& e) {
    logLine("Transactions", std::string("the refund was not recorded: ") + e.what());
  }
  if (!alive) co_return;
  refundBusy_ = false;
  // After a failure the sheet stays open and is no longer busy, so the refund can be tried again.
  if (!outcome) {
    emit message(failed, QStringLiteral("error"));
    emit detailsChanged();
    co_return;
  }
  if (*outcome == RefundOutcome::AlreadyRefunded) {
    // Refunded meanwhile, here or on another device (the pull brings it).
    detailsRefunded_ = true;
    emit message(already, QStringLiteral("error"));
    closeDetails();
    // Nothing was written by this request, so no credit note is made for it.
    co_return;
  }
  emit message(done, QStringLiteral("success"));
  closeDetails();
  // Follows the rule of RefundRequest, so the note carries the reason as recorded: "  broken  "
  // becomes "broken", and blanks alone become none.
  std::optional<std::string> storedReason;
  if (reason) {
    std::string trimmed = qiro::text::trimmed(*reason);
    if (!trimmed.empty()) storedReason = std::move(trimmed);
  }
  // Runs as a task of its own, so the refund is finished without waiting for the document or its
  // preview.
  detach(shareCreditNote(sale, storedReason, DateTime::fromTimePoint(refundedAt)));
}

// Errors of the credit note are never shown.
Task<> TransactionsState::shareCreditNote(LocalSale sale, std::optional<std::string> reason, DateTime refundedAt) {
  const auto alive = life_.watch();
  SaleDocuments documents(services_.documents);
  // Taken before the wait, so the note keeps the store, language and currency of this moment;
  // without a current store there is no note.
  const auto where = context();
  if (!where) co_return;
  try {
    const auto made = co_await documents.creditNote(sale, *where, std::move(reason), refundedAt);
    // A note that could not be made, or that is ready only after the state has gone, is dropped
    // without a message; the refund itself is already recorded.
    if (!alive || !made) co_return;
    co_await services_.present(made->bytes, tsd::qs(made->name), tsd::qs(made->subject));
  } catch (const std::exception& e) {
    logLine("Transactions", std::string("the credit note was not made: ") + e.what());
  }
}

}  // namespace qiro::sales
