/*
 * Collects the registered services into one plain struct and answers questions about stores,
 * language and permission from it. The struct holds raw pointers that may be null, so each query
 * tests the pointer it needs and falls back to a default.
 */
#include "features/invoices/presentation/screens/invoice_services.h"

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/services/pdf_print.h"
#include "core/services/store_logo.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/invoices/data/invoice_repository.h"

namespace qiro::invoices {

InvoiceServices InvoiceServices::inForce() {
  InvoiceServices s;
  s.book = serviceInForce<InvoiceRepository>();
  s.stores = serviceInForce<StoreBloc>();
  s.secure = serviceInForce<SecureStorageService>();
  s.locale = serviceInForce<LocaleCubit>();
  if (StoreLogo* logos = serviceInForce<StoreLogo>()) {
    // Without a logo service, logo stays an empty std::function. Calling that throws
    // std::bad_function_call, so it must be tested before use.
    s.logo = [logos](std::optional<std::string> url) { return logos->bytes(std::move(url)); };
  }
  s.present = &shareOrPrintPdf;
  return s;
}

Language InvoiceServices::language() const { return locale ? locale->language() : Language::english; }

std::optional<StoreModel> InvoiceServices::currentStore() const {
  if (!stores) return std::nullopt;
  const auto& current = stores->state().currentStore;
  if (!current || current->id().empty()) return std::nullopt;
  return current;
}

std::optional<StoreModel> InvoiceServices::storeById(const std::string& id) const {
  if (!stores) return std::nullopt;
  for (const auto& store : stores->state().stores) {
    if (store.id() == id) return store;
  }
  // Covers a current store that the list does not contain.
  const auto& current = stores->state().currentStore;
  if (current && current->id() == id) return current;
  return std::nullopt;
}

bool InvoiceServices::mayWorkWithInvoices() const {
  const auto store = currentStore();
  return !store || store->hasPermission("can_invoice");
}

}  // namespace qiro::invoices
