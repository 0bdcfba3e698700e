#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/l10n/app_localizations.h"
#include "core/l10n/feature_texts.h"
#include "core/l10n/l10n_texts.h"
#include "core/utils/bootstrap_strings.h"

namespace qiro::l10n {
namespace {

TEST(TextTables, EveryKeyAppearsOnceInEachTableWithAText) {
  for (const TextTable* table : {&kEnglishTexts, &kFrenchTexts}) {
    std::set<TextKey> seen;
    for (const TableText& entry : *table) {
      EXPECT_TRUE(seen.insert(entry.key).second) << "duplicate key " << static_cast<int>(entry.key);
      EXPECT_FALSE(entry.text.empty());
    }
    EXPECT_EQ(seen.size(), kTextCount);
  }
}

// Views read every table through one map by key, so a key used twice would
// hide a text; the shell's own keys count too.
TEST(TextTables, FeatureKeysAreUniqueAcrossTablesAndFilledInBothLanguages) {
  std::set<std::string_view> seen;
  for (const TableText& entry : kEnglishTexts) seen.insert(nameOf(entry.key));
  for (const FeatureTextTable& table : featureTextTables()) {
    for (const FeatureText& row : table) {
      EXPECT_TRUE(seen.insert(row.key).second) << "duplicate key " << row.key;
      EXPECT_NE(std::string_view(row.text.english), "") << row.key;
      EXPECT_NE(std::string_view(row.text.french), "") << row.key;
    }
  }
}

TEST(TextTables, StartUpTextsMatchTheBootstrapTexts) {
  struct Case {
    TextKey key;
    BilingualText expected;
  };
  const Case cases[] = {
      {TextKey::couldNotStart, bootstrap_texts::couldNotStart},
      {TextKey::storageUnavailable, bootstrap_texts::storageUnavailable},
      {TextKey::tryAgain, bootstrap_texts::tryAgain},
      {TextKey::errorScreenMessage, bootstrap_texts::somethingWentWrong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textOf(c.key, Language::english), c.expected.english);
    EXPECT_EQ(textOf(c.key, Language::french), c.expected.french);
  }
}

TEST(TextTables, MaintenanceTexts) {
  EXPECT_EQ(textOf(TextKey::maintenanceTitle, Language::english), "Down for maintenance");
  EXPECT_EQ(textOf(TextKey::maintenanceTitle, Language::french), "En maintenance");
  EXPECT_EQ(textOf(TextKey::maintenanceTryAgainNow, Language::french), "Réessayer maintenant");
  EXPECT_EQ(textOf(TextKey::maintenanceMessage, Language::french),
            "We're making improvements to serve you better. We'll be back shortly.");
}

TEST(TextTables, KeysAreFoundByName) {
  TextKey key{};
  ASSERT_TRUE(keyNamed("maintenanceCheckingEvery", key));
  EXPECT_EQ(key, TextKey::maintenanceCheckingEvery);
  EXPECT_FALSE(keyNamed("noSuchText", key));
}

TEST(AppLocalizationsLookup, SupportsEnglishAndFrenchWithAnyRegion) {
  struct Case {
    Locale locale;
    bool supported;
    std::string_view name;
  };
  const Case cases[] = {
      {{"en", ""}, true, "en"},
      {{"fr", ""}, true, "fr"},
      {{"fr", "FR"}, true, "fr"},
      {{"fr", "CM"}, true, "fr"},
      {{"de", ""}, false, ""},
      {{"", ""}, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSupported(c.locale), c.supported) << c.locale.languageCode;
    if (c.supported) {
      EXPECT_EQ(lookupAppLocalizations(c.locale).localeName(), c.name);
    }
  }
  EXPECT_EQ(lookupAppLocalizations({"fr", "CM"}).text(TextKey::tryAgain), "Réessayer");
}

TEST(AppLocalizationsLookup, UnsupportedLocaleNamesItInTheError) {
  try {
    (void)lookupAppLocalizations({"de", "DE"});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("de_DE"), std::string::npos);
  }
}

}  // namespace
}  // namespace qiro::l10n
