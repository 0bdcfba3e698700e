#include "core/sync/handlers/handler_sets.h"
#include "core/sync/sync_handler.h"

namespace qiro {

void addProductHandlers(SyncHandlerTable& /*table*/) {}

}  // namespace qiro
