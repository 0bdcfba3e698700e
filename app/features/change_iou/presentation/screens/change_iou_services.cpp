/*
 * Collects the services behind the change IOU screens and wraps the small reads those screens
 * share: a right, a stored value, a money text and an issue time. The helpers take the service
 * they need as an argument, so they work the same with services passed in by hand as with those
 * from the registry.
 */
#include "features/change_iou/presentation/screens/change_iou_services.h"

#include <QDateTime>
#include <QLocale>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/router/redirects.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/task.h"
#include "features/change_iou/data/change_iou_repository.h"

namespace qiro::change_iou {

ChangeIouServices ChangeIouServices::fromRegistry() {
  ChangeIouServices s;
  s.book = serviceInForce<ChangeIouRepository>();
  s.secure = serviceInForce<SecureStorageService>();
  s.stores = serviceInForce<StoreBloc>();
  // Functions rather than values, so the language and the home route are asked for at the time of
  // use.
  s.language = [] { return deviceLanguage(); };
  s.homeRoute = [] { return router::homeRouteForCurrentUser(); };
  return s;
}

bool iouRightGranted(const StoreBloc* stores, std::string_view key) {
  if (!stores) return true;
  const auto& current = stores->state().currentStore;
  return !current || current->hasPermission(key);
}

Task<std::optional<std::string>> readSecure(SecureStorageService* secure, std::string_view key) {
  if (!secure) co_return std::nullopt;
  auto value = co_await secure->read(std::string(key));
  if (!value || value->empty()) co_return std::nullopt;
  co_return value;
}

QString iouMoney(const StoreBloc* stores, std::int64_t amount) {
  return QString::fromStdString(currencyOf(stores).format(amount));
}

QString iouIssuedTime(std::int64_t epochMillis, Language language) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMillis).toLocalTime();
  const QLocale locale(language == Language::french ? QLocale::French : QLocale::English);
  // The bullet is no format letter and is copied as it stands; day 5 prints as 05, and HH runs to
  // 23 in both languages.
  return locale.toString(local, QStringLiteral("dd MMM yyyy \u2022 HH:mm"));
}

}  // namespace qiro::change_iou
