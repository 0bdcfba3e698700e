/*
 * Loads one credit with its customer, records payments against it and makes a receipt for the last
 * payment recorded. Setting the transaction id starts the load; a payment stores its result in
 * last_ and then loads again, so that the balance comes from the book. Sharing works from last_,
 * so it does nothing until a payment has been recorded here. The work runs in detached coroutines,
 * which check after their waits that the object still exists before they touch its members.
 */
#include "features/customers/presentation/credit/credit_payment_state.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/customers/data/credit_receipt.h"
#include "features/customers/domain/credit_rules.h"

namespace qiro::customers {

// Takes the services from the registry; the other constructor accepts them from its caller.
CreditPaymentState::CreditPaymentState(QObject* parent)
    : CreditPaymentState(CustomerScreenServices::fromRegistry(), parent) {}

CreditPaymentState::CreditPaymentState(CustomerScreenServices services, QObject* parent)
    : CustomerScreenState(std::move(services), parent) {}

// Setting the id it already has returns early, so a repeated binding does not read the credit
// again.
void CreditPaymentState::setTransactionId(const QString& id) {
  const std::string next = id.toStdString();
  if (next == transactionId_) return;
  transactionId_ = next;
  emit changed();
  detach(load());
}

QString CreditPaymentState::customerName() const {
  return name_ ? QString::fromStdString(*name_) : text("custUnknown");
}

// Reads the credit first, because its customerId is what leads to the customer. A failed read is
// only logged and leaves the fields as they were.
Task<> CreditPaymentState::load() {
  const auto alive = life_.watch();
  CustomerRepository* book = services_.book;
  if (!book) co_return;
  // The id is copied to recognise an outdated answer: if A is being read when the id becomes B,
  // A's answer finds id != transactionId_ and is dropped.
  const std::string id = transactionId_;
  try {
    const auto credit = co_await book->credit(id);
    // alive has to be tested first, since transactionId_ is itself a member of the object that may
    // be gone.
    if (!alive || id != transactionId_) co_return;
    if (!credit) {
      missing_ = true;
      emit changed();
      co_return;
    }
    const auto customer = co_await book->customer(credit->customerId);
    if (!alive || id != transactionId_) co_return;
    // The fields are set together after both reads, so the view never gets a new credit beside the
    // previous customer's name.
    credit_ = credit;
    // A credit whose customer is not found still loads; customerName() then falls back to the
    // "Unknown" text and the phone is empty.
    name_ = customer ? std::optional<std::string>(customer->name) : std::nullopt;
    phone_ = customer ? std::optional<std::string>(customer->phone) : std::nullopt;
    missing_ = false;
    emit changed();
  } catch (const std::exception& e) {
    logLine("CreditPayment", std::string("the credit was not read: ") + e.what());
  }
}

void CreditPaymentState::payFull(const QString& notes) { detach(payTask(true, QString(), notes)); }

void CreditPaymentState::payPartial(const QString& amountText, const QString& notes) {
  detach(payTask(false, amountText, notes));
}

// The texts are taken by value because the coroutine outlives the call that started it.
Task<> CreditPaymentState::payTask(bool full, QString amountText, QString notes) {
  if (!credit_ || settled() || saving_) co_return;
  // The buttons are inert without the right; the state refuses too.
  if (!canCollect()) co_return;
  // A full payment ignores the typed text. A partial text that cannot be parsed becomes 0 and
  // fails the range check below. With 5000 remaining, 5000 is accepted, while 0 and 6000 give the
  // invalid amount message.
  const std::int64_t amount =
      full ? credit_->remainingBalance : parseWholeAmount(amountText.trimmed().toStdString()).value_or(0);
  if (amount < 1 || amount > credit_->remainingBalance) {
    emit message(l10n::SnackText::key("custInvalidAmount"), QStringLiteral("error"));
    co_return;
  }
  const auto alive = life_.watch();
  // Set before the first wait, so that a second tap meets the guard above and does not record
  // another payment.
  saving_ = true;
  emit changed();
  CustomerRepository* book = services_.book;
  // Built before the first wait: the payment keeps the method and credit as they were at the tap,
  // even if the view changes them meanwhile.
  const PaymentEntry entry{.amountPaid = amount,
                           .creditTransactionId = credit_->id,
                           .notes = notes.trimmed().toStdString(),
                           .paymentMethod = method_.toStdString()};
  // The error is kept until after the try block, so that success and failure share one path that
  // checks alive and resets saving_.
  std::exception_ptr failure;
  bool recorded = false;
  try {
    // The store id is only a precondition here; it is not copied into the entry.
    const auto storeId = co_await readSecure("current_store_id");
    if (!storeId || storeId->empty()) throw std::runtime_error("No store ID");
    PaymentEntry withCollector = entry;
    withCollector.collectedByEmployeeId = co_await readSecure("employee_id");
    if (!book) throw std::runtime_error("no customer book");
    RecordedPayment payment = co_await book->recordCreditPayment(std::move(withCollector));
    if (alive) {
      last_ = std::move(payment);
      ++paymentCount_;
      recorded = true;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) emit message(errorMessage(failure), QStringLiteral("error"));
  saving_ = false;
  emit changed();
  // The signal follows the reset of saving_, and bumps the count the view watches. credit_ is a
  // copy read earlier, so the load is what brings in the new balance.
  if (recorded) emit paymentRecorded();
  if (recorded) co_await load();
}

void CreditPaymentState::shareReceipt() {
  if (sharing_) return;
  detach(shareTask());
}

Task<> CreditPaymentState::shareTask() {
  if (!last_ || !credit_ || sharing_) co_return;
  const StoreModel* store = currentStore();
  if (!store) co_return;
  const auto alive = life_.watch();
  sharing_ = true;
  emit changed();
  const PaymentReceiptContext context{.store = *store,
                                      .languageCode = french() ? "fr" : "en",
                                      .currencySymbol = currencySymbol().toStdString(),
                                      .customerName = customerName().toStdString()};
  // A copy, because a further payment may replace last_ while the receipt is being made.
  const RecordedPayment payment = *last_;
  const sales::SaleDocumentServices documents = services_.documents;
  bool ok = false;
  try {
    const sales::SaleDocument made = co_await paymentReceipt(documents, payment, context);
    if (alive) {
      // Set before presenting, so the failure message concerns making the receipt only; an error
      // while presenting it is just logged.
      ok = true;
      co_await services_.present(made.bytes, QString::fromStdString(made.name), QString::fromStdString(made.subject));
    }
  } catch (const std::exception& e) {
    logLine("CreditPayment", std::string("the receipt was not made: ") + e.what());
  }
  if (!alive) co_return;
  if (!ok) emit message(l10n::SnackText::key("custReceiptFailed"), QStringLiteral("error"));
  sharing_ = false;
  emit changed();
}

}  // namespace qiro::customers
