/*
 * Finds the current registry's flag, or first provides one with ran false.
 */
#include "core/di/ladder_flag.h"

#include "core/di/service_registry.h"

namespace qiro {

LadderFlag& processLadderFlag() {
  return ServiceRegistry::current().findOrProvide<LadderFlag>([] { return std::make_unique<LadderFlag>(); });
}

}  // namespace qiro
