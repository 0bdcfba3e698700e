#include "features/auth/presentation/signup/store_creation.h"

#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "features/auth/domain/auth_answers.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth::signup {

namespace {

std::string invalidAnswer() {
  return text("signUpInvalidStoreAnswer", currentLanguage()).toStdString();
}

}  // namespace

Task<Either<StoreModel>> createStore(ApiClient& api, std::string category, std::string city, std::string name) {
  Json body = Json::object();
  body["name"] = std::move(name);
  body["category"] = std::move(category);
  body["city"] = std::move(city);
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api.http().post(kCreateStorePath, std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  const Json& answer = result->data;
  const auto data = answer.is_object() ? answer.find("data") : answer.end();
  if (!answer.is_object() || data == answer.end() || !data->is_object()) co_return left(invalidAnswer());
  const auto store = data->find("store");
  Json record = store != data->end() && store->is_object() ? *store : *data;
  try {
    co_return StoreModel::fromJson(ownStoreWithRole(std::move(record)));
  } catch (const std::exception&) {
    co_return left(invalidAnswer());
  }
}

}  // namespace qiro::auth::signup
