#pragma once
// The application's registrations: every long-lived service and app-wide
// state holder that exists in this build, each a lazy singleton (nothing is
// built here): the core's here, then each feature's own
// (core/di/feature_services.h).
#include "core/di/service_locator.h"

namespace qiro {

// Registers the application's services, in order. Throws when run twice on
// one locator (a type registered again).
void initDependencies(ServiceLocator& sl);

// The running application's locator (a service of the current registry);
// std::logic_error when none was installed.
ServiceLocator& sl();

}  // namespace qiro
