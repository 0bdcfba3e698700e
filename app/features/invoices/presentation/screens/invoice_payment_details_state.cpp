/*
 * Runs the form behind a store's payment details: one coroutine fills a key-to-text map from the
 * invoice book, setValue() edits that map, and another coroutine writes it back. Both are started
 * detached, so they can outlive the object; a shared flag, copied before the first suspension,
 * tells them whether its members may still be touched. Saving depends on a completed load, which
 * records the store id the write goes to.
 */
#include "features/invoices/presentation/screens/invoice_payment_details_state.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/error/error_presentation.h"
#include "features/invoices/data/invoice_repository.h"
#include "features/invoices/domain/invoice.h"
#include "features/invoices/presentation/screens/invoice_views.h"

namespace qiro::invoices {

InvoicePaymentDetailsState::InvoicePaymentDetailsState(QObject* parent)
    : InvoicePaymentDetailsState(InvoiceServices::inForce(), parent) {}

InvoicePaymentDetailsState::InvoicePaymentDetailsState(InvoiceServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Every key gets an empty entry before loading starts, because setValue() ignores keys that are
  // not in the map.
  for (const auto key : kPaymentDetailKeys) values_.insert(QString::fromUtf8(key.data(), key.size()), QString());
  detach(load());
}

InvoicePaymentDetailsState::~InvoicePaymentDetailsState() { *alive_ = false; }

void InvoicePaymentDetailsState::setValue(const QString& key, const QString& value) {
  if (!values_.contains(key) || values_.value(key).toString() == value) return;
  values_.insert(key, value);
  emit valuesChanged();
}

void InvoicePaymentDetailsState::save() { detach(runSave()); }

Task<> InvoicePaymentDetailsState::load() {
  const auto alive = alive_;
  const auto store = services_.currentStore();
  if (!store || !services_.book) {
    loading_ = false;
    emit changed();
    co_return;
  }
  const std::string storeId = store->id();
  try {
    const Json details = co_await services_.book->paymentDetails(storeId);
    if (!*alive) co_return;
    for (const auto key : kPaymentDetailKeys) {
      values_.insert(QString::fromUtf8(key.data(), key.size()), QString::fromStdString(detailText(details, key)));
    }
    // Set only after a successful read, so when the first load fails canSave() still refuses once
    // loading_ is false.
    loadedStore_ = storeId;
    emit valuesChanged();
  } catch (...) {
    if (!*alive) co_return;
    emit snack(l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); }),
               kSnackError);
  }
  loading_ = false;
  emit changed();
}

Task<> InvoicePaymentDetailsState::runSave() {
  // canSave() also refuses a second save while one is running, and it guarantees that loadedStore_
  // holds a value for the dereference below.
  if (!canSave() || !services_.book) co_return;
  const auto alive = alive_;
  saving_ = true;
  emit changed();
  // The texts are copied out before the await, so edits made during the write are not part of it.
  std::vector<std::pair<std::string, std::string>> typed;
  for (const auto key : kPaymentDetailKeys) {
    typed.emplace_back(std::string(key), values_.value(QString::fromUtf8(key.data(), key.size())).toString().toStdString());
  }
  const Json details = cleanedDetails(typed);
  try {
    co_await services_.book->savePaymentDetails(*loadedStore_, details);
  } catch (...) {
    if (!*alive) co_return;
    // The form stays open with its values, and clearing the flag lets the save be tried again.
    saving_ = false;
    emit changed();
    emit snack(l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); }),
               kSnackError);
    co_return;
  }
  if (!*alive) co_return;
  saving_ = false;
  emit changed();
  emit snack(l10n::SnackText::key("invcDetailsSaved"),
             kSnackSuccess);
  emit closeRequested();
}

}  // namespace qiro::invoices
