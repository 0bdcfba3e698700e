// The salesperson's settings page: its profile card and the way out after
// signing out.
#include <gtest/gtest.h>

#include "features/settings/presentation/salesperson/salesperson_settings_state.h"
#include "settings_fixture.h"

namespace qiro::settings::testing {
namespace {

using SalespersonSettingsTest = SettingsTest;

TEST_F(SalespersonSettingsTest, ProfileCardFallbacks) {
  SalespersonSettingsState page(services(), nullptr);
  // Nobody is signed in and no store is loaded yet, so all four values are fallbacks.
  EXPECT_EQ(page.profileName(), "Salesperson");
  EXPECT_EQ(page.profileInitials(), "S");
  EXPECT_EQ(page.profilePhone(), "No phone");
  EXPECT_EQ(page.storeLine(), "No store");

  // The page already exists at this point, so its getters have to follow the later sign-in and
  // store load. A phone that is present but empty is shown empty, whereas the missing name still
  // falls back.
  signIn(Json{{"id", "u1"}, {"role", "salesperson"}, {"phone", ""}});
  loadStores({{"S", "XAF"}});
  EXPECT_EQ(page.profilePhone(), "");
  EXPECT_EQ(page.storeLine(), "Store S");
  EXPECT_EQ(page.profileName(), "Salesperson");
}

TEST_F(SalespersonSettingsTest, SigningOutReplacesTheStackWithWelcome) {
  signIn(Json{{"id", "u1"}, {"role", "salesperson"}, {"fullName", "Paul"}});
  SalespersonSettingsState page(services(), nullptr);
  page.openChangePin();
  EXPECT_EQ(nav.lastLocation(), "/salesperson/settings/change-pin");

  page.confirmLogOut();
  // Logging out finishes after confirmLogOut returns, hence the wait. The stack must hold /welcome
  // alone, so there is no settings page to go back to.
  ASSERT_TRUE(test::spinUntil([&] { return nav.stack() == std::vector<std::string>{"/welcome"}; }));
}

TEST_F(SalespersonSettingsTest, ThemeAndLanguageChoices) {
  SalespersonSettingsState page(services(), nullptr);
  page.setTheme("dark");
  EXPECT_EQ(page.themeMode(), "dark");
  page.setLanguage("fr");
  EXPECT_EQ(page.languageCode(), "fr");
  // The fixture starts with zero pending and failed changes, which gives the all-synced title,
  // here in French.
  EXPECT_EQ(page.syncTitle(), "Tout est synchronisé");
}

}  // namespace
}  // namespace qiro::settings::testing
