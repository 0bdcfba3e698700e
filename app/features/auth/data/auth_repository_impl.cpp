/*
 * Turns authentication calls into HTTP requests and reduces each result to an either: the answer's
 * data object on the right, a failure on the left. Calls that only need a message on failure go
 * through postForData; the two sign-in calls go through postForSignIn, which keeps an ApiException
 * so that the caller can tell failures apart. Answers that may list an owner's stores pass through
 * withRolesFilled before they are handed on. Requests use the shared client of api_, except the
 * token refresh, which builds a client of its own.
 */
#include "features/auth/data/auth_repository_impl.h"

#include <stdexcept>
#include <utility>

#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/utils/bootstrap_strings.h"
#include "features/auth/domain/auth_answers.h"

namespace qiro::auth {

namespace {

constexpr const char* kMalformedAnswer = "Malformed answer: no data object";

// The `data` member of a decoded body when it is an object.
std::optional<Json> dataObject(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto it = body.find("data");
  // A data member that is null, a list or a scalar counts as missing: {"data": null} and {"data":
  // [1]} both give nullopt.
  if (it == body.end() || !it->is_object()) return std::nullopt;
  // The object is copied out, so it stays valid after the HttpResult it came from is gone.
  return *it;
}

// Looked up at each call instead of being kept, so the text is whatever forDevice yields at that
// moment.
std::string genericMessage() { return BootstrapStrings::forDevice().somethingWentWrong(); }

// The left side has two sources: a request that failed, and one that succeeded with a body that
// has no data object. The second is wrapped in an exception so that both texts come out of
// ApiException::safeMessage.
Either<AnswerData> messageOrData(const HttpResult& result) {
  if (!result) return left(ApiException::safeMessage(result.error()));
  auto data = dataObject(result->data);
  if (!data) return left(ApiException::safeMessage(std::runtime_error(kMalformedAnswer)));
  return AnswerData{std::move(*data)};
}

// Looks only at whether the request succeeded. The body is ignored, so an empty answer to a logout
// or a deletion still counts as success.
Either<void> messageOrNothing(const HttpResult& result) {
  if (!result) return left(ApiException::safeMessage(result.error()));
  return {};
}

// An owner's stores without a role are theirs (see withOwnerRoles).
Json withRolesFilled(Json data) {
  const auto stores = data.find("stores");
  if (stores == data.end() || !stores->is_array()) return data;
  const auto user = data.find("user");
  // A missing user becomes a null Json; withOwnerRoles reads no role from it and returns the
  // stores as they are.
  const Json owner = user == data.end() ? Json() : *user;
  *stores = withOwnerRoles(std::move(*stores), owner);
  return data;
}

}  // namespace

Task<Either<AnswerData>> AuthRepositoryImpl::postForData(std::string path, Json body) {
  RequestBody request = std::move(body);
  const HttpResult result = co_await api_.http().post(std::move(path), std::move(request));
  co_return messageOrData(result);
}

// Differs from postForData in two ways. The left side is an ApiException, with the code
// SERVER_ERROR when the request succeeded but brought no data object, and the roles are filled in
// here, so login and salespersonLogin need not do it themselves.
Task<Either<AnswerData, ApiException>> AuthRepositoryImpl::postForSignIn(std::string path, Json body) {
  RequestBody request = std::move(body);
  const HttpResult result = co_await api_.http().post(std::move(path), std::move(request));
  if (!result) co_return left(ApiException::fromDioError(result.error()));
  auto data = dataObject(result->data);
  if (!data) co_return left(ApiException("SERVER_ERROR", kMalformedAnswer));
  co_return AnswerData{withRolesFilled(std::move(*data))};
}

Task<Either<AnswerData>> AuthRepositoryImpl::checkPhone(std::string phone) {
  Json body = {{"phone", std::move(phone)}};
  co_return co_await postForData("/auth/register/check-phone", std::move(body));
}

Task<Either<AnswerData>> AuthRepositoryImpl::loginRequest(std::string phone) {
  Json body = {{"phone", std::move(phone)}};
  co_return co_await postForData("/auth/login/request", std::move(body));
}

Task<Either<AnswerData, ApiException>> AuthRepositoryImpl::login(std::string phone, std::string pin) {
  Json body = {{"phone", std::move(phone)}, {"pin", std::move(pin)}};
  co_return co_await postForSignIn("/auth/login", std::move(body));
}

Task<Either<AnswerData>> AuthRepositoryImpl::verifyPhone(std::string phone, Json proof) {
  Json body = {{"phone", std::move(phone)}};
  // The proof's members are posted beside the phone number. A "phone" inside the proof is skipped
  // so that the argument wins: number A with a proof {verificationId, code, phone: B} posts A,
  // verificationId and code. A proof that is no object adds nothing.
  if (proof.is_object()) {
    for (const auto& [key, value] : proof.items()) {
      if (key != "phone") body[key] = value;
    }
  }
  co_return co_await postForData("/auth/register/verify-phone", std::move(body));
}

Task<Either<AnswerData>> AuthRepositoryImpl::setPin(std::string setupToken, std::string pin) {
  Json body = {{"setupToken", std::move(setupToken)}, {"pin", std::move(pin)}};
  co_return co_await postForData("/auth/set-pin", std::move(body));
}

Task<Either<AnswerData>> AuthRepositoryImpl::completeSetup(CompleteSetupRequest request) {
  Json body = Json::object();
  body["setupToken"] = std::move(request.setupToken);
  body["fullName"] = std::move(request.fullName);
  // A missing email is sent as an explicit null, so the key is in the request either way.
  body["email"] = request.email ? Json(std::move(*request.email)) : Json(nullptr);
  body["storeCategory"] = std::move(request.storeCategory);
  body["storeName"] = std::move(request.storeName);
  body["storeCity"] = std::move(request.storeCity);
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_.http().post("/auth/complete-setup", std::move(payload));
  // An answer whose data is null gets the general message. This has to run before messageOrData,
  // which would treat the null as a malformed answer; a missing data member, or one of another
  // wrong kind, still falls through to that text.
  if (result && result->data.is_object()) {
    const auto data = result->data.find("data");
    if (data != result->data.end() && data->is_null()) co_return left(genericMessage());
  }
  auto answer = messageOrData(result);
  // Only a right side holds json to fill in; a failure passes through unchanged.
  if (answer) answer->json = withRolesFilled(std::move(answer->json));
  co_return answer;
}

Task<Either<AnswerData>> AuthRepositoryImpl::resetPin(std::string setupToken, std::string pin) {
  Json body = {{"setupToken", std::move(setupToken)}, {"pin", std::move(pin)}};
  // postForData hands the data on as it came, so the roles are filled in here after it returns.
  auto answer = co_await postForData("/auth/reset-pin", std::move(body));
  if (answer) answer->json = withRolesFilled(std::move(answer->json));
  co_return answer;
}

Task<Either<AnswerData>> AuthRepositoryImpl::salespersonLookup(std::string email) {
  Json body = {{"email", std::move(email)}};
  co_return co_await postForData("/auth/salesperson/lookup", std::move(body));
}

Task<Either<AnswerData, ApiException>> AuthRepositoryImpl::salespersonLogin(std::string email, std::string pin) {
  Json body = {{"email", std::move(email)}, {"pin", std::move(pin)}};
  co_return co_await postForSignIn("/auth/salesperson/login", std::move(body));
}

Task<Either<AnswerData>> AuthRepositoryImpl::salespersonSetPin(std::string firstLoginToken, std::string pin) {
  Json body = {{"firstLoginToken", std::move(firstLoginToken)}, {"pin", std::move(pin)}};
  co_return co_await postForData("/auth/salesperson/set-pin", std::move(body));
}

Task<Either<void>> AuthRepositoryImpl::logout(std::string refreshToken) {
  Json body = {{"refreshToken", std::move(refreshToken)}};
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_.http().post("/auth/logout", std::move(payload));
  co_return messageOrNothing(result);
}

Task<Either<void>> AuthRepositoryImpl::deleteAccount() {
  HttpHeaders headers;
  // This header carries the confirmation of the deletion. The empty body and query are passed only
  // because the headers come after them in the argument list of del.
  headers["X-Confirm-Delete"] = "true";
  RequestBody none;
  QueryParams query;
  const HttpResult result = co_await api_.http().del("/account/delete", std::move(none), std::move(query), std::move(headers));
  co_return messageOrNothing(result);
}

// Accepts two shapes of answer: the profile inside data, or a bare object with user at its top
// level. The data object is tried first, so it wins when a body has both. A body of neither shape
// gives the general message.
Task<Either<AnswerData>> AuthRepositoryImpl::fetchProfile() {
  const HttpResult result = co_await api_.http().get("/auth/profile");
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  const Json& body = result->data;
  if (!body.is_object()) co_return left(genericMessage());
  if (auto data = dataObject(body)) co_return AnswerData{withRolesFilled(std::move(*data))};
  // Here the whole body stands in for the data object; it is copied, since body refers to the
  // const result.
  if (body.contains("user")) co_return AnswerData{withRolesFilled(body)};
  co_return left(genericMessage());
}

// Takes over just the base URL and the two timeouts. Everything else in the options stays at its
// default, so other settings of the shared client do not apply to this request.
Task<Either<AnswerData>> AuthRepositoryImpl::refreshTokens(std::string refreshToken) {
  const HttpClient::Options& shared = api_.http().options();
  HttpClient::Options options;
  options.baseUrl = shared.baseUrl;
  options.connectTimeout = shared.connectTimeout;
  options.receiveTimeout = shared.receiveTimeout;
  // Lives in the coroutine's frame and therefore stays alive while the post below is awaited.
  HttpClient bare(std::move(options));
  Json body = {{"refreshToken", std::move(refreshToken)}};
  RequestBody payload = std::move(body);
  const HttpResult result = co_await bare.post(std::string(ApiClient::kRefreshPath), std::move(payload));
  co_return messageOrData(result);
}

}  // namespace qiro::auth
