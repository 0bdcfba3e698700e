// The analytics services: the report repository and the device's rows are
// shared; each analytics screen owns the figures it asks for.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "features/reports/data/report_local_source.h"
#include "features/reports/data/report_repository.h"
#include "features/reports/domain/analytics_cubit.h"

namespace qiro {

namespace reports_services_detail {

void registerReportsServices(ServiceLocator& sl) {
  sl.registerLazySingleton<reports::ReportRepository>(
      [](ServiceLocator& sl) { return std::make_unique<reports::ReportRepository>(sl.get<ApiClient>()); });
  sl.registerLazySingleton<reports::ReportLocalSource>(
      [](ServiceLocator& sl) { return std::make_unique<reports::ReportLocalSource>(sl.get<AppDatabase>()); });
  sl.registerFactory<reports::AnalyticsCubit>([](ServiceLocator& sl) {
    return std::make_unique<reports::AnalyticsCubit>(sl.get<reports::ReportRepository>(),
                                                     sl.get<reports::ReportLocalSource>());
  });
}

}  // namespace reports_services_detail

const FeatureServiceRegistration kReportsServices{"reports", &reports_services_detail::registerReportsServices};

}  // namespace qiro
