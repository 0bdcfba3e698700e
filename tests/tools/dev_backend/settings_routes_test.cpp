// The owner's notification preferences: all true at first, per user,
// changed by PATCH with the five boolean keys only, and lasting.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SettingsRoutesTest = BackendTest;

// Whole answers are compared with this object, so a missing or an additional key fails a test just
// as a wrong value does.
const Json kAllTrue{{"lowStockAlerts", true},
                    {"expiryAlerts", true},
                    {"saleAlerts", true},
                    {"creditAlerts", true},
                    {"iouAlerts", true}};

TEST_F(SettingsRoutesTest, PreferencesStartTrueAndPatchAnswersTheWholeObject) {
  const Session owner = signInOwner();
  const Answer first = as(owner, "GET", "/notification-preferences");
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.data(), kAllTrue);

  // Only one key is sent, yet the answer must hold all five, with the other four unchanged.
  const Answer changed = as(owner, "PATCH", "/notification-preferences", {{"saleAlerts", false}});
  ASSERT_EQ(changed.status, 200) << changed.body.dump();
  Json expected = kAllTrue;
  expected["saleAlerts"] = false;
  EXPECT_EQ(changed.data(), expected);
  // Reading again shows that the change was kept and not merely echoed by the PATCH.
  EXPECT_EQ(as(owner, "GET", "/notification-preferences").data(), expected);

  // Another user keeps their own.
  const Session salesperson = signInSalesperson();
  EXPECT_EQ(as(salesperson, "GET", "/notification-preferences").data(), kAllTrue);
}

TEST_F(SettingsRoutesTest, AnotherKeyOrTypeIsRefusedAndChangesNothing) {
  const Session owner = signInOwner();
  // A string in place of a boolean, a valid key beside an unknown one, and a number in place of a
  // boolean. The second body matters most: its valid half must not be applied when the other half
  // is refused.
  const std::vector<Json> bodies{
      Json{{"saleAlerts", "false"}},
      Json{{"saleAlerts", false}, {"pushAlerts", true}},
      Json{{"iouAlerts", 0}},
  };
  for (const Json& body : bodies) {
    const Answer refused = as(owner, "PATCH", "/notification-preferences", body);
    EXPECT_EQ(refused.status, 400) << body.dump();
    EXPECT_EQ(refused.code(), "VALIDATION_ERROR") << body.dump();
  }
  // If the second body had been applied in part, saleAlerts would be false here.
  EXPECT_EQ(as(owner, "GET", "/notification-preferences").data(), kAllTrue);
  // No session is passed with this call, hence 401.
  EXPECT_EQ(api->call("GET", "/notification-preferences").status, 401);
}

TEST_F(SettingsRoutesTest, PreferencesOutliveARestart) {
  // Both backends are started on this directory, so the second can know of the change only from
  // what the first stored there. It is declared in the test so that it lasts across the restart.
  QTemporaryDir dir;
  start(Options{.dataDir = dir.path().toStdString()});
  const Session owner = signInOwner();
  ASSERT_EQ(as(owner, "PATCH", "/notification-preferences", {{"iouAlerts", false}}).status, 200);
  start(Options{.dataDir = dir.path().toStdString()});
  // The session from before the restart is used without signing in again, so the second backend
  // has to accept it too.
  EXPECT_EQ(as(owner, "GET", "/notification-preferences").data()["iouAlerts"], false);
}

}  // namespace
}  // namespace qiro::devbackend::testing
