#include <gtest/gtest.h>

#include "core/network/completion.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/storage/secure/task_errors.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::run;

using test::catching;

class SecureStorageTest : public ::testing::Test {
 protected:
  std::shared_ptr<MemorySecureStore> memory_ = std::make_shared<MemorySecureStore>();
  SecureStorageService service_{memory_};
};

TEST_F(SecureStorageTest, ReadWriteDelete) {
  EXPECT_FALSE(run(service_.read("user_data")).has_value());
  run(service_.write("user_data", R"({"id":"u1","role":"owner"})"));
  run(service_.write("user_data", R"({"id":"u2"})"));
  EXPECT_EQ(run(service_.read("user_data")), R"({"id":"u2"})");
  run(service_.deleteKey("user_data"));
  run(service_.deleteKey("user_data"));
  EXPECT_FALSE(run(service_.read("user_data")).has_value());
}

TEST_F(SecureStorageTest, TokensAreFoundUnderCurrentOrLegacyKeys) {
  using Entries = std::map<std::string, std::string>;
  const struct Case {
    const char* name;
    Entries stored;
    bool access;  // else the refresh token
    std::optional<std::string> expected;
    Entries after;
  } cases[] = {
      {"current key, trimmed", {{"access_token", " a1 "}}, true, "a1", {{"access_token", " a1 "}}},
      {"only under token: copied", {{"token", " t1\n"}}, true, "t1", {{"token", " t1\n"}, {"access_token", "t1"}}},
      {"blank current key counts as absent",
       {{"access_token", "   "}, {"accessToken", "a2"}},
       true,
       "a2",
       {{"access_token", "a2"}, {"accessToken", "a2"}}},
      {"accessToken before token",
       {{"accessToken", "first"}, {"token", "second"}},
       true,
       "first",
       {{"access_token", "first"}, {"accessToken", "first"}, {"token", "second"}}},
      {"blank legacy copies skipped",
       {{"accessToken", " "}, {"token", "t3"}},
       true,
       "t3",
       {{"access_token", "t3"}, {"accessToken", " "}, {"token", "t3"}}},
      {"nothing anywhere", {{"access_token", ""}, {"token", "  "}}, true, std::nullopt,
       {{"access_token", ""}, {"token", "  "}}},
      {"refresh token from its legacy key",
       {{"refreshToken", "r1"}},
       false,
       "r1",
       {{"refresh_token", "r1"}, {"refreshToken", "r1"}}},
      {"refresh token never read from access keys", {{"token", "t"}}, false, std::nullopt, {{"token", "t"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto memory = std::make_shared<MemorySecureStore>();
    SecureStorageService service(memory);
    for (const auto& [k, v] : c.stored) ASSERT_TRUE(run(memory->write(k, v)));
    EXPECT_EQ(run(c.access ? service.readAccessToken() : service.readRefreshToken()), c.expected);
    EXPECT_EQ(memory->entries(), c.after);
  }
}

TEST_F(SecureStorageTest, ClearAllRemovesEveryKeyLegacyIncluded) {
  for (const auto& key : SecureStorageService::allKeys()) ASSERT_TRUE(run(memory_->write(key, "v")));
  run(service_.write("something_else", "v"));
  EXPECT_EQ(SecureStorageService::allKeys().size(), 9U);
  run(service_.clearAll());
  EXPECT_TRUE(memory_->entries().empty());
}

TEST_F(SecureStorageTest, StoreErrorsReachTheCaller) {
  const struct Case {
    const char* name;
    std::function<Task<>(SecureStorageService&)> op;
  } cases[] = {
      {"read", [](SecureStorageService& s) -> Task<> { co_await s.read("user_data"); }},
      {"write", [](SecureStorageService& s) { return s.write("access_token", "secret"); }},
      {"delete", [](SecureStorageService& s) { return s.deleteKey("employee_id"); }},
      {"clearAll", [](SecureStorageService& s) { return s.clearAll(); }},
      {"token lookup", [](SecureStorageService& s) -> Task<> { co_await s.readAccessToken(); }},
  };
  for (const ErrorKind kind : {ErrorKind::Unavailable, ErrorKind::Permanent, ErrorKind::Transient}) {
    memory_->failWith(kind);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::string(toText(kind)));
      try {
        run(c.op(service_));
        ADD_FAILURE() << "no error";
      } catch (const SecureStoreError& e) {
        EXPECT_EQ(e.kind(), kind);
        EXPECT_EQ(e.error().kind, kind);
      }
    }
  }
  EXPECT_TRUE(memory_->entries().empty());
}

// A store whose reads answer only when the test says so, as the platform's
// credential service answers after a while.
class HeldReadsStore final : public SecureStore {
 public:
  Task<Result<std::optional<std::string>>> read(std::string key) override {
    const Completion<bool> released = release_;
    co_await released;
    co_return std::optional<std::string>(key == "token" ? "legacy" : std::string());
  }
  Task<Result<>> write(std::string, std::string) override { co_return Result<>{}; }
  Task<Result<>> remove(std::string) override { co_return Result<>{}; }
  Task<Result<>> removeAll(std::vector<std::string>) override { co_return Result<>{}; }
  void release() { release_.set(true); }

 private:
  Completion<bool> release_;
};

// The application may close while a token read waits for the credential
// service: the answer arriving afterwards must not reach the gone service.
TEST(SecureStorageLifetime, AReadOutlivingTheServiceEndsWithAnErrorInsteadOfTouchingIt) {
  auto store = std::make_shared<HeldReadsStore>();
  HeldReadsStore* held = store.get();
  std::weak_ptr<HeldReadsStore> watched = store;
  auto service = std::make_unique<SecureStorageService>(std::move(store));
  std::optional<std::optional<std::string>> token;
  std::exception_ptr error;
  qiro::detach(test::detail::settle(service->readAccessToken(), token, error));
  service.reset();
  ASSERT_FALSE(watched.expired()) << "the pending read keeps the store";
  held->release();
  test::drainEvents();
  EXPECT_FALSE(token);
  ASSERT_TRUE(error);
  try {
    std::rethrow_exception(error);
  } catch (const SecureStoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Unavailable);
  }
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace qiro
