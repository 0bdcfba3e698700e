/*
 * Checks how foreground messages fan out, how the notification services behave on desktop, and how
 * plugin registration copes with a failure. The services are process-wide singletons, so state set
 * in one test stays for the next, while plugin registration works on a local list of slots.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/notifications/notification_service.h"
#include "support/test_support.h"

namespace qiro {
namespace {

TEST(NotificationService, ForegroundMessagesReachEveryListener) {
  auto& service = NotificationService::instance();
  std::vector<std::string> seen;
  // Declared after seen, so they are destroyed first and take their connections with them; the
  // singleton outlives the test and must not keep lambdas that refer to seen.
  QObject first;
  QObject second;
  QObject::connect(&service, &NotificationService::foregroundMessage, &first,
                   [&](const Json& data) { seen.push_back("first " + data.value("type", "")); });
  QObject::connect(&service, &NotificationService::foregroundMessage, &second,
                   [&](const Json& data) { seen.push_back("second " + data.value("type", "")); });
  service.addForegroundMessage(Json::parse(R"({"type":"sale_alert"})"));
  EXPECT_EQ(seen, (std::vector<std::string>{"first sale_alert", "second sale_alert"}));
}

TEST(NotificationService, DesktopServicesAreHarmless) {
  auto& service = NotificationService::instance();
  EXPECT_FALSE(service.isInitialised());
  service.refreshRegistrationOnResume();
  service.registerDevice();
  EXPECT_FALSE(service.isInitialised());

  auto& local = LocalNotificationService::instance();
  local.initialize();
  local.initialize();
  EXPECT_TRUE(local.isInitialised());

  EXPECT_THROW(backgroundMessageHandler(Json::object()), std::runtime_error);
}

TEST(PluginRegistration, AFailingPluginLeavesTheOthersRegistered) {
  auto plugins = desktopPluginSlots();
  ASSERT_EQ(plugins.size(), 9u);
  // The fourth slot is the one named "image picking"; making it throw leaves 9 - 1 = 8 names, with
  // the later slots still reached up to the last.
  plugins[3].registerPlugin = [] { throw std::runtime_error("no camera"); };
  test::LogCapture log;
  const auto installed = registerPlugins(plugins);
  EXPECT_EQ(installed.size(), 8u);
  EXPECT_EQ(std::find(installed.begin(), installed.end(), "image picking"), installed.end());
  EXPECT_EQ(installed.back(), "URL launching");
  EXPECT_TRUE(log.contains("image picking"));
  EXPECT_TRUE(log.contains("no camera"));
}

}  // namespace
}  // namespace qiro
