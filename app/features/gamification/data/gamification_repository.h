#pragma once
// The store's engagement record as the backend computes it: one GET
// /gamification/status?storeId=. The record on the right; on the left the
// user-facing text of whatever failed (no connection, a refusal, a `data`
// that is no object or does not read as a record). Nothing is kept.
#include <string>

#include "core/error/either.h"
#include "core/models/gamification_model.h"
#include "core/utils/task_fwd.h"

namespace qiro {

class ApiClient;

namespace gamification {

class GamificationRepository {
 public:
  explicit GamificationRepository(ApiClient& api);
  virtual ~GamificationRepository() = default;

  virtual Task<Either<GamificationModel>> getStatus(std::string storeId);

 private:
  ApiClient& api_;
};

}  // namespace gamification
}  // namespace qiro
