#pragma once
// The application's registrations: every long-lived service and app-wide
// state holder that exists in this build, each a lazy singleton (nothing is
// built here). Later subsystems add their repositories and state holders as
// they arrive.
#include "core/di/service_locator.h"

namespace qiro {

// Registers the application's services, in order. Throws when run twice on
// one locator (a type registered again).
void initDependencies(ServiceLocator& sl);

// The running application's locator (a service of the current registry);
// std::logic_error when none was installed.
ServiceLocator& sl();

}  // namespace qiro
