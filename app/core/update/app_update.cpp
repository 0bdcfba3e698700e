/*
 * Asks the backend for version information and holds the answer for QML. A call to checkNow()
 * starts the cubit's coroutine, which awaits the service's check() and emits infoChanged() only
 * for an answer that differs from the stored one. The service sends its request only with a build
 * number of at least 1, and failures end up in the log.
 */
#include "core/update/app_update.h"

#include <QJSEngine>

#include <charconv>
#include <exception>

#include "core/config/settings.h"
#include "core/di/service_locator.h"
#include "core/utils/log.h"

namespace qiro {

std::string_view applicationBuildNumber() { return QIRO_BUILD_NUMBER; }

// " 42\n" gives 42, and "-3" gives -3, which check() turns away just as it does 0.
int parseBuildNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit without an error, so the end test is what rejects
  // "42a". An overflowing number sets the error.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

AppUpdateService::AppUpdateService(std::string buildNumber, std::string baseUrl)
    : buildNumber_(parseBuildNumber(buildNumber)) {
  options_.baseUrl = baseUrl.empty() ? settings().apiBaseUrl() : std::move(baseUrl);
  options_.connectTimeout = kTimeout;
  options_.receiveTimeout = kTimeout;
}

Task<AppUpdateInfo> AppUpdateService::check() {
  if (buildNumber_ < 1) co_return kNoUpdate;
  if (!client_) client_ = std::make_shared<HttpClient>(options_);
  // Kept by this coroutine until the answer is in.
  const auto client = client_;
  try {
    const HttpResult result = co_await client->get("/app/version");
    if (!result) {
      logLine("AppUpdate", std::string("check skipped: ") + result.error().what());
    }
  } catch (const std::exception& e) {
    logLine("AppUpdate", std::string("check skipped: ") + e.what());
  }
  // Whatever the body says, this build reports no update.
  co_return kNoUpdate;
}

AppUpdateCubit::AppUpdateCubit(AppUpdateService* service, QObject* parent) : QObject(parent), service_(service) {}

Task<> AppUpdateCubit::check() {
  if (!service_) co_return;
  // The copied pointer keeps the flag readable after the cubit is destroyed during the wait. Test
  // it before touching any member.
  const auto alive = alive_;
  AppUpdateInfo answer = co_await service_->check();
  if (!*alive || answer == info_) co_return;
  info_ = std::move(answer);
  emit infoChanged();
}

void AppUpdateCubit::checkNow() { detach(check()); }

AppUpdateCubit* AppUpdateCubit::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<AppUpdateCubit>()) {
    // Without this the QML engine could take ownership of the located object and delete it.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new AppUpdateCubit(nullptr);
}

}  // namespace qiro
