/*
 * Fetches one store's engagement record over HTTP and folds a request error or an unreadable body
 * into the left side of an Either.
 */
#include "features/gamification/data/gamification_repository.h"

#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/utils/errors.h"
#include "core/utils/task.h"

namespace qiro::gamification {

GamificationRepository::GamificationRepository(ApiClient& api) : api_(api) {}

Task<Either<GamificationModel>> GamificationRepository::getStatus(std::string storeId) {
  QueryParams query{{"storeId", std::move(storeId)}};
  const HttpResult result = co_await api_.http().get("/gamification/status", std::move(query));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    const Json& body = result->data;
    const auto data = body.is_object() ? body.find("data") : body.end();
    // The type check comes before the iterator is used, so a body that is no object is never
    // searched. The throw lands in the catch below, as does an exception from fromJson.
    if (!body.is_object() || data == body.end() || !data->is_object()) {
      throw TypeError("the engagement record is not an object");
    }
    co_return GamificationModel::fromJson(*data);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

}  // namespace qiro::gamification
