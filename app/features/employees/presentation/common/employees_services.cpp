/*
 * Gathers what the employees screens depend on from the service registry and answers a few
 * questions over it. The pointers are looked up once, in fromRegistry, while the role and the
 * phone check are functions that look up their service at each call.
 */
#include "features/employees/presentation/common/employees_services.h"

#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/utils/task.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/employees/data/employee_activity_repository.h"
#include "features/employees/data/employee_repository.h"

namespace qiro::employees {

EmployeesServices EmployeesServices::fromRegistry() {
  EmployeesServices s;
  s.repository = locate<EmployeeRepository>();
  s.activity = locate<EmployeeActivityRepository>();
  s.stores = locate<StoreBloc>();
  s.locale = locate<LocaleCubit>();
  s.role = [] {
    const auto* auth = locate<auth::AuthBloc>();
    return auth ? auth->role() : QString();
  };
  // The lambda captures nothing and takes storeId by value, so the coroutine's frame owns all it
  // needs across the await.
  s.sellsPhones = [](std::string storeId) -> Task<bool> {
    AppDatabase* db = locate<AppDatabase>();
    if (!db) co_return false;
    try {
      co_return co_await db->handsets().sellsPhones(std::move(storeId));
    } catch (const std::exception&) {
      co_return false;
    }
  };
  return s;
}

Language EmployeesServices::language() const { return locale ? locale->language() : Language::english; }

std::string EmployeesServices::currentStoreId() const { return stores ? stores->currentStoreId().toStdString() : ""; }

// With no role function, or an empty role, this answers true; just "salesperson" gives false.
bool EmployeesServices::managesMembers() const { return !role || role() != QStringLiteral("salesperson"); }

}  // namespace qiro::employees
