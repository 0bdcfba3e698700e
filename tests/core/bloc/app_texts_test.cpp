/*
 * Checks the object through which scripts read translated texts against the full table of each
 * language. A real LocaleCubit on a temporary settings box sets the language, and a QJSEngine
 * evaluates the reads as a view would. The rows registered here add a key and override one, so the
 * tests also cover how tables merge. Language changes go through setLocale, after which the texts
 * are read again.
 */
#include <gtest/gtest.h>

#include <QJSEngine>
#include <QSignalSpy>

#include <string>

#include "core/bloc/app_texts.h"
#include "core/bloc/locale_cubit.h"
#include "core/l10n/feature_texts.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// A feature table of this test: its own key, and a key of the shell's table
// that it overrides (a later table wins).
constexpr l10n::FeatureText kAppTextsTestRows[] = {
    {"appTextsTestGreeting", {"Good morning", "Bonjour"}},
    {"maintenanceTitle", {"Back soon", "De retour bientôt"}},
};
// Registered while the file's globals are initialised, before a test builds AppTexts.
const l10n::FeatureTextRegistration kAppTextsTestRegistration{"zz.app_texts_test", kAppTextsTestRows};

// Every difference between the views' texts object and the whole table of
// the same language, as the views see them: read key by key, by `in`, and
// by the object's own keys; one line per difference.
constexpr auto kCompare = R"js(
(function (texts, table) {
    const differences = []
    for (const key of Object.keys(table)) {
        if (texts[key] !== table[key])
            differences.push(key + ": " + texts[key] + " instead of " + table[key])
        if (!(key in texts))
            differences.push(key + " is not in the texts")
    }
    const keys = Object.keys(texts)
    if (JSON.stringify(keys) !== JSON.stringify(Object.keys(table)))
        differences.push("keys differ: " + keys.length + " instead of " + Object.keys(table).length)
    return differences.join("\n")
})
)js";

class AppTextsTest : public ::testing::Test {
 protected:
  AppTextsTest() {
    (void)store.open(cache::kSettingsBox);
  }

  // The platform language is fixed to English, so a fresh box starts in a known language.
  SettingsSources sources() {
    return SettingsSources{
        .openSettings = [this]() -> Result<Box*> { return store.open(cache::kSettingsBox); },
        .platformLanguage = [] { return std::string("en"); },
    };
  }

  // The order matters: the store works in the directory, so it is built after it and destroyed
  // before it.
  test::TempDir dir;
  BoxStore store{dir.path()};
  QJSEngine engine;
};

TEST_F(AppTextsTest, EveryTextReadsAsInTheWholeTableInEitherLanguage) {
  LocaleCubit locale(sources());
  AppTexts texts(locale, &engine);
  const QJSValue compare = engine.evaluate(QString::fromUtf8(kCompare));
  ASSERT_TRUE(compare.isCallable()) << compare.toString().toStdString();
  for (const char* code : {"en", "fr"}) {
    ASSERT_TRUE(locale.setLocale(code)) << code;
    const QJSValue current = texts.current();
    const QJSValue table = engine.toScriptValue(texts.inLanguage(QString::fromUtf8(code)));
    // The script function joins its differences into one text, so a failure names the keys
    // concerned.
    const QJSValue differences = compare.call({current, table});
    EXPECT_EQ(differences.toString().toStdString(), "") << code;
    // Strict equality of objects is identity: a second read must give the same object, not an
    // equal copy.
    EXPECT_EQ(texts.current().strictlyEquals(current), true) << code << ": one object per language";
  }
}

TEST_F(AppTextsTest, ReadsFollowTheLanguageAndUnknownKeysAreUndefined) {
  LocaleCubit locale(sources());
  AppTexts texts(locale, &engine);
  // The global is set once; each expression reads `current` anew, so it must follow the language
  // by itself.
  engine.globalObject().setProperty(QStringLiteral("appTexts"), engine.newQObject(&texts));
  QSignalSpy changed(&texts, &AppTexts::currentChanged);
  struct Case {
    const char* expression;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {"appTexts.current.appTextsTestGreeting", "Good morning", "Bonjour"},
      {"appTexts.current['maintenanceTitle']", "Back soon", "De retour bientôt"},
      {"appTexts.current.appTitle", "Qiro", "Qiro"},
      {"typeof appTexts.current.noSuchText", "undefined", "undefined"},
      {"appTexts.current.noSuchText || 'none'", "none", "none"},
      {"'noSuchText' in appTexts.current", "false", "false"},
      {"'appTextsTestGreeting' in appTexts.current", "true", "true"},
      {"typeof String(appTexts.current)", "string", "string"},
  };
  for (const char* code : {"en", "fr"}) {
    ASSERT_TRUE(locale.setLocale(code)) << code;
    for (const Case& c : cases) {
      const QJSValue value = engine.evaluate(QString::fromUtf8(c.expression));
      EXPECT_FALSE(value.isError()) << c.expression << ": " << value.toString().toStdString();
      // Compared as std::string, because == on the char pointers would compare addresses.
      EXPECT_EQ(value.toString().toStdString(), std::string(code) == "fr" ? c.french : c.english)
          << code << ": " << c.expression;
    }
  }
  // The loop sets "en", which changes nothing, then "fr", which signals: 0 + 1 = 1.
  EXPECT_EQ(changed.count(), 1) << "English was current already";
}

}  // namespace
}  // namespace qiro
