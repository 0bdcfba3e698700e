/*
 * Stands in for the server side of AuthBloc: a scripted operation first appends its name and
 * arguments to calls, then passes the shared gate, and only then returns its answer field. Since
 * the answer is read after the wait, a test can set it while the request is held and then release
 * it. Operations marked as unused return a fixed failure and leave no record, apart from logout,
 * which succeeds.
 */
#pragma once
// An AuthRepository with scripted answers, recording each call. With `hold`
// set, a call waits until release() (one held call at a time), so a test can
// act while the request is under way.
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "features/auth/data/auth_repository.h"

namespace qiro::auth::testing {

class FakeAuthRepository final : public AuthRepository {
 public:
  struct Call {
    std::string operation;
    std::vector<std::string> args;
    // Compares the name and the arguments in order, so a test can check a whole call in one
    // expectation.
    bool operator==(const Call&) const = default;
  };

  // Until a test scripts something, an operation succeeds with empty data.
  Either<AnswerData> loginRequestAnswer = AnswerData{};
  Either<AnswerData, ApiException> loginAnswer = AnswerData{};
  Either<AnswerData> resetPinAnswer = AnswerData{};
  Either<AnswerData> lookupAnswer = AnswerData{};
  Either<AnswerData, ApiException> salespersonLoginAnswer = AnswerData{};
  Either<AnswerData> salespersonSetPinAnswer = AnswerData{};
  Either<void> deleteAccountAnswer;

  std::vector<Call> calls;
  bool hold = false;

  // Lets the held call answer.
  void release() {
    // The gate is replaced before the old one completes. Completing it may resume the waiting call
    // at once, and a request started from there has to find a fresh gate, not one that is already
    // open.
    Completion<bool> gate = gate_;
    gate_ = Completion<bool>();
    gate.set(true);
  }
  std::size_t count(const std::string& operation) const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.operation == operation ? 1 : 0;
    return n;
  }

  Task<Either<AnswerData>> loginRequest(std::string phone) override {
    calls.push_back({"loginRequest", {phone}});
    co_await wait();
    co_return loginRequestAnswer;
  }
  Task<Either<AnswerData, ApiException>> login(std::string phone, std::string pin) override {
    calls.push_back({"login", {phone, pin}});
    co_await wait();
    co_return loginAnswer;
  }
  Task<Either<AnswerData>> resetPin(std::string setupToken, std::string pin) override {
    calls.push_back({"resetPin", {setupToken, pin}});
    co_await wait();
    co_return resetPinAnswer;
  }
  Task<Either<AnswerData>> salespersonLookup(std::string email) override {
    calls.push_back({"salespersonLookup", {email}});
    co_await wait();
    co_return lookupAnswer;
  }
  Task<Either<AnswerData, ApiException>> salespersonLogin(std::string email, std::string pin) override {
    calls.push_back({"salespersonLogin", {email, pin}});
    co_await wait();
    co_return salespersonLoginAnswer;
  }
  Task<Either<AnswerData>> salespersonSetPin(std::string token, std::string pin) override {
    calls.push_back({"salespersonSetPin", {token, pin}});
    co_await wait();
    co_return salespersonSetPinAnswer;
  }

  // Not used by the sign-in screens.
  Task<Either<AnswerData>> checkPhone(std::string) override { co_return unused(); }
  Task<Either<AnswerData>> verifyPhone(std::string, Json) override { co_return unused(); }
  Task<Either<AnswerData>> setPin(std::string, std::string) override { co_return unused(); }
  Task<Either<AnswerData>> completeSetup(CompleteSetupRequest) override { co_return unused(); }
  // Succeeds without a record, so a sign-out between two cases adds nothing to calls.
  Task<Either<void>> logout(std::string) override { co_return Either<void>(); }
  Task<Either<void>> deleteAccount() override {
    calls.push_back({"deleteAccount", {}});
    co_await wait();
    co_return deleteAccountAnswer;
  }
  Task<Either<AnswerData>> fetchProfile() override { co_return unused(); }
  Task<Either<AnswerData>> refreshTokens(std::string) override { co_return unused(); }

 private:
  static Either<AnswerData> unused() { return left("not scripted"); }
  // Reads hold once, on entry: clearing it later does not free a call that already waits; only
  // release() does. The local copy keeps the awaited gate when release() puts a new one in gate_.
  Task<> wait() {
    if (!hold) co_return;
    Completion<bool> gate = gate_;
    co_await gate;
  }
  Completion<bool> gate_;
};

}  // namespace qiro::auth::testing
