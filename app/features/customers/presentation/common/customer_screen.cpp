/*
 * Gives the customer screens' states their services and the helpers that depend on store and
 * language. fromRegistry() collects the services, and the constructor fills in the language,
 * preview and home route when they are unset. Each store change runs the virtual storeChanged()
 * and then emits changed. Texts, permissions and money formats are looked up at each call, so a
 * view that reads them again after changed gets the new store's.
 */
#include "features/customers/presentation/common/customer_screen.h"

#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/router/redirects.h"
#include "core/services/pdf_print.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/currency.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"
#include "features/customers/domain/ledger_errors.h"
#include "features/customers/presentation/common/customers_texts.h"

namespace qiro::customers {

namespace customer_screen_detail {

// A free coroutine with by-value parameters, so the pointer and key live in its own frame; a
// coroutine lambda would read its captures from a closure that may be gone after a suspension.
Task<std::optional<std::string>> readFromSecureStore(SecureStorageService* storage, std::string key) {
  if (!storage) co_return std::nullopt;
  co_return co_await storage->read(std::move(key));
}

}  // namespace customer_screen_detail

CustomerScreenServices CustomerScreenServices::fromRegistry() {
  CustomerScreenServices s;
  s.book = locate<CustomerRepository>();
  s.stores = locate<StoreBloc>();
  SecureStorageService* storage = locate<SecureStorageService>();
  s.readSecure = [storage](std::string key) {
    return customer_screen_detail::readFromSecureStore(storage, std::move(key));
  };
  // Copied when registered; otherwise the default-made documents stay.
  if (const auto* documents = locate<sales::SaleDocumentServices>()) s.documents = *documents;
  s.homeRoute = [] { return router::homeRouteForCurrentUser(); };
  return s;
}

CustomerScreenState::CustomerScreenState(CustomerScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  if (!services_.present) services_.present = &shareOrPrintPdf;
  if (!services_.homeRoute) services_.homeRoute = [] { return std::string("/dashboard"); };
  if (services_.stores) {
    storeConnection_ = connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      // Runs before changed is emitted, so that views re-read data the derived state has already
      // updated.
      storeChanged();
      emit changed();
    });
  }
}

// QObject would drop the connection itself, but only after this class's members are destroyed;
// here it ends while they still exist.
CustomerScreenState::~CustomerScreenState() { disconnect(storeConnection_); }

// The view's choice wins over the service's. value_or evaluates its argument either way, so
// services_.language must be callable even once a language is set.
Language CustomerScreenState::language() const { return language_.value_or(services_.language()); }

void CustomerScreenState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // An unset language_ equals neither language, so the view's first choice always emits changed,
  // even if it matches the device's.
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

QString CustomerScreenState::text(std::string_view key) const {
  return l10n::featureText(kCustomersTexts, key, language());
}

const StoreModel* CustomerScreenState::currentStore() const {
  if (!services_.stores) return nullptr;
  const auto& current = services_.stores->state().currentStore;
  // Points into the bloc's state; use it at once and don't keep it across a state change.
  return current ? &*current : nullptr;
}

std::string CustomerScreenState::currentStoreId() const {
  const StoreModel* store = currentStore();
  return store ? store->id() : std::string();
}

bool CustomerScreenState::permitted(std::string_view key) const {
  const StoreModel* store = currentStore();
  return !store || store->hasPermission(key);
}

QString CustomerScreenState::money(std::int64_t amount) const {
  return QString::fromStdString(currencyOf(services_.stores).format(amount));
}

QString CustomerScreenState::money(const money::Total& total) const {
  return QString::fromStdString(currencyOf(services_.stores).format(total));
}

QString CustomerScreenState::currencySymbol() const {
  return QString::fromStdString(std::string(currencyOf(services_.stores).symbol));
}

l10n::SnackText CustomerScreenState::errorMessage(const std::exception_ptr& error) {
  try {
    // Rethrowing is how the type is got back out of the pointer, which must not be null. Whatever
    // isn't a PhoneTaken falls through to the general text, given for each language because a
    // static method has no view language to pick.
    std::rethrow_exception(error);
  } catch (const PhoneTaken&) {
    return l10n::SnackText::key("custPhoneTaken");
  } catch (...) {
  }
  return l10n::SnackText::inEach([&](Language l) { return friendlyError(error, l); });
}

QString CustomerScreenState::errorText(const std::exception_ptr& error) const { return errorMessage(error).in(language()); }

Task<std::optional<std::string>> CustomerScreenState::readSecure(std::string key) {
  // The constructor sets no default for this one, so a state made without a secure store reads
  // every key as absent.
  if (!services_.readSecure) co_return std::nullopt;
  co_return co_await services_.readSecure(std::move(key));
}

}  // namespace qiro::customers
