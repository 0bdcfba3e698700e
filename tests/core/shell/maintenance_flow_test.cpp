#include <gtest/gtest.h>

#include <memory>

#include "core/config/settings.h"
#include "core/maintenance/health_poller.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// Any API call answered 503 MAINTENANCE_MODE raises the flag; the screen's
// poll keeps it on a 503 from /health, lowers it on a 200, and the poll ends
// with the screen.
TEST(MaintenanceFlow, FromAMaintenanceAnswerToTheHealthyEndpoint) {
  test::FakeHttpServer server;
  AppSettings s = AppSettings::buildDefaults();
  s.apiOrigin = server.origin();
  ScopedSettings scopedSettings(s);
  FakeClock fake;
  ScopedClock scopedClock(fake);

  MaintenanceCubit cubit{nullptr};
  SecureStorageService secure(std::make_shared<MemorySecureStore>());
  test::run(secure.write(std::string(SecureStorageService::kAccessToken), "t1"));
  test::run(secure.write(std::string(SecureStorageService::kRefreshToken), "r1"));
  ApiClientHooks hooks;
  hooks.enterMaintenance = [&] { cubit.enterMaintenance(); };
  ApiClient api(secure, server.baseUrl(), hooks);

  // What the root view does: a screen (and its poll) while the flag is up.
  std::unique_ptr<HealthPoller> screen;
  QObject::connect(&cubit, &MaintenanceCubit::activeChanged, [&] {
    if (cubit.isActive()) {
      screen = std::make_unique<HealthPoller>(cubit, HealthPoller::endpointCheck());
    } else {
      screen.reset();
    }
  });

  server.answer("GET", "/api/v1/auth/me", 503, R"({"error":{"code":"MAINTENANCE_MODE","message":"Back soon"}})");
  server.answer("GET", "/api/v1/health", 503, "{}");
  EXPECT_FALSE(test::run(api.http().get("/auth/me")).has_value());
  ASSERT_TRUE(cubit.isActive());
  ASSERT_TRUE(screen);
  ASSERT_TRUE(test::spinUntil([&] { return !screen->isChecking(); }));
  EXPECT_EQ(server.count("GET", "/api/v1/health"), 1u) << "one check at once";
  EXPECT_TRUE(cubit.isActive());

  server.answer("GET", "/api/v1/health", 200, R"({"status":"ok"})");
  fake.advance(Millis(30'000));
  ASSERT_TRUE(test::spinUntil([&] { return !cubit.isActive(); }));
  EXPECT_EQ(server.count("GET", "/api/v1/health"), 2u);
  EXPECT_FALSE(screen);

  fake.advance(Millis(120'000));
  test::drainEvents();
  EXPECT_EQ(server.count("GET", "/api/v1/health"), 2u) << "polling stops with the screen";
}

}  // namespace
}  // namespace qiro
