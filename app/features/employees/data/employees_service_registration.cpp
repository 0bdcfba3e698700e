// The employees feature's services: the members on the backend with their
// local roster, and one member's activity.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "features/employees/data/employee_activity_repository.h"
#include "features/employees/data/employee_repository.h"

namespace qiro::employees {

namespace employees_services_detail {

void registerEmployeesServices(ServiceLocator& sl) {
  sl.registerLazySingleton<EmployeeRepository>([](ServiceLocator& sl) {
    return std::make_unique<EmployeeRepository>(sl.get<ApiClient>(), &sl.get<AppDatabase>());
  });
  sl.registerLazySingleton<EmployeeActivityRepository>(
      [](ServiceLocator& sl) { return std::make_unique<EmployeeActivityRepository>(sl.get<ApiClient>()); });
}

}  // namespace employees_services_detail

const FeatureServiceRegistration kEmployeesServices{"employees", &employees_services_detail::registerEmployeesServices};

}  // namespace qiro::employees
