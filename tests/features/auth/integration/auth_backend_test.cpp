/*
 * Runs the real repository and phone verifier through an ApiClient against a development backend
 * started for the test, with secrets held in memory. SetUp starts the backend first, since the
 * client needs its address, and then builds the repository and the verifier on that one client.
 * Sign-up and PIN reset both begin with a code that is sent, verified and exchanged for a setup
 * token, which the next repository call takes. GoogleTest makes a new fixture per test, so each
 * one talks to its own backend instance, and a PIN changed or an account created through one is
 * not carried by that object into the next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/network/api_client.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "dev_backend.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/domain/auth_answers.h"
#include "support/test_support.h"

namespace qiro::auth {
namespace {

using qiro::test::run;
namespace demo = devbackend::demo;

class AuthBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend gets a manual clock that no test keeps a handle on or moves, and a log callback
    // that drops each line.
    devbackend::Options options;
    options.clock = std::make_shared<devbackend::ManualClock>();
    options.log = [](const std::string&) {};
    backend = std::make_unique<devbackend::DevBackend>(options);
    // A fatal failure here leaves SetUp before the address is read, and GoogleTest then skips the
    // test body but still runs TearDown, with the three later pointers null.
    ASSERT_TRUE(backend->start().has_value());
    api = std::make_unique<ApiClient>(storage, backend->baseUrl());
    repository = std::make_unique<AuthRepositoryImpl>(*api);
    verifier = makePhoneVerifier(qiro::PhoneVerifier::development, *api);
  }
  // Takes things down in reverse: the verifier and repository were built on `*api`, so they go
  // before the client, and the backend stops last. Resetting a null pointer does nothing, so a
  // SetUp that ended early is handled too.
  void TearDown() override {
    verifier.reset();
    repository.reset();
    api.reset();
    if (backend) backend->stop();
  }

  // Sends a code and exchanges the proof: the setup token.
  std::string verifiedSetupToken(const std::string& phone, VerificationPurpose purpose) {
    const auto sent = run(verifier->sendCode(phone, purpose, std::nullopt));
    // ASSERT macros need a void function, so this helper records failures with EXPECT and returns
    // an empty string. Callers must assert that the token is not empty before using it.
    EXPECT_TRUE(sent.has_value());
    if (!sent) return {};
    const auto proof = run(verifier->verify(sent->verificationId, "123456"));
    EXPECT_TRUE(proof.has_value());
    if (!proof) return {};
    const auto exchanged = run(repository->verifyPhone(phone, proof->members));
    EXPECT_TRUE(exchanged.has_value());
    return exchanged ? exchanged->json["setupToken"].get<std::string>() : std::string();
  }

  std::unique_ptr<devbackend::DevBackend> backend;
  // Declaration order matters: `storage` is initialised from `store`, and `api` is built on
  // `storage`, so both must come before the client and outlive it.
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<AuthRepositoryImpl> repository;
  std::unique_ptr<PhoneVerifier> verifier;
  ScopedLanguageSources language{
      LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return std::string("en"); }}};
};

TEST_F(AuthBackendTest, TheDemoOwnerSignsInAndAWrongPinCountsDown) {
  const auto known = run(repository->loginRequest(demo::kOwnerPhone));
  ASSERT_TRUE(known.has_value());
  EXPECT_EQ(LoginRequestInfo::fromData(known->json, clock().now()), (LoginRequestInfo{true, false, std::nullopt}));

  const auto wrong = run(repository->login(demo::kOwnerPhone, "0000"));
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().code(), "WRONG_PIN");
  // One wrong PIN leaves 4 attempts, and the correct PIN just below is still accepted, so a single
  // miss does not lock the account.
  EXPECT_EQ(wrong.error().attemptsRemaining(), 4);

  const auto signedIn = run(repository->login(demo::kOwnerPhone, demo::kOwnerPin));
  ASSERT_TRUE(signedIn.has_value());
  const auto answer = SignInAnswer::fromData(signedIn->json);
  EXPECT_TRUE(answer.accessToken.has_value());
  EXPECT_TRUE(answer.refreshToken.has_value());
  EXPECT_EQ(answer.user["role"], kOwnerRole);
  // Must be fatal, because the lines below dereference the optional list.
  ASSERT_TRUE(answer.storeList.has_value());
  ASSERT_EQ(answer.storeList->size(), 2u);
  for (const Json& s : *answer.storeList) EXPECT_EQ(s["role"], kOwnerRole);

  // Signed in, the profile and the bare refresh work with those tokens.
  run(storage.write("access_token", *answer.accessToken));
  // The call takes no token; the access token reaches the client only through the `storage` it
  // shares with this test. The refresh token is passed as an argument instead and is never stored
  // here.
  const auto profile = run(repository->fetchProfile());
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->json["user"]["phone"], demo::kOwnerPhone);
  const auto refreshed = run(repository->refreshTokens(*answer.refreshToken));
  ASSERT_TRUE(refreshed.has_value());
  EXPECT_TRUE(refreshed->json["accessToken"].is_string());
}

TEST_F(AuthBackendTest, ANewOwnerSignsUpThroughTheDevelopmentVerifier) {
  const std::string phone = "+237699000111";
  const auto check = run(repository->checkPhone(phone));
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(PhoneCheck::fromData(check->json).refusal(BootstrapStrings(false)), std::nullopt);

  const std::string verified = verifiedSetupToken(phone, VerificationPurpose::signup);
  ASSERT_FALSE(verified.empty());
  // Setting the PIN answers a setup token of its own, and it is that one, not the verified token,
  // that completes the setup.
  const auto pinSet = run(repository->setPin(verified, "2468"));
  ASSERT_TRUE(pinSet.has_value());
  CompleteSetupRequest setup{pinSet->json["setupToken"].get<std::string>(), "Jean Kamga", std::nullopt, "general",
                             "Boutique Deido", "Douala"};
  const auto completed = run(repository->completeSetup(setup));
  ASSERT_TRUE(completed.has_value());
  const auto answer = SignInAnswer::fromData(completed->json);
  EXPECT_TRUE(answer.accessToken.has_value());
  ASSERT_TRUE(answer.storeList.has_value());
  ASSERT_EQ(answer.storeList->size(), 1u);
  EXPECT_EQ((*answer.storeList)[0]["name"], "Boutique Deido");

  // The number now has an account: sign-up refuses it, sign-in takes the PIN.
  const auto again = run(repository->checkPhone(phone));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(PhoneCheck::fromData(again->json).refusal(BootstrapStrings(false)),
            "This number already has an account. Sign in instead.");
  EXPECT_TRUE(run(repository->login(phone, "2468")).has_value());
}

TEST_F(AuthBackendTest, TheDemoOwnerResetsThePinThroughTheDevelopmentVerifier) {
  const std::string verified = verifiedSetupToken(demo::kOwnerPhone, VerificationPurpose::reset);
  ASSERT_FALSE(verified.empty());
  ASSERT_TRUE(run(repository->resetPin(verified, "4321")).has_value());
  // Checking that the old PIN now fails shows that the reset replaced it; the new PIN working
  // would not prove that alone.
  EXPECT_FALSE(run(repository->login(demo::kOwnerPhone, demo::kOwnerPin)).has_value());
  EXPECT_TRUE(run(repository->login(demo::kOwnerPhone, "4321")).has_value());
}

TEST_F(AuthBackendTest, AWrongCodeIsRefusedAtTheExchange) {
  const auto sent = run(verifier->sendCode("+237699000222", VerificationPurpose::signup, std::nullopt));
  ASSERT_TRUE(sent.has_value());
  const auto proof = run(verifier->verify(sent->verificationId, "000000"));
  // Verifying succeeds even with the wrong code, so a proof in hand does not mean the code was
  // right. The refusal comes only when the backend is asked to exchange it.
  ASSERT_TRUE(proof.has_value());
  const auto exchanged = run(repository->verifyPhone("+237699000222", proof->members));
  ASSERT_FALSE(exchanged.has_value());
  EXPECT_FALSE(exchanged.error().empty());
}

}  // namespace
}  // namespace qiro::auth
