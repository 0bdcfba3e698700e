#pragma once
// Creating a further store for a signed-in owner: POST /stores with
// {name, category, city}. The answer's `data.store` (or `data` itself) is the
// new store, which belongs to its creator: role "owner" unless the server
// gave one. A failed request gives the bilingual message of its error; an
// answer whose `data` is not an object (or not a store) gives "Invalid
// server response while creating store".
#include <string>

#include "core/error/either.h"
#include "core/models/store_model.h"
#include "core/utils/task.h"

namespace qiro {
class ApiClient;
}

namespace qiro::auth::signup {

inline constexpr const char* kCreateStorePath = "/stores";

Task<Either<StoreModel>> createStore(ApiClient& api, std::string category, std::string city, std::string name);

}  // namespace qiro::auth::signup
