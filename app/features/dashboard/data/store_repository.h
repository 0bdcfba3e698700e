#pragma once
// The signed-in user's stores on the backend: list, create, and change a
// store's business type and address. Calls go out at once (nothing is
// queued) and every one answers an either-value: on the left the bilingual
// user-facing message of whatever failed, on the right the result. Nothing
// is thrown to the caller and nothing is retried.
//
// Listing also copies each store's receipt layout (`receiptTemplate`, a
// non-empty JSON object) into the local `receipt_templates` table, one
// store after the other in the server's order, so receipts printed here
// follow the layout chosen on any device. A store whose layout is still
// waiting in the upload queue (queue id "receipt_template_<storeId>") keeps
// its local layout: an edit made offline is newer than the server's copy.
// The first failed save ends the copying silently; the list is returned
// all the same. After each save the `templateSaved` hook is told the store
// id, so a cache of parsed layouts can drop its entry.
//
// Store ids go into paths as one percent-encoded segment.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/models/store_model.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {

class ApiClient;
class AppDatabase;

class StoreRepository {
 public:
  using TemplateSaved = std::function<void(const std::string& storeId)>;

  // `database` null: no layouts are copied.
  StoreRepository(ApiClient& api, AppDatabase* database, TemplateSaved templateSaved = {});

  // GET /stores/mine: `data` must be a list of store objects.
  Task<Either<std::vector<StoreModel>>> getMyStores();
  // POST /stores {name, category, city}: `data.store`, else `data`.
  Task<Either<StoreModel>> createStore(std::string name, std::string category, std::string city);
  // PATCH /stores/<id> {businessType}: `data.businessType`, else the value sent.
  Task<Either<std::string>> updateBusinessType(std::string storeId, std::string businessType);
  // PATCH /stores/<id> {address} (none is sent as ""): `data.address`; none
  // when the answer carries none.
  Task<Either<std::optional<std::string>>> updateAddress(std::string storeId, std::optional<std::string> address);

  // Copies the receipt layout of each store record (`receiptTemplate`) into
  // the local database, except a layout edited here and not yet uploaded.
  // Never throws; what could not be written is left as it was.
  Task<> hydrateReceiptTemplates(Json stores);

 private:

  ApiClient& api_;
  AppDatabase* database_;
  TemplateSaved templateSaved_;
};

// The repository's own message for a created store it cannot read, in the
// user's language (the same words in both).
std::string invalidCreatedStoreMessage();

}  // namespace qiro
