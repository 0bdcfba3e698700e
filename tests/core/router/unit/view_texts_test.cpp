// The texts views read by key: the shell's own table and every table the
// router and the authentication feature register.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "core/l10n/feature_texts.h"
#include "core/l10n/l10n_texts.h"
#include "core/router/router_texts.h"
#include "features/auth/presentation/auth_texts.h"

namespace qiro::l10n {
namespace {

// Views read every table through one map by key, so a key used twice would
// hide a text; the shell's own keys count too.
TEST(ViewTexts, FeatureKeysAreUniqueAcrossTablesAndFilledInBothLanguages) {
  // The registrations this program links (a static library keeps only what
  // is referenced).
  for (const FeatureTextRegistration* linked : {&router::kRouterTextRegistration, &auth::kAuthTextRegistration,
                                                 &auth::kSignInTextRegistration, &auth::kSignUpTextRegistration}) {
    ASSERT_NE(linked, nullptr);
  }
  ASSERT_GE(featureTextTables().size(), 4u);
  std::set<std::string_view> seen;
  for (const TableText& entry : kEnglishTexts) seen.insert(nameOf(entry.key));
  for (const FeatureTextTable& table : featureTextTables()) {
    for (const FeatureText& row : table) {
      EXPECT_TRUE(seen.insert(row.key).second) << "duplicate key " << row.key;
      EXPECT_NE(std::string_view(row.text.english), "") << row.key;
      EXPECT_NE(std::string_view(row.text.french), "") << row.key;
    }
  }
  EXPECT_TRUE(seen.contains("routerPageNotFound"));
  EXPECT_TRUE(seen.contains("authSplashTagline"));
}

}  // namespace
}  // namespace qiro::l10n
