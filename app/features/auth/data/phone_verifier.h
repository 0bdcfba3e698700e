#pragma once
// Proof that the user holds a phone, for sign-up and PIN reset: a six-digit
// code is sent to an E.164 number, the typed code is verified, and the proof
// is exchanged at the backend (AuthRepository::verifyPhone) for a setup token.
//
// Which verifier runs is a setting (AppSettings::phoneVerifier): the
// platform's verification service, which this desktop build does not have
// (every call fails at once with ErrorKind::Unavailable), or the development
// backend's verifier, which sends no SMS (the backend logs the code).
// Failures of a verifier are its own (Result errors); the caller shows them as
// "Could not send verification code. Please try again.".
#include <memory>
#include <optional>
#include <string>

#include "core/config/settings.h"
#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {
class ApiClient;
}

namespace qiro::auth {

enum class VerificationPurpose { signup, reset };
std::string_view toText(VerificationPurpose purpose);  // "signup", "reset"

struct CodeSent {
  std::string verificationId;             // handle of the code that was sent
  std::optional<std::string> resendToken;  // passed back when sending again
};

// The members that AuthRepository::verifyPhone posts with the phone number.
struct PhoneProof {
  Json members = Json::object();
};

class PhoneVerifier {
 public:
  virtual ~PhoneVerifier() = default;
  // Sends a six-digit code to `phone` (E.164). `resendToken`: the one of the
  // previous send to the same number, if any.
  virtual Task<Result<CodeSent>> sendCode(std::string phone, VerificationPurpose purpose,
                                          std::optional<std::string> resendToken) = 0;
  // Verifies `code` under `verificationId`; the proof for the exchange.
  virtual Task<Result<PhoneProof>> verify(std::string verificationId, std::string code) = 0;
};

// The desktop's platform verifier: not available, fails at once.
class UnavailablePhoneVerifier final : public PhoneVerifier {
 public:
  Task<Result<CodeSent>> sendCode(std::string phone, VerificationPurpose purpose,
                                  std::optional<std::string> resendToken) override;
  Task<Result<PhoneProof>> verify(std::string verificationId, std::string code) override;
};

// The development backend's verifier:
//   POST /auth/register/verify-phone/send-code {phone, purpose}
//     -> {verificationId}
// `verify` checks the code's form (six digits) and makes the proof
// {verificationId, code}; the backend checks the code itself at the exchange.
class DevelopmentPhoneVerifier final : public PhoneVerifier {
 public:
  static constexpr const char* kSendCodePath = "/auth/register/verify-phone/send-code";

  // `api` must outlive the verifier and its calls.
  explicit DevelopmentPhoneVerifier(ApiClient& api) : api_(api) {}

  Task<Result<CodeSent>> sendCode(std::string phone, VerificationPurpose purpose,
                                  std::optional<std::string> resendToken) override;
  Task<Result<PhoneProof>> verify(std::string verificationId, std::string code) override;

 private:
  ApiClient& api_;
};

// The verifier that `choice` selects.
std::unique_ptr<PhoneVerifier> makePhoneVerifier(qiro::PhoneVerifier choice, ApiClient& api);

}  // namespace qiro::auth
