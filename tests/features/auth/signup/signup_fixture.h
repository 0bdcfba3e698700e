#pragma once
// The sign-up screens' state classes over a real AuthBloc and repository, a
// fake backend on loopback, a scripted phone verifier, a recording navigator
// and recorded haptics. Timers run on a fake clock where a test installs one.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/design/haptics.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/router/recording_navigator.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/json.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "support/test_support.h"

namespace qiro::auth::test {

// Answers at once with what the test set; counts every call.
class ScriptedVerifier final : public PhoneVerifier {
 public:
  Task<Result<CodeSent>> sendCode(std::string phone, VerificationPurpose purpose,
                                  std::optional<std::string> resendToken) override {
    sends.push_back({std::move(phone), purpose, std::move(resendToken)});
    if (!sendSucceeds) co_return fail(ErrorKind::Unavailable, "not available");
    co_return CodeSent{"v-" + std::to_string(sends.size()), "r-" + std::to_string(sends.size())};
  }
  Task<Result<PhoneProof>> verify(std::string verificationId, std::string code) override {
    verifies.push_back({verificationId, code});
    if (!verifySucceeds) co_return fail(ErrorKind::InvalidInput, "wrong code");
    PhoneProof proof;
    proof.members["verificationId"] = verificationId;
    proof.members["code"] = code;
    co_return proof;
  }

  struct Send {
    std::string phone;
    VerificationPurpose purpose;
    std::optional<std::string> resendToken;
  };
  std::vector<Send> sends;
  std::vector<std::pair<std::string, std::string>> verifies;
  bool sendSucceeds = true;
  bool verifySucceeds = true;
};

class SignupFixture : public ::testing::Test {
 protected:
  SignupFixture() {
    language.emplace(LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return "en"; }});
  }

  // Answers POST /api/v1<path> with `status` and `body`.
  void answerPost(const std::string& path, int status, const std::string& body) {
    server.answer("POST", "/api/v1" + path, status, body);
  }
  std::vector<Json> bodiesOf(const std::string& path) const {
    std::vector<Json> out;
    for (const auto& r : server.requests("POST", "/api/v1" + path)) out.push_back(Json::parse(r.body));
    return out;
  }
  // Waits until AuthBloc has settled on a state other than loading.
  void settle() {
    qiro::test::spinUntil([this] { return !bloc.isLoading(); });
    qiro::test::drainEvents();
  }
  std::vector<design::HapticKind> takeHaptics() {
    auto out = haptics.events;
    haptics.events.clear();
    return out;
  }
  // The navigator's calls as "push /x", "go /y", "pop".
  std::vector<std::string> moves() const {
    std::vector<std::string> out;
    for (const auto& call : nav.calls()) {
      using K = testing::RecordingNavigator::Kind;
      out.push_back(call.kind == K::go ? "go " + call.location
                    : call.kind == K::push ? "push " + call.location
                                           : std::string("pop"));
    }
    return out;
  }
  QVariant lastExtra() const { return nav.calls().empty() ? QVariant() : nav.calls().back().value; }

  qiro::test::FakeHttpServer server;
  std::optional<ScopedLanguageSources> language;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  ApiClient api{storage, server.baseUrl()};
  AuthRepositoryImpl repository{api};
  ScriptedVerifier verifier;
  AuthBloc bloc{AuthBlocServices{repository, storage, &verifier}};
  testing::RecordingNavigator nav;
  ScopedService<Navigator> scopedNavigator{nav};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
};

}  // namespace qiro::auth::test
