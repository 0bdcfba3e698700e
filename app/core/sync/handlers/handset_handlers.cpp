#include "core/sync/handlers/handler_sets.h"
#include "core/sync/sync_handler.h"

namespace qiro {

void addHandsetHandlers(SyncHandlerTable& /*table*/) {}

}  // namespace qiro
