#pragma once
// The store's services from the backend: GET /stores/{storeId}/services,
// the list under `data.services` (or `data` itself when that is the list).
// The left value is the user-facing failure text.
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/storage/database/tables.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
}

namespace qiro::pos {

// Every entry that is an object with an id, as a local row of the store
// (id, store, name, description, price, duration, category, active flag).
Task<Either<std::vector<LocalServicesCompanion>>> fetchStoreServices(ApiClient& api, std::string storeId);

}  // namespace qiro::pos
