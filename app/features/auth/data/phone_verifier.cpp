/*
 * Implements the two phone verifiers and the choice between them. The development verifier asks
 * the backend to send a code and returns the handle found in the answer; its verify step makes no
 * request and only packs handle and typed code into a proof, so a wrong code of the right form
 * passes here. The other verifier fails both steps at once. Failures travel as Result errors,
 * whose kind separates lost connections from refusals and from bad input.
 */
#include "features/auth/data/phone_verifier.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/http_client.h"

namespace qiro::auth {

namespace {

constexpr const char* kUnavailable = "Phone verification is not available on this platform";

// The lambda takes unsigned char because std::isdigit is undefined for negative values, which a
// plain char of non-ASCII text can have. The size counts bytes: "012345" passes, "12345" and
// "12a456" do not.
bool isSixDigits(const std::string& code) {
  return code.size() == 6 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Timeouts and connection errors become Transient and carry no status. Other failures become
// Permanent, with the HTTP status if a response arrived and nullopt if none did.
Error errorOf(const HttpFailure& failure) {
  switch (failure.kind()) {
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::sendTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::connectionError:
      return Error{ErrorKind::Transient, ApiException::safeMessage(failure), std::nullopt};
    default:
      break;
  }
  std::optional<int> status;
  if (failure.response()) status = failure.response()->statusCode;
  return Error{ErrorKind::Permanent, ApiException::safeMessage(failure), status};
}

}  // namespace

std::string_view toText(VerificationPurpose purpose) {
  return purpose == VerificationPurpose::reset ? "reset" : "signup";
}

Task<Result<CodeSent>> UnavailablePhoneVerifier::sendCode(std::string, VerificationPurpose,
                                                          std::optional<std::string>) {
  co_return fail(ErrorKind::Unavailable, kUnavailable);
}

Task<Result<PhoneProof>> UnavailablePhoneVerifier::verify(std::string, std::string) {
  co_return fail(ErrorKind::Unavailable, kUnavailable);
}

Task<Result<CodeSent>> DevelopmentPhoneVerifier::sendCode(std::string phone, VerificationPurpose purpose,
                                                          std::optional<std::string>) {
  Json body = {{"phone", std::move(phone)}, {"purpose", std::string(toText(purpose))}};
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_.http().post(kSendCodePath, std::move(payload));
  if (!result) co_return fail(errorOf(result.error()));
  const Json& answer = result->data;
  if (answer.is_object()) {
    const auto data = answer.find("data");
    if (data != answer.end() && data->is_object()) {
      const auto id = data->find("verificationId");
      // An empty handle counts as missing, because verify would refuse it later with "No code was
      // sent".
      if (id != data->end() && id->is_string() && !id->get<std::string>().empty()) {
        co_return CodeSent{id->get<std::string>(), std::nullopt};
      }
    }
  }
  co_return fail(ErrorKind::Permanent, "Malformed answer: no verificationId");
}

Task<Result<PhoneProof>> DevelopmentPhoneVerifier::verify(std::string verificationId, std::string code) {
  // The handle is checked before the code, so a user who never got a code is told that rather than
  // that the digits are wrong.
  if (verificationId.empty()) co_return fail(ErrorKind::InvalidInput, "No code was sent");
  if (!isSixDigits(code)) co_return fail(ErrorKind::InvalidInput, "The code must be six digits");
  PhoneProof proof;
  proof.members["verificationId"] = std::move(verificationId);
  proof.members["code"] = std::move(code);
  co_return proof;
}

// Each choice other than development yields the verifier that fails at once, and in that case
// `api` is not used.
std::unique_ptr<PhoneVerifier> makePhoneVerifier(qiro::PhoneVerifier choice, ApiClient& api) {
  if (choice == qiro::PhoneVerifier::development) return std::make_unique<DevelopmentPhoneVerifier>(api);
  return std::make_unique<UnavailablePhoneVerifier>();
}

}  // namespace qiro::auth
