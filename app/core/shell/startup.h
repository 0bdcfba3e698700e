#pragma once
// The start-up steps that can fail or run once per build. main() runs them in
// this order: open `app_cache` (deleted and re-created once when it cannot be
// opened), register the services, release the parked queue rows once per
// build, start the upload worker, then the root view. When `app_cache` stays
// unusable or the registrations throw, only the fatal start-up screen is
// shown and nothing else starts (no service, no HTTP, no timer).
#include <functional>
#include <string>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/task.h"

namespace qiro {

class ServiceLocator;

// Opens `app_cache` in the registry's box store, deleting and re-creating it
// once when it cannot be opened (its values are then lost). False, logged,
// when the second opening fails too.
bool initHive();

// Resets every waiting, failed, deferred or in-progress queue row to pending
// once per build number: when `sync_queue_released_for_build` in `app_cache`
// differs from `buildNumber`, awaits `resetAll` (the number of rows reset),
// then records the build number. A failure is logged and leaves the key
// unwritten, so the next start tries again.
Task<> releaseQueueAfterUpdate(std::string buildNumber, std::function<Task<int>()> resetAll);

// The outcome of the steps before the root view.
enum class StartupOutcome { ready, fatal };

// Opens the box, then registers the services on `sl`; `fatal` when either
// fails (logged), in which case nothing else may start.
StartupOutcome prepareServices(ServiceLocator& sl, const std::function<void(ServiceLocator&)>& registerServices);

// The texts of the fatal start-up screen. Start-up stops before anything has
// opened `settings`, so the language is read from that box here: a stored
// `locale` starting with "fr" gives French, another stored one English; when
// the box cannot be opened or holds no language, the device's language
// decides (qiroStrings()).
BootstrapStrings fatalStartupStrings();

}  // namespace qiro
