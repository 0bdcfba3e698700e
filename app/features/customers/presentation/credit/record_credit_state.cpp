/*
 * Turns the credit sale form into a credit in the customer book and then switches the screen to
 * its done view. The route may prefill the amount and a sale id; save() starts a detached
 * coroutine that checks the input, reads the store and employee ids and hands everything to the
 * book. On success done_ and the values for the done view are set, and finish() leads home. A
 * failure sends a message and leaves the form open for another try.
 */
#include "features/customers/presentation/credit/record_credit_state.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/router/app_router.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"
#include "features/customers/domain/credit_rules.h"

namespace qiro::customers {

RecordCreditState::RecordCreditState(QObject* parent)
    : RecordCreditState(CustomerScreenServices::fromRegistry(), parent) {}

RecordCreditState::RecordCreditState(CustomerScreenServices services, QObject* parent)
    : CustomerScreenState(std::move(services), parent) {}

// An invalid, null or unconvertible value counts as no amount, which differs from 0: 0 gives the
// initial text "0", no amount gives an empty one.
void RecordCreditState::setAmount(const QVariant& amount) {
  std::optional<qint64> next;
  if (amount.isValid() && !amount.isNull()) {
    bool ok = false;
    const qint64 value = amount.toLongLong(&ok);
    if (ok) next = value;
  }
  // An equal value emits nothing, since amountChanged makes the view take its initial text again.
  if (next == amount_) return;
  amount_ = next;
  emit amountChanged();
  emit changed();
}

void RecordCreditState::save(const QString& name, const QString& phone, const QString& amountText,
                             const QString& description) {
  detach(saveTask(name, phone, amountText, description));
}

Task<> RecordCreditState::saveTask(QString name, QString phone, QString amountText, QString description) {
  // done_ is never set back, so one state object records at most one credit.
  if (saving_ || done_) co_return;
  const std::string trimmedName = name.trimmed().toStdString();
  const std::string trimmedPhone = phone.trimmed().toStdString();
  const std::string trimmedAmount = amountText.trimmed().toStdString();
  if (trimmedName.empty() || trimmedAmount.empty()) co_return;
  const auto parsed = parseWholeAmount(trimmedAmount);
  // Covers both a text that does not parse and a parsed 0; " 2500 " was trimmed above and passes
  // as 2500.
  if (!parsed || *parsed <= 0) co_return;
  // The view hides the form without the right; the state refuses too.
  if (!canRecord()) co_return;

  const auto alive = life_.watch();
  // Set before the first wait, so a second tap during the save ends at the guard.
  saving_ = true;
  emit changed();
  CustomerRepository* book = services_.book;
  // An empty route value becomes nullopt, so the credit is given without a sale instead of with a
  // blank sale id.
  const std::optional<std::string> saleId =
      saleId_.isEmpty() ? std::nullopt : std::optional<std::string>(saleId_.toStdString());
  std::exception_ptr failure;
  try {
    const auto storeId = co_await readSecure("current_store_id");
    if (!storeId || storeId->empty()) throw std::runtime_error("No store ID");
    const auto employeeId = co_await readSecure("employee_id");
    if (!book) throw std::runtime_error("no customer book");
    const CreditGrant grant{.amount = *parsed,
                            .description = description.trimmed().toStdString(),
                            .employeeId = employeeId,
                            .saleId = saleId,
                            .storeId = *storeId};
    const CreditSale sale = co_await book->recordCreditSale(trimmedName, trimmedPhone, grant);
    if (alive) {
      done_ = true;
      // The name and amount come from the book's answer, not from the form, so the done view shows
      // what was recorded, also where the customer found has another name than the one typed.
      doneName_ = QString::fromStdString(sale.customer.name);
      doneAmount_ = sale.credit.originalAmount;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) emit message(errorMessage(failure), QStringLiteral("error"));
  // done_ and saving_ are announced by the same signal, so the view goes straight from saving to
  // done.
  saving_ = false;
  emit changed();
}

// A navigation error is logged and the done view stays, so the button can be pressed again.
void RecordCreditState::finish() {
  try {
    navigator().go(services_.homeRoute());
  } catch (const std::exception& e) {
    logLine("RecordCredit", e.what());
  }
}

}  // namespace qiro::customers
