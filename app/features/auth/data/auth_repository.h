#pragma once
// The one way the application talks to the backend's authentication
// endpoints. Every operation completes with an either-value and never
// throws:
//   - most give a user-facing message (device language) on the left and the
//     answer's `data` object on the right;
//   - `login` and `salespersonLogin` give an ApiException on the left, since
//     their callers need the error code, `attemptsRemaining` and
//     `lockedMinutes` of a refused PIN;
//   - `logout` and `deleteAccount` give nothing on the right.
// The right value is the answer's `data` object (AnswerData::json).
// Phones are E.164 texts ("+237" and the national digits), PINs 4 digits.
#include <optional>
#include <string>

#include "core/error/api_exception.h"
#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/task.h"
#include "features/auth/domain/auth_answers.h"

namespace qiro::auth {

struct CompleteSetupRequest {
  std::string setupToken;
  std::string fullName;
  std::optional<std::string> email;  // sent as JSON null when absent
  std::string storeCategory;
  std::string storeName;
  std::string storeCity;
};

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  // POST /auth/register/check-phone {phone}
  virtual Task<Either<AnswerData>> checkPhone(std::string phone) = 0;
  // POST /auth/login/request {phone}
  virtual Task<Either<AnswerData>> loginRequest(std::string phone) = 0;
  // POST /auth/login {phone, pin}
  virtual Task<Either<AnswerData, ApiException>> login(std::string phone, std::string pin) = 0;
  // POST /auth/register/verify-phone {phone, <proof members>}: exchanges the
  // proof of a verified phone (PhoneVerifier::verify) for `data.setupToken`.
  virtual Task<Either<AnswerData>> verifyPhone(std::string phone, Json proof) = 0;
  // POST /auth/set-pin {setupToken, pin}
  virtual Task<Either<AnswerData>> setPin(std::string setupToken, std::string pin) = 0;
  // POST /auth/complete-setup {setupToken, fullName, email, storeCategory,
  // storeName, storeCity}
  virtual Task<Either<AnswerData>> completeSetup(CompleteSetupRequest request) = 0;
  // POST /auth/reset-pin {setupToken, pin}
  virtual Task<Either<AnswerData>> resetPin(std::string setupToken, std::string pin) = 0;
  // POST /auth/salesperson/lookup {email}
  virtual Task<Either<AnswerData>> salespersonLookup(std::string email) = 0;
  // POST /auth/salesperson/login {email, pin}
  virtual Task<Either<AnswerData, ApiException>> salespersonLogin(std::string email, std::string pin) = 0;
  // POST /auth/salesperson/set-pin {firstLoginToken, pin}
  virtual Task<Either<AnswerData>> salespersonSetPin(std::string firstLoginToken, std::string pin) = 0;
  // POST /auth/logout {refreshToken}, with the bearer token.
  virtual Task<Either<void>> logout(std::string refreshToken) = 0;
  // DELETE /account/delete with "X-Confirm-Delete: true" and no body.
  virtual Task<Either<void>> deleteAccount() = 0;
  // GET /auth/profile: the `data` object, or the body itself when it has no
  // `data` object but a `user` member.
  virtual Task<Either<AnswerData>> fetchProfile() = 0;
  // POST /auth/refresh {refreshToken} on a bare client of its own (no
  // interceptors: no bearer token, no retry, no maintenance switch).
  virtual Task<Either<AnswerData>> refreshTokens(std::string refreshToken) = 0;
};

}  // namespace qiro::auth
