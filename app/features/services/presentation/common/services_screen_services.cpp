/*
 * Gathers the shared services that the service and job screens depend on and answers common
 * questions about the current store. inForce() looks each one up once, and the helpers then read
 * the store and locale live at each call, so their answers follow a store or language switch. Each
 * helper has a fallback for a missing store or locale, which lets a screen run with null pointers.
 */
#include "features/services/presentation/common/services_screen_services.h"

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/l10n/feature_texts.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/task.h"
#include "features/employees/data/employee_repository.h"
#include "features/services/data/job_repository.h"
#include "features/services/data/service_repository.h"
#include "features/services/presentation/common/services_texts.h"

namespace qiro::services {

Task<std::optional<std::vector<WorkerMember>>> workerMembersOf(employees::EmployeeRepository& directory,
                                                                std::string storeId) {
  const Either<std::vector<EmployeeModel>> listed = co_await directory.getEmployees(std::move(storeId));
  // A failed listing gives no value, which callers can tell apart from a store that has no
  // members.
  if (!listed) co_return std::nullopt;
  std::vector<WorkerMember> members;
  members.reserve(listed->size());
  // A missing full name becomes an empty string while the email stays optional, leaving the choice
  // of a display name to the caller.
  for (const EmployeeModel& e : *listed) members.push_back(WorkerMember{e.id, e.fullName.value_or(""), e.email});
  co_return members;
}

ServicesScreenServices ServicesScreenServices::inForce() {
  ServicesScreenServices s;
  s.stores = serviceInForce<StoreBloc>();
  s.locale = serviceInForce<LocaleCubit>();
  s.catalogue = serviceInForce<ServiceRepository>();
  s.jobs = serviceInForce<JobRepository>();
  s.secure = serviceInForce<SecureStorageService>();
  s.navigator = ServiceRegistry::current().find<Navigator>();
  if (employees::EmployeeRepository* directory = serviceInForce<employees::EmployeeRepository>()) {
    // Only a raw pointer is captured, so the repository has to outlive every call made through
    // this function. Without a directory, members stays an empty function and must be tested
    // before it is called.
    s.members = [directory](std::string storeId) { return workerMembersOf(*directory, std::move(storeId)); };
  }
  return s;
}

std::string ServicesScreenServices::currentStoreId() const {
  if (!stores) return {};
  const StoreState& state = stores->state();
  // The initial state counts as having no store, even before currentStore is looked at.
  if (state.kind == StoreStateKind::initial || !state.currentStore) return {};
  return state.currentStore->id();
}

bool ServicesScreenServices::managesCatalogue() const {
  // No store block or no current store leaves this null, and the answer is then false.
  const StoreModel* current = stores && stores->state().currentStore ? &*stores->state().currentStore : nullptr;
  return current && current->hasPermission(permission::kManageInventory);
}

const QiroCurrency& ServicesScreenServices::currency() const {
  if (stores && stores->state().currentStore) return currencyForCode(stores->state().currentStore->currency());
  return defaultCurrency;
}

Language ServicesScreenServices::language() const { return locale ? locale->language() : Language::english; }

QString ServicesScreenServices::text(std::string_view key) const {
  return l10n::featureText(kServicesTexts, key, language());
}

QString ServicesScreenServices::money(std::int64_t amount) const {
  return QString::fromStdString(currency().format(amount));
}

QString ServicesScreenServices::money(const money::Total& total) const {
  return QString::fromStdString(currency().format(total));
}

}  // namespace qiro::services
