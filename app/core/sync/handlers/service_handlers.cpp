#include "core/sync/handlers/handler_sets.h"
#include "core/sync/sync_handler.h"

namespace qiro {

void addServiceHandlers(SyncHandlerTable& /*table*/) {}

}  // namespace qiro
