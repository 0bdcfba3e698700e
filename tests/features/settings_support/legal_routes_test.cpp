// The legal pages and the support screens open from both settings pages,
// the owner's and the salesperson's.
#include <gtest/gtest.h>

#include "features/settings/presentation/common/settings_services.h"
#include "features/settings/presentation/hub/owner_settings_state.h"
#include "features/settings/presentation/salesperson/salesperson_settings_state.h"
#include "support_fixture.h"

namespace qiro::settings::testing {
namespace {

using SettingsLinksTest = SupportTest;

TEST_F(SettingsLinksTest, BothSettingsPagesOpenTheLegalAndSupportPages) {
  // Default services are enough, since the links only navigate and the fixture's navigator records
  // that.
  OwnerSettingsState owner(SettingsServices{}, nullptr);
  SalespersonSettingsState salesperson(SettingsServices{}, nullptr);
  for (SettingsPageState* page : std::vector<SettingsPageState*>{&owner, &salesperson}) {
    // Without this the second page's list would begin with the five locations of the first.
    nav.clearCalls();
    page->openTerms();
    page->openPrivacy();
    page->openFaq();
    page->openContactSupport();
    page->openBugReport();
    std::vector<std::string> pushed;
    // Every recorded call is taken, in order, so a missing, additional or misplaced navigation
    // breaks the comparison.
    for (const auto& call : nav.calls()) pushed.push_back(call.location);
    EXPECT_EQ(pushed, (std::vector<std::string>{"/legal/terms", "/legal/privacy", "/support/faq", "/support/contact",
                                                "/support/bug-report"}));
    while (nav.stack().size() > 1) nav.popWith();
  }
}

}  // namespace
}  // namespace qiro::settings::testing
