/*
 * Runs the startup steps over real box files and a real database in a temporary folder. It covers
 * opening storage before services are registered, the language of the fatal screen, and the
 * one-time reset of failed sync rows for a new build. Results are read from the returned outcome,
 * the log and the storage itself. A ScopedBoxStore has to be in place before any HiveCache call,
 * since those calls name no store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <stdexcept>

#include "core/di/service_locator.h"
#include "core/shell/startup.h"
#include "core/storage/boxes/box.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/json.h"
#include "support/test_support.h"

namespace qiro {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  ServiceRegistry registry;
  ServiceLocator sl{registry};
};

TEST_F(StartupTest, CorruptAppCacheIsRecreatedEmpty) {
  {
    // Saves one store and closes the box with the block, so the empty list at the end means that
    // the box was recreated and not that it was never filled.
    BoxStore store(dir.path());
    ScopedBoxStore scoped(store);
    ASSERT_TRUE(HiveCache::openBox());
    test::run(HiveStoreCache::saveStores({StoreModel(StoreModel::Fields{.id = "s1", .name = "A"})}));
  }
  {
    std::ofstream file(BoxPaths::of(dir.path(), cache::kAppCacheBox).box, std::ios::binary | std::ios::trunc);
    file << "\xff\xff\xff\xff garbage that is no frame";
  }
  BoxStore store(dir.path());
  ScopedBoxStore scoped(store);
  bool registered = false;
  EXPECT_EQ(prepareServices(sl, [&](ServiceLocator&) { registered = true; }), StartupOutcome::ready);
  EXPECT_TRUE(registered);
  EXPECT_TRUE(test::run(HiveStoreCache::getStores()).empty());
}

TEST_F(StartupTest, UnusableStorageOrFailingRegistrationIsFatalAndStartsNothing) {
  // The documents folder is a file: no box can be created there.
  const auto notAFolder = dir.file("documents");
  // The temporary stream is closed at the end of this statement, so the file exists before the box
  // store is pointed at it.
  std::ofstream(notAFolder) << "x";
  {
    BoxStore store(notAFolder);
    ScopedBoxStore scoped(store);
    bool registered = false;
    test::LogCapture log;
    // Storage is opened before the callback is called, so a failure there leaves it uncalled.
    EXPECT_EQ(prepareServices(sl, [&](ServiceLocator&) { registered = true; }), StartupOutcome::fatal);
    EXPECT_FALSE(registered) << "nothing is registered, so nothing can send a request";
    EXPECT_TRUE(log.contains("[bootstrap]"));
  }
  BoxStore store(dir.path());
  ScopedBoxStore scoped(store);
  test::LogCapture log;
  // The folder is usable this time, so only the callback fails. Its exception does not leave
  // prepareServices but becomes the outcome and a log line.
  EXPECT_EQ(prepareServices(sl, [](ServiceLocator&) { throw std::invalid_argument("twice"); }), StartupOutcome::fatal);
  EXPECT_TRUE(log.contains("[bootstrap] DI init failed: twice"));
}

// The fatal screen comes up before anything opened `settings`; the language
// the user chose is read from that box all the same, and the device decides
// only when the box has none or cannot be opened.
TEST_F(StartupTest, FatalScreenSpeaksTheStoredLanguage) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string platform;
    bool usableBox;
    bool french;
  };
  // "FR_cm" must count as French, so neither case nor region matters. A stored "en" wins over a
  // French device.
  const Case cases[] = {
      {"stored French, English device", "fr", "en", true, true},
      {"stored French with a region", "FR_cm", "en", true, true},
      {"stored English, French device", "en", "fr", true, false},
      {"nothing stored, French device", std::nullopt, "fr", true, true},
      {"nothing stored, English device", std::nullopt, "en", true, false},
      {"unusable folder, French device", std::nullopt, "fr", false, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Each case gets its own folder, documents0, documents1 and so on, so no stored language
    // carries over to the next.
    const auto folder = dir.file("documents" + std::to_string(round++));
    if (c.usableBox) {
      std::filesystem::create_directories(folder);
      // Lives only in this branch, so it is closed before the store below opens the same folder.
      BoxStore store(folder);
      ASSERT_TRUE(store.open(cache::kSettingsBox));
      if (c.stored) {
        ASSERT_TRUE(store.box(cache::kSettingsBox)->put(std::string(cache::kLocale), *c.stored));
      }
    } else {
      std::ofstream(folder) << "x";  // a file where the folder should be
    }
    BoxStore store(folder);
    ScopedBoxStore scoped(store);
    // No source for the stored language is given, so it can only come from the box.
    ScopedLanguageSources language(LanguageSources{.storedLocale = {}, .platformLanguage = [&] { return c.platform; }});
    const BootstrapStrings strings = fatalStartupStrings();
    EXPECT_EQ(strings.isFrench(), c.french) << c.name;
    EXPECT_EQ(strings.couldNotStart(), c.french ? "Qiro n'a pas pu démarrer" : "Qiro couldn't start") << c.name;
  }
}

// Adds an open cache box and a database holding one queued sale. The base class is constructed
// first, so the folder exists when the members open their files in it.
class QueueReleaseTest : public StartupTest {
 protected:
  QueueReleaseTest() {
    // Works in the constructor body because scopedBoxes has been initialised by then. This box
    // also keeps the build number of the last release.
    EXPECT_TRUE(HiveCache::openBox());
    SyncQueueCompanion entry;
    entry.id = "sale_1";
    entry.entityType = sync::textOf(sync::EntityType::Sale);
    entry.operation = sync::textOf(sync::Operation::Create);
    entry.localId = "1";
    entry.payload = "{}";
    test::run(db.sync().enqueueSync(std::move(entry)));
  }
  // Leaves the row at 5 attempts, which rowStatus shows as "failed/5".
  void failRow() { test::run(db.sync().updateSyncItem("sale_1", sync::QueueStatus::Failed, std::nullopt, 5)); }
  // Gives the first row as status/attempts, or an empty string when the queue is empty.
  std::string rowStatus() {
    const auto rows = test::run(db.sync().getSyncQueueSnapshot());
    return rows.empty() ? "" : rows[0].status + "/" + std::to_string(rows[0].attempts);
  }
  // Plays one application start. The reset is passed as a callback, and releaseQueueAfterUpdate
  // decides whether to call it.
  void start(const std::string& build) {
    test::run(releaseQueueAfterUpdate(build, [this] { return db.sync().resetSyncQueueForRetry(); }));
  }

  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  AppDatabase db{AppDatabase::_openConnection({dir.path(), dir.path()})};
};

TEST_F(QueueReleaseTest, FirstStartOfABuildResetsFailedRowsAndLaterStartsDoNot) {
  failRow();
  test::LogCapture log;
  start("5");
  EXPECT_EQ(rowStatus(), "pending/0");
  EXPECT_EQ(HiveCache::getString(cache::kSyncQueueReleasedForBuild), "5");
  EXPECT_TRUE(log.contains("[bootstrap] released 1 queued item(s) after update"));

  // The row fails again under build 5, whose release is already recorded, so it stays failed.
  // Build 6 differs from the recorded value and resets it.
  failRow();
  start("5");
  EXPECT_EQ(rowStatus(), "failed/5");

  start("6");
  EXPECT_EQ(rowStatus(), "pending/0");
}

TEST_F(QueueReleaseTest, FailedReleaseLeavesTheKeyForTheNextStart) {
  failRow();
  test::LogCapture log;
  test::run(releaseQueueAfterUpdate("7", []() -> Task<int> {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error arrives through the Task.
    throw std::runtime_error("database locked");
    co_return 0;
  }));
  EXPECT_TRUE(log.contains("[bootstrap] queue release skipped: database locked"));
  EXPECT_FALSE(HiveCache::getString(cache::kSyncQueueReleasedForBuild));
  // With no build recorded, the same build tries again and resets the row.
  start("7");
  EXPECT_EQ(rowStatus(), "pending/0");
}

}  // namespace
}  // namespace qiro
