/*
 * Checks how the language and theme choices are loaded, changed and stored, with both kinds of
 * test on one fixture over a real box store in a temporary directory. The cubits reach the
 * settings box through a callback that a test can make fail at any moment, while the test's own
 * reads go straight to the store. That shows the contrast between the two: a language must be
 * stored before it is shown, whereas a theme is shown even when its write fails. Further tests
 * cover texts read before a cubit exists and a palette switch at run time.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

#include <optional>
#include <string>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/theme_cubit.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/utils/bootstrap_strings.h"
#include "support/test_support.h"

namespace qiro {
namespace {

class SettingsFixture : public ::testing::Test {
 protected:
  // The callback reads `broken` at each call, so setting it later also affects a cubit already
  // built. It captures the fixture, which outlives the cubits in the test bodies.
  SettingsSources sources(std::string platform = "en") {
    return SettingsSources{
        .openSettings = [this]() -> Result<Box*> {
          if (broken) return fail(ErrorKind::Transient, "settings box unavailable");
          return store.open(cache::kSettingsBox);
        },
        .platformLanguage = [platform] { return platform; },
    };
  }
  // Opens the store directly, past `broken`, so a test can still inspect the box after making the
  // cubit's access fail.
  Box& settings() { return **store.open(cache::kSettingsBox); }
  std::optional<std::string> stored(std::string_view key) {
    const BoxValue* v = settings().get(std::string(key));
    const std::string* s = v ? v->getIf<std::string>() : nullptr;
    return s ? std::optional(*s) : std::nullopt;
  }

  test::TempDir dir;
  BoxStore store{dir.path()};
  bool broken = false;
};

using LocaleCubitTest = SettingsFixture;

TEST_F(LocaleCubitTest, FirstStartStoresThePlatformLanguage) {
  struct Case {
    std::string platform;
    std::string expected;
  };
  // Of these only "fr" selects French; another language or an empty answer gives English.
  const Case cases[] = {{"fr", "fr"}, {"en", "en"}, {"de", "en"}, {"", "en"}};
  for (const Case& c : cases) {
    // The previous round stored its language, which would win over the platform in this one.
    ASSERT_TRUE(settings().remove(std::string(cache::kLocale)));
    LocaleCubit cubit(sources(c.platform));
    EXPECT_EQ(cubit.code(), c.expected) << c.platform;
    EXPECT_EQ(stored(cache::kLocale), c.expected);
  }
}

TEST_F(LocaleCubitTest, StoredLanguageWinsOverThePlatform) {
  ASSERT_TRUE(settings().put(std::string(cache::kLocale), std::string("en")));
  LocaleCubit cubit(sources("fr"));
  EXPECT_EQ(cubit.code(), "en");
  EXPECT_FALSE(cubit.isFrench());
}

TEST_F(LocaleCubitTest, UnusableBoxKeepsEnglishAndLogs) {
  broken = true;
  test::LogCapture log;
  LocaleCubit cubit(sources("fr"));
  EXPECT_EQ(cubit.code(), "en");
  EXPECT_TRUE(log.contains("uncaught"));
}

TEST_F(LocaleCubitTest, ToggleAndSetStoreBeforeShowing) {
  LocaleCubit cubit(sources("en"));
  QSignalSpy changed(&cubit, &LocaleCubit::localeChanged);
  ASSERT_TRUE(cubit.toggleLocale());
  EXPECT_EQ(cubit.code(), "fr");
  EXPECT_EQ(stored(cache::kLocale), "fr");
  ASSERT_TRUE(cubit.toggleLocale());
  EXPECT_EQ(cubit.code(), "en");
  EXPECT_EQ(changed.count(), 2);

  broken = true;
  EXPECT_FALSE(cubit.setLocale("fr"));
  EXPECT_EQ(cubit.code(), "en") << "a language that was not stored is never shown";
  EXPECT_EQ(stored(cache::kLocale), "en");
}

TEST_F(LocaleCubitTest, StartUpTextsFollowTheStoredLanguageOnceTheBoxIsOpen) {
  ScopedBoxStore scopedBoxes(store);
  // The reader the application registers at start.
  ScopedLanguageSources language(LanguageSources{
      .storedLocale = [] { return cache::settingIfOpen(cache::kLocale); },
      .platformLanguage = [] { return std::string("fr"); },
  });
  EXPECT_TRUE(qiroIsFrench()) << "before the box is open the platform decides";
  {
    // The cubit opens the box and stores "en", then goes out of scope: the answer after it comes
    // from the box, although the platform still says "fr".
    LocaleCubit cubit(sources("fr"));
    ASSERT_TRUE(cubit.setLocale("en"));
  }
  EXPECT_FALSE(qiroIsFrench());
  EXPECT_EQ(qiroStrings().couldNotStart(), "Qiro couldn't start");
}

using ThemeCubitTest = SettingsFixture;

TEST_F(ThemeCubitTest, StoredModeIsReadAndUnknownValuesMeanSystem) {
  struct Case {
    std::optional<std::string> stored;
    ThemeMode expected;
  };
  // Matching is exact: "Dark" with a capital is as unknown as "blue".
  const Case cases[] = {{"light", ThemeMode::light}, {"dark", ThemeMode::dark}, {"system", ThemeMode::system},
                        {"blue", ThemeMode::system}, {"Dark", ThemeMode::system}, {std::nullopt, ThemeMode::system}};
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(settings().put(std::string(cache::kThemeMode), *c.stored));
    } else {
      ASSERT_TRUE(settings().remove(std::string(cache::kThemeMode)));
    }
    ThemeCubit cubit(sources());
    EXPECT_EQ(cubit.mode(), c.expected) << c.stored.value_or("<absent>");
  }
  // The last round removed the key, so a value here could only come from the cubit.
  EXPECT_FALSE(stored(cache::kThemeMode)) << "loading writes nothing";
}

TEST_F(ThemeCubitTest, SetThemeShowsFirstAndSurvivesAFailedWrite) {
  ThemeCubit cubit(sources(), [] { return true; });
  EXPECT_TRUE(cubit.isDark()) << "system follows the platform";
  cubit.setTheme(ThemeMode::light);
  EXPECT_FALSE(cubit.isDark());
  EXPECT_EQ(stored(cache::kThemeMode), "light");

  broken = true;
  cubit.setTheme(ThemeMode::dark);
  EXPECT_EQ(cubit.mode(), ThemeMode::dark);
  EXPECT_EQ(stored(cache::kThemeMode), "light");
}

TEST_F(ThemeCubitTest, UnusableBoxGivesSystem) {
  broken = true;
  ThemeCubit cubit(sources(), [] { return false; });
  EXPECT_EQ(cubit.mode(), ThemeMode::system);
  EXPECT_FALSE(cubit.isDark());
}

// A platform switch of the colour scheme reaches the application as a new
// palette: in system mode the views follow it while the application runs; a
// chosen mode does not move.
TEST_F(ThemeCubitTest, SystemModeFollowsAPlatformSwitchAtRunTime) {
  // The palette belongs to the whole application, so a destructor puts it back even when an ASSERT
  // leaves the test early.
  struct PaletteRestore {
    QPalette saved = QGuiApplication::palette();
    ~PaletteRestore() { QGuiApplication::setPalette(saved); }
  } restore;
  auto withWindow = [&](QColor window) {
    QPalette p = restore.saved;
    p.setColor(QPalette::Window, window);
    return p;
  };
  QGuiApplication::setPalette(withWindow(QColor(0xF2, 0xF2, 0xF2)));
  // Built before `chosen` stores "light" in the shared box; built later, it would load that mode
  // instead of system.
  ThemeCubit system(sources());
  ThemeCubit chosen(sources());
  chosen.setTheme(ThemeMode::light);
  ASSERT_FALSE(system.isDark());
  QSignalSpy systemChanges(&system, &ThemeCubit::themeChanged);
  QSignalSpy chosenChanges(&chosen, &ThemeCubit::themeChanged);

  // F2 to 1C turns dark (1 change), 1C to 10 stays dark (still 1), 10 to FA turns light (2).
  QGuiApplication::setPalette(withWindow(QColor(0x1C, 0x1C, 0x1E)));
  EXPECT_TRUE(system.isDark());
  EXPECT_EQ(systemChanges.size(), 1);
  QGuiApplication::setPalette(withWindow(QColor(0x10, 0x10, 0x14)));
  EXPECT_EQ(systemChanges.size(), 1) << "still dark: nothing to announce";
  QGuiApplication::setPalette(withWindow(QColor(0xFA, 0xFA, 0xFA)));
  EXPECT_FALSE(system.isDark());
  EXPECT_EQ(systemChanges.size(), 2);

  EXPECT_EQ(chosenChanges.size(), 0);
  EXPECT_FALSE(chosen.isDark());
}

}  // namespace
}  // namespace qiro
