/*
 * Runs a health check periodically and ends maintenance once one succeeds. start() sets the timer
 * and checks at once; later ticks enter through checkNow(), which does nothing while a check is
 * running. A check is a coroutine that may still be suspended when the poller is destroyed, so
 * both share a flag telling whether the poller exists.
 */
#include "core/maintenance/health_poller.h"

#include <exception>

#include "core/config/settings.h"
#include "core/di/service_locator.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/http_client.h"

namespace qiro {

// Leaves polling stopped until start() is called; the other constructor starts it itself.
HealthPoller::HealthPoller(QObject* parent)
    : QObject(parent), cubit_(locate<MaintenanceCubit>()), healthCheck_(endpointCheck()) {}

HealthPoller::HealthPoller(MaintenanceCubit& cubit, HealthCheck check, QObject* parent)
    : QObject(parent), cubit_(&cubit), healthCheck_(std::move(check)) {
  start();
}

HealthPoller::~HealthPoller() { *alive_ = false; }

void HealthPoller::start() {
  if (timer_.isSet()) return;
  timer_ = clock().periodic(kPollInterval, [this] { checkNow(); });
  checkNow();
}

void HealthPoller::checkNow() {
  if (checking_) return;
  detach(check());
}

void HealthPoller::setChecking(bool checking) {
  if (checking_ == checking) return;
  checking_ = checking;
  emit checkingChanged();
}

Task<> HealthPoller::check() {
  // A copy held by the coroutine, readable even after the poller's own member is gone.
  const auto alive = alive_;
  setChecking(true);
  bool healthy = false;
  try {
    healthy = healthCheck_ && co_await healthCheck_();
  } catch (const std::exception&) {
    // Silent: the next tick tries again.
  }
  if (!*alive) co_return;
  if (healthy && cubit_) cubit_->exitMaintenance();
  // Read again in case leaving maintenance destroyed the poller.
  if (!*alive) co_return;
  setChecking(false);
}

HealthPoller::HealthCheck HealthPoller::endpointCheck() {
  return []() -> Task<bool> {
    HttpClient::Options options;
    options.baseUrl = settings().apiBaseUrl();
    options.connectTimeout = kTimeout;
    options.receiveTimeout = kTimeout;
    // Kept by this coroutine until its answer is in.
    auto client = std::make_shared<HttpClient>(std::move(options));
    const HttpResult result = co_await client->get("/health");
    co_return result.has_value() && result->statusCode == 200;
  };
}

}  // namespace qiro
