/*
 * Runs the start-up steps around the key-value store and turns their failures into a logged
 * result. prepareServices goes through initHive before it registers anything, while
 * releaseQueueAfterUpdate is a separate coroutine that needs that store open. fatalStartupStrings
 * reads the settings box itself.
 */
#include "core/shell/startup.h"

#include <exception>

#include "core/storage/boxes/box.h"
#include "core/storage/boxes/box_value.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/di/service_locator.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro {

bool initHive() {
  // HiveCache::openBox deletes and re-creates the box once when the first
  // opening fails, and logs that first failure.
  auto box = HiveCache::openBox();
  if (box) return true;
  logLine("bootstrap", "opening the key-value store failed and the recovery also failed: " + box.error().message);
  return false;
}

Task<> releaseQueueAfterUpdate(std::string buildNumber, std::function<Task<int>()> resetAll) {
  try {
    if (HiveCache::getString(cache::kSyncQueueReleasedForBuild) == buildNumber) co_return;
    // Caught below like a failed reset: logged as skipped, with the build number left unrecorded.
    if (!resetAll) throw std::logic_error("no queue to release");
    const int released = co_await resetAll();
    // Recorded only once resetAll has finished, so a reset that throws is tried again. The value
    // is the build number as text, which getString compares above.
    co_await HiveCache::saveBool(std::string(cache::kSyncQueueReleasedForBuild), BoxValue(buildNumber));
    logLine("bootstrap", "released " + std::to_string(released) + " queued item(s) after update");
  } catch (const std::exception& e) {
    logLine("bootstrap", std::string("queue release skipped: ") + e.what());
  }
}

StartupOutcome prepareServices(ServiceLocator& sl, const std::function<void(ServiceLocator&)>& registerServices) {
  if (!initHive()) return StartupOutcome::fatal;
  try {
    registerServices(sl);
  } catch (const std::exception& e) {
    logLine("bootstrap", std::string("DI init failed: ") + e.what());
    return StartupOutcome::fatal;
  }
  return StartupOutcome::ready;
}

BootstrapStrings fatalStartupStrings() {
  if (auto settings = cache::openSettingsBox()) {
    const BoxValue* stored = (*settings)->get(std::string(cache::kLocale));
    const std::string* code = stored ? stored->getIf<std::string>() : nullptr;
    // "FR_ca" is lowered to "fr_ca" and gives true, "en" gives false; an empty or non-text value
    // falls through to qiroStrings().
    if (code && !code->empty()) return BootstrapStrings(text::lowerAscii(*code).starts_with("fr"));
  }
  return qiroStrings();
}

}  // namespace qiro
