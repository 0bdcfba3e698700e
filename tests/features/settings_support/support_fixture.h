#pragma once
// What the support screen tests run with: an HTTP server on loopback for
// the ticket routes, fake time (the chat's 10 s reads), a recording
// navigator that starts on the settings page, the language state over a
// settings box in a temporary folder, a recording crash reporter, and the
// device's time zone fixed to Douala (UTC+1, no summer time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/di/service_registry.h"
#include "core/error/error_presentation.h"
#include "core/network/fake_http_server.h"  // tests/core/network
#include "core/network/http_client.h"
#include "core/router/app_router.h"
#include "core/router/recording_navigator.h"  // tests/core/router
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/task.h"
#include "features/settings/presentation/support/support_services.h"
#include "support/test_support.h"

namespace qiro::settings::testing {

class SupportCrashReporter final : public CrashReporter {
 public:
  void recordNonFatal(const std::string& error, const std::optional<std::string>&,
                      const std::optional<std::string>&) override {
    errors.push_back(error);
  }
  std::vector<std::string> errors;
};

inline constexpr const char* kTicketsPath = "/api/v1/support/tickets";

class SupportTest : public ::testing::Test {
 protected:
  ~SupportTest() override {
    server.release();
    test::finishRequestsInFlight(http);
  }

  SettingsSources sources() {
    return SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                           .platformLanguage = [] { return std::string("en"); }};
  }
  SupportServices services() { return SupportServices{.http = &http, .locale = &locale}; }
  void french() { ASSERT_TRUE(locale.setLocale("fr")); }

  static std::string messagesPath(const std::string& ticketId) {
    return std::string(kTicketsPath) + "/" + ticketId + "/messages";
  }
  // The JSON of the latest request to this method and path.
  Json lastBody(const std::string& method, const std::string& path) {
    const auto seen = server.requests(method, path);
    return seen.empty() ? Json() : Json::parse(seen.back().body);
  }

  qiro::test::ScopedTimeZone zone{"Africa/Douala"};
  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  // 2026-03-10 10:00 in Douala.
  FakeClock fakeClock{DateTime::utc({.year = 2026, .month = 3, .day = 10, .hour = 9}).toTimePoint()};
  ScopedClock scopedClock{fakeClock};
  qiro::testing::RecordingNavigator nav{"/settings"};
  ScopedService<Navigator> scopedNav{nav};
  SupportCrashReporter crashes;
  ScopedCrashReporter scopedCrashes{crashes};
  test::FakeHttpServer server;
  HttpClient http{HttpClient::Options{.baseUrl = server.baseUrl(), .receiveTimeout = Millis(60'000)}};
  LocaleCubit locale{sources(), false};
};

}  // namespace qiro::settings::testing
