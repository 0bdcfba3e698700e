/*
 * Checks the bilingual texts: the two central tables, the tables features register, the lookup by
 * locale and the messages that can change language after they were made. The central tables are
 * held against the key list and against the bootstrap texts, which repeat some of the same
 * sentences. The feature tables are registered by objects at namespace scope, so they are in place
 * when the tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <stdexcept>

#include "core/l10n/app_localizations.h"
#include "core/l10n/feature_texts.h"
#include "core/l10n/l10n_texts.h"
#include "core/l10n/snack_text.h"
#include "core/utils/bootstrap_strings.h"

namespace qiro::l10n {
namespace {

// insert reports false in second for a key already seen. With duplicates caught that way, a set as
// large as kTextCount means that no key is missing from the table either.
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

// Features register their tables themselves, in whatever order their
// modules start; views see them ordered by name, each once.
constexpr FeatureText kZuluRows[] = {{"l10nTestZulu", {"Zulu", "Zoulou"}}};
// The second row lets the lookup below ask for a key that is not the first of its table.
constexpr FeatureText kAlphaRows[] = {{"l10nTestAlpha", {"Alpha", "Alpha"}}, {"l10nTestBeta", {"Beta", "Bêta"}}};
// Objects in one source file are initialized from top to bottom, so "test.zulu" registers before
// "test.alpha". A list kept in order of registration would fail the order check below.
const FeatureTextRegistration kZuluRegistration{"test.zulu", kZuluRows};
const FeatureTextRegistration kAlphaRegistration{"test.alpha", kAlphaRows};

TEST(FeatureTextTables, RegisteredTablesAreListedOnceInNameOrder) {
  std::vector<std::string_view> firstKeys;
  // The first key stands for its whole table, which works because the two test tables start with
  // keys of their own.
  for (const FeatureTextTable& table : featureTextTables()) firstKeys.push_back(table.front().key);
  // Only the places of these two tables are compared, not the whole list, so tables registered
  // elsewhere in the program do not upset the test.
  const auto alpha = std::find(firstKeys.begin(), firstKeys.end(), "l10nTestAlpha");
  const auto zulu = std::find(firstKeys.begin(), firstKeys.end(), "l10nTestZulu");
  ASSERT_NE(alpha, firstKeys.end());
  ASSERT_NE(zulu, firstKeys.end());
  EXPECT_LT(alpha, zulu);
  EXPECT_EQ(std::count(firstKeys.begin(), firstKeys.end(), "l10nTestAlpha"), 1);
  EXPECT_EQ(featureText(kAlphaRows, "l10nTestBeta", Language::french), QStringLiteral("Bêta"));
  EXPECT_EQ(featureText(kAlphaRows, "l10nTestGamma", Language::english), QString());
}

// These sentences are held in two places, and a change to one alone would show the user different
// words for the same event. The names need not agree: errorScreenMessage is paired with
// somethingWentWrong.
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

// keyNamed tells by its result whether the name exists and hands the key back through its second
// argument. The first check is an ASSERT because the key means nothing if the name was not found.
TEST(TextTables, KeysAreFoundByName) {
  TextKey key{};
  ASSERT_TRUE(keyNamed("maintenanceCheckingEvery", key));
  EXPECT_EQ(key, TextKey::maintenanceCheckingEvery);
  EXPECT_FALSE(keyNamed("noSuchText", key));
}

// The region plays no part: fr, fr_FR and fr_CM all give the localization named "fr". An empty
// language code is not supported.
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
    // An unsupported locale makes the lookup throw, so the name is asked for only where one is
    // expected.
    if (c.supported) {
      EXPECT_EQ(lookupAppLocalizations(c.locale).localeName(), c.name);
    }
  }
  EXPECT_EQ(lookupAppLocalizations({"fr", "CM"}).text(TextKey::tryAgain), "Réessayer");
}

// The message has to contain language and region joined by an underscore, here "de_DE". A lookup
// that returns normally runs into FAIL.
TEST(AppLocalizationsLookup, UnsupportedLocaleNamesItInTheError) {
  try {
    (void)lookupAppLocalizations({"de", "DE"});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("de_DE"), std::string::npos);
  }
}

// An error message a repository made in the language of the moment reads
// again in each language when it is one of our own texts; a server's text
// stays as it came.
TEST(SnackTexts, AFailureOfOursFollowsTheLanguageAndAServersTextStays) {
  struct Case {
    const char* what;
    std::string message;
    QString english;
    QString french;
  };
  // The bootstrap texts are converted from UTF-8 explicitly because the French ones can hold
  // accented letters.
  const QString notSaved = QString::fromUtf8(bootstrap_texts::couldNotSave.english);
  const QString notSavedFr = QString::fromUtf8(bootstrap_texts::couldNotSave.french);
  const QString wrong = QString::fromUtf8(bootstrap_texts::somethingWentWrong.english);
  const QString wrongFr = QString::fromUtf8(bootstrap_texts::somethingWentWrong.french);
  // A message is recognised in either language and from either source, the bootstrap texts or the
  // tables, but only as a whole. With " (2)" added it counts as foreign and stays English even
  // when French is asked for.
  const std::vector<Case> cases{
      {"a start-up text made in English", bootstrap_texts::couldNotSave.english, notSaved, notSavedFr},
      {"the same made in French", bootstrap_texts::couldNotSave.french, notSaved, notSavedFr},
      {"a text on two lines", bootstrap_texts::somethingWentWrong.french, wrong, wrongFr},
      {"a table text", "Down for maintenance", "Down for maintenance", "En maintenance"},
      {"a server's text", "Stock locked by head office", "Stock locked by head office",
       "Stock locked by head office"},
      {"one of ours with more to it", std::string(bootstrap_texts::couldNotSave.english) + " (2)",
       notSaved + " (2)", notSaved + " (2)"},
      {"nothing", "", "", ""},
  };
  for (const Case& c : cases) {
    // One object is read in both languages, so the choice is made in the call to in and not when
    // the text is created.
    const SnackText text = SnackText::failure(c.message);
    EXPECT_EQ(text.in(Language::english), c.english) << c.what;
    EXPECT_EQ(text.in(Language::french), c.french) << c.what;
  }
}

}  // namespace
}  // namespace qiro::l10n
