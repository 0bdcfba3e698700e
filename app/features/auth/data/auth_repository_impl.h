#pragma once
// AuthRepository over the application's ApiClient. Holds no state of its own;
// calls are independent and may overlap.
//
// Store records without a role in a sign-in or profile answer of an owner
// get the role "owner" (withOwnerRoles) before the answer is handed on, so
// that the owner keeps every permission in their own stores.
#include "features/auth/data/auth_repository.h"

namespace qiro {
class ApiClient;
}

namespace qiro::auth {

class AuthRepositoryImpl final : public AuthRepository {
 public:
  // `api` must outlive the repository and its calls.
  explicit AuthRepositoryImpl(ApiClient& api) : api_(api) {}

  Task<Either<AnswerData>> checkPhone(std::string phone) override;
  Task<Either<AnswerData>> loginRequest(std::string phone) override;
  Task<Either<AnswerData, ApiException>> login(std::string phone, std::string pin) override;
  Task<Either<AnswerData>> verifyPhone(std::string phone, Json proof) override;
  Task<Either<AnswerData>> setPin(std::string setupToken, std::string pin) override;
  Task<Either<AnswerData>> completeSetup(CompleteSetupRequest request) override;
  Task<Either<AnswerData>> resetPin(std::string setupToken, std::string pin) override;
  Task<Either<AnswerData>> salespersonLookup(std::string email) override;
  Task<Either<AnswerData, ApiException>> salespersonLogin(std::string email, std::string pin) override;
  Task<Either<AnswerData>> salespersonSetPin(std::string firstLoginToken, std::string pin) override;
  Task<Either<void>> logout(std::string refreshToken) override;
  Task<Either<void>> deleteAccount() override;
  Task<Either<AnswerData>> fetchProfile() override;
  Task<Either<AnswerData>> refreshTokens(std::string refreshToken) override;

 private:
  // Posts `body` to `path`; the answer's `data` object or the message.
  Task<Either<AnswerData>> postForData(std::string path, Json body);
  Task<Either<AnswerData, ApiException>> postForSignIn(std::string path, Json body);

  ApiClient& api_;
};

}  // namespace qiro::auth
