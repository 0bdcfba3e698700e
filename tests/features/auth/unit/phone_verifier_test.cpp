/*
 * Checks how a phone number is proved: the verifier that is always unavailable, the development
 * one that asks the backend for a code, and the choice between them by a setting. The flow is
 * sendCode, which yields a verification id, then verify, which turns id and code into a proof,
 * then the repository's verifyPhone, which exchanges the proof for a setup token. Failures are
 * told apart by their ErrorKind.
 */
#include <gtest/gtest.h>

#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/unit/auth_fixture.h"

namespace qiro::auth {
namespace {

using qiro::test::run;

class PhoneVerifierTest : public test::AuthFixture {};

TEST_F(PhoneVerifierTest, ThePlatformVerifierFailsAtOnceWithoutANetworkCall) {
  UnavailablePhoneVerifier verifier;
  const auto sent = run(verifier.sendCode("+237670000009", VerificationPurpose::signup, std::nullopt));
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().kind, ErrorKind::Unavailable);
  const auto verified = run(verifier.verify("v-1", "123456"));
  ASSERT_FALSE(verified.has_value());
  EXPECT_EQ(verified.error().kind, ErrorKind::Unavailable);
  // Looks at the requests to all paths, so a call to an unexpected address would be noticed too.
  EXPECT_TRUE(server.requests().empty());
}

// The object made by makePhoneVerifier lives only until its comparison ends, so the cast pointer
// is compared with null and not kept.
TEST_F(PhoneVerifierTest, TheSettingChoosesTheVerifier) {
  EXPECT_NE(dynamic_cast<DevelopmentPhoneVerifier*>(makePhoneVerifier(qiro::PhoneVerifier::development, api).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<UnavailablePhoneVerifier*>(makePhoneVerifier(qiro::PhoneVerifier::firebase, api).get()),
            nullptr);
}

TEST_F(PhoneVerifierTest, TheDevelopmentVerifierAsksTheBackendForACode) {
  answerPost(DevelopmentPhoneVerifier::kSendCodePath, 200, R"({"data":{"verificationId":"v-42"}})");
  DevelopmentPhoneVerifier verifier(api);
  for (const auto purpose : {VerificationPurpose::signup, VerificationPurpose::reset}) {
    const auto sent = run(verifier.sendCode("+237670000009", purpose, std::nullopt));
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->verificationId, "v-42");
    // The second round finds two recorded requests on this path, so the last one is the one to
    // read.
    const auto seen = server.requests("POST", std::string("/api/v1") + DevelopmentPhoneVerifier::kSendCodePath).back();
    EXPECT_EQ(seen.body, std::string(R"({"phone":"+237670000009","purpose":")") + std::string(toText(purpose)) + "\"}");
    EXPECT_FALSE(seen.hasHeader("Authorization"));
  }
}

// An answer with status 200 but no usable id is as permanent a failure as the 409, yet it carries
// no status, because the HTTP exchange itself succeeded.
TEST_F(PhoneVerifierTest, TheDevelopmentVerifierReportsFailedSends) {
  DevelopmentPhoneVerifier verifier(api);
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::optional<int> expectedStatus;
  };
  const Case cases[] = {
      {"number already registered", 409, R"({"error":{"code":"PHONE_ALREADY_REGISTERED","message":"taken"}})", 409},
      {"answer without an id", 200, R"({"data":{}})", std::nullopt},
      {"empty id", 200, R"({"data":{"verificationId":""}})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerPost(DevelopmentPhoneVerifier::kSendCodePath, c.status, c.body);
    const auto sent = run(verifier.sendCode("+237670000009", VerificationPurpose::signup, std::nullopt));
    ASSERT_FALSE(sent.has_value());
    EXPECT_EQ(sent.error().kind, ErrorKind::Permanent);
    EXPECT_EQ(sent.error().status, c.expectedStatus);
    EXPECT_FALSE(sent.error().message.empty());
  }

  ApiClient nowhere(storage, "http://127.0.0.1:1/api/v1");
  DevelopmentPhoneVerifier offline(nowhere);
  const auto sent = run(offline.sendCode("+237670000009", VerificationPurpose::signup, std::nullopt));
  ASSERT_FALSE(sent.has_value());
  // A connection that could not be made is transient, unlike the refusals above, so a caller can
  // tell the two apart.
  EXPECT_EQ(sent.error().kind, ErrorKind::Transient);
}

// A code must be exactly six digits: five, seven, a letter among them or nothing at all is invalid
// input.
TEST_F(PhoneVerifierTest, TheProofCarriesTheCodeToTheExchange) {
  DevelopmentPhoneVerifier verifier(api);
  for (const char* bad : {"12345", "1234567", "12a456", ""}) {
    SCOPED_TRACE(bad);
    const auto proof = run(verifier.verify("v-42", bad));
    ASSERT_FALSE(proof.has_value());
    EXPECT_EQ(proof.error().kind, ErrorKind::InvalidInput);
  }
  // A well-formed code does not help without a verification id.
  EXPECT_FALSE(run(verifier.verify("", "123456")).has_value());

  const auto proof = run(verifier.verify("v-42", "123456"));
  ASSERT_TRUE(proof.has_value());
  answerPost("/auth/register/verify-phone", 200, R"({"data":{"setupToken":"st-1","purpose":"signup"}})");
  AuthRepositoryImpl repository(api);
  // The proof's members go into the request as they are, so the names chosen by the verifier are
  // the ones the backend receives.
  const auto exchanged = run(repository.verifyPhone("+237670000009", proof->members));
  ASSERT_TRUE(exchanged.has_value());
  EXPECT_EQ(exchanged->json["setupToken"], "st-1");
  EXPECT_EQ(lastBody("POST", "/auth/register/verify-phone"),
            Json::parse(R"({"phone":"+237670000009","verificationId":"v-42","code":"123456"})"));
  // Checking a code asks for no new one.
  EXPECT_EQ(server.count("POST", std::string("/api/v1") + DevelopmentPhoneVerifier::kSendCodePath), 0u);
}

}  // namespace
}  // namespace qiro::auth
