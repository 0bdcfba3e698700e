/*
 * Drives the secure storage service against stores kept in memory, so no platform keyring is
 * needed. The tests fill the store directly, act through the service, then compare its answers
 * with what the store holds. Two special stores make timing visible: one counts reads and can
 * delay an answer it has already taken, the other delays its reads until released. They pin down
 * when a token is answered without asking the store, and what becomes of a read overtaken by a
 * change or by the service's destruction. In those tests the read starts first, and the release
 * comes last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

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
  // Declared before the service, which is built from it: members are initialised in declaration
  // order. The test and the service share this one store, so entries and failures set here are
  // seen by the service.
  std::shared_ptr<MemorySecureStore> memory_ = std::make_shared<MemorySecureStore>();
  SecureStorageService service_{memory_};
};

// The second write must replace the first value, and the second delete must pass although the key
// is already gone: a store error would come out of run as an exception and fail the test.
TEST_F(SecureStorageTest, ReadWriteDelete) {
  EXPECT_FALSE(run(service_.read("user_data")).has_value());
  run(service_.write("user_data", R"({"id":"u1","role":"owner"})"));
  run(service_.write("user_data", R"({"id":"u2"})"));
  EXPECT_EQ(run(service_.read("user_data")), R"({"id":"u2"})");
  run(service_.deleteKey("user_data"));
  run(service_.deleteKey("user_data"));
  EXPECT_FALSE(run(service_.read("user_data")).has_value());
}

// Each case compares the whole store afterwards, so a lookup that changed or removed a legacy
// entry would fail as well as one that returned the wrong token. With " t1\n" under token, the
// answer and the new access_token entry are "t1", while the legacy entry keeps its blanks.
TEST_F(SecureStorageTest, TokensAreFoundUnderCurrentOrLegacyKeys) {
  using Entries = std::map<std::string, std::string>;
  const struct Case {
    const char* name;
    Entries stored;
    bool access;  // else the refresh token
    std::optional<std::string> expected;
    // The complete contents expected after the lookup, not just the additions.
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
    // A new store and service per case, so neither a stored copy nor a remembered token leaks into
    // the next one.
    auto memory = std::make_shared<MemorySecureStore>();
    SecureStorageService service(memory);
    for (const auto& [k, v] : c.stored) ASSERT_TRUE(run(memory->write(k, v)));
    EXPECT_EQ(run(c.access ? service.readAccessToken() : service.readRefreshToken()), c.expected);
    EXPECT_EQ(memory->entries(), c.after);
  }
}

// The extra key must disappear too, since the store has to end up empty. The size check makes a
// change to the key list show up here.
TEST_F(SecureStorageTest, ClearAllRemovesEveryKeyLegacyIncluded) {
  for (const auto& key : SecureStorageService::allKeys()) ASSERT_TRUE(run(memory_->write(key, "v")));
  run(service_.write("something_else", "v"));
  EXPECT_EQ(SecureStorageService::allKeys().size(), 9U);
  run(service_.clearAll());
  EXPECT_TRUE(memory_->entries().empty());
}

// Runs five operations under three error kinds. The kind must arrive unchanged both in the
// exception and in the error it carries; an exception of another type is not caught here and fails
// the test.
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
    // The failure mode stays on for the whole inner loop and is replaced by the next kind.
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
  // The store was never filled, so an entry here would mean that a write reported as failed had
  // stored its value anyway.
  EXPECT_TRUE(memory_->entries().empty());
}

// A store in memory that counts the reads of each key and, while told to,
// holds each read's answer, taken when the read was asked, until released:
// the platform's store answers over the bus, after changes asked later may
// already have been made.
class ObservedStore final : public SecureStore {
 public:
  Task<Result<std::optional<std::string>>> read(std::string key) override {
    // Counted before the wait, so a read still being held is already included.
    ++reads[key];
    // The answer is taken before the wait. A change made while the read is held therefore cannot
    // alter it, which is how a stale answer is produced.
    auto answer = co_await memory->read(std::move(key));
    if (held) {
      // A copy, because the test resets the held member before it releases the read; a reference
      // into it would dangle across the suspension.
      const Completion<bool> released = *held;
      co_await released;
    }
    co_return answer;
  }
  Task<Result<>> write(std::string key, std::string value) override {
    co_return co_await memory->write(std::move(key), std::move(value));
  }
  Task<Result<>> remove(std::string key) override { co_return co_await memory->remove(std::move(key)); }
  Task<Result<>> removeAll(std::vector<std::string> keys) override {
    co_return co_await memory->removeAll(std::move(keys));
  }

  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  std::map<std::string, int> reads;
  std::optional<Completion<bool>> held;
};

// Fails one write and then makes the store work again. The error is caught as a value so that the
// second failWith is reached; otherwise the later token reads would fail too. Both references must
// outlive the task.
Task<> failedWrite(SecureStorageService& s, ObservedStore& store, std::string key, std::string value) {
  store.memory->failWith(ErrorKind::Transient);
  const test::Caught caught = co_await catching(s.write(std::move(key), std::move(value)));
  store.memory->failWith(std::nullopt);
  EXPECT_TRUE(caught.error) << "the write should have failed";
}

// After the steps, two token reads answer `expected` and ask the store under
// the token's current key `storeReads` times in all.
TEST(SecureStorageTokens, ATokenReadOrWrittenThroughTheServiceIsAnsweredFromMemoryUntilItChanges) {
  using Steps = std::function<Task<>(SecureStorageService&, ObservedStore&)>;
  const struct Case {
    const char* name;
    std::map<std::string, std::string> stored;
    Steps steps;
    bool access;  // else the refresh token
    std::optional<std::string> expected;
    // Counts just the reads made after the steps, and just those under the current key; lookups
    // under legacy keys are not included. A found token costs at most 1, as the second read is
    // answered from memory. An absent one costs 2, because absence is not remembered.
    int storeReads;
  } cases[] = {
      {"a stored token is read from the store", {{"access_token", " a1 "}}, nullptr, true, "a1", 1},
      {"repeated reads ask the store once",
       {{"access_token", " a1 "}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> { co_await s.readAccessToken(); },
       true, "a1", 0},
      {"a token written through the service is not read back",
       {{"access_token", "a1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> { co_await s.write("access_token", " w1 "); },
       true, "w1", 0},
      {"a write after a read is seen",
       {{"access_token", "a1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> {
         co_await s.readAccessToken();
         co_await s.write("access_token", "w2");
       },
       true, "w2", 0},
      {"a delete is seen",
       {{"access_token", "a1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> {
         // Makes the service remember a1 first, so the delete has something to discard. Both later
         // reads then go to the store and find nothing, hence 2.
         co_await s.readAccessToken();
         co_await s.deleteKey("access_token");
       },
       true, std::nullopt, 2},
      {"clearAll is seen",
       {{"refresh_token", "r1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> {
         co_await s.readRefreshToken();
         co_await s.clearAll();
       },
       false, std::nullopt, 2},
      {"a failed write leaves what the store holds",
       {{"access_token", "a1"}},
       [](SecureStorageService& s, ObservedStore& store) -> Task<> {
         co_await s.readAccessToken();
         // The failed write must discard the remembered a1 without keeping w3: the next read asks
         // the store once and gets a1 again.
         co_await failedWrite(s, store, "access_token", "w3");
       },
       true, "a1", 1},
      {"a failed first write leaves what the store holds",
       {{"refresh_token", "r1"}},
       [](SecureStorageService& s, ObservedStore& store) -> Task<> {
         co_await failedWrite(s, store, "refresh_token", "w4");
       },
       false, "r1", 1},
      {"a blank write is not kept: the legacy copy is read again",
       {{"token", "t1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> { co_await s.write("access_token", "  "); },
       true, "t1", 1},
      {"a legacy copy is copied and then kept", {{"refreshToken", "r2"}}, nullptr, false, "r2", 1},
      {"the tokens are kept apart",
       {{"access_token", "a1"}, {"refresh_token", "r1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> { co_await s.write("access_token", "w5"); },
       false, "r1", 1},
      {"other keys change nothing",
       {{"access_token", "a1"}},
       [](SecureStorageService& s, ObservedStore&) -> Task<> {
         co_await s.readAccessToken();
         co_await s.write("user_data", "{}");
         // Deleting a legacy key leaves the remembered access token in place, so the count stays
         // 0.
         co_await s.deleteKey("token");
       },
       true, "a1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<ObservedStore>();
    SecureStorageService service(store);
    // Written past the service, which therefore remembers nothing yet.
    for (const auto& [k, v] : c.stored) ASSERT_TRUE(run(store->memory->write(k, v)));
    if (c.steps) run(c.steps(service, *store));
    // Drops the reads made by the steps, so that the expected counts cover the two reads below
    // alone.
    store->reads.clear();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(run(c.access ? service.readAccessToken() : service.readRefreshToken()), c.expected) << i;
    }
    // Indexing the map yields 0 for a key that was never read, which is what the zero cases rely
    // on.
    EXPECT_EQ(store->reads[c.access ? "access_token" : "refresh_token"], c.storeReads);
  }
}

// A read answered after a change of its key began answers what the store
// held when asked, but the next read must see the change.
TEST(SecureStorageTokens, AReadAnsweredAfterAChangeIsNotKept) {
  using Change = std::function<Task<>(SecureStorageService&)>;
  const struct Case {
    const char* name;
    Change change;
    std::optional<std::string> expected;
  } cases[] = {
      {"write", [](SecureStorageService& s) { return s.write("access_token", "new"); }, "new"},
      {"delete", [](SecureStorageService& s) { return s.deleteKey("access_token"); }, std::nullopt},
      {"clearAll", [](SecureStorageService& s) { return s.clearAll(); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_shared<ObservedStore>();
    ObservedStore& observed = *store;
    SecureStorageService service(store);
    ASSERT_TRUE(run(observed.memory->write("access_token", "old")));
    // From here on reads are held; writes and removals still go straight through.
    observed.held.emplace();
    // The outer optional tells whether the read finished, the inner one whether it found a token.
    std::optional<std::optional<std::string>> late;
    std::exception_ptr error;
    // Started without waiting, since run would block on the held answer. The store takes "old" at
    // this point, before the change below.
    qiro::detach(test::detail::settle(service.readAccessToken(), late, error));
    run(c.change(service));
    const Completion<bool> release = *observed.held;
    // Ends the holding before the release, so that the final read is not held as well. The copy
    // made above still reaches the waiting read.
    observed.held.reset();
    release.set(true);
    test::drainEvents();
    ASSERT_FALSE(error);
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late, "old");
    // Had the late "old" been remembered, this read would return it instead of the changed value.
    EXPECT_EQ(run(service.readAccessToken()), c.expected);
  }
}

// A store whose reads answer only when the test says so, as the platform's
// credential service answers after a while.
class HeldReadsStore final : public SecureStore {
 public:
  Task<Result<std::optional<std::string>>> read(std::string key) override {
    // The wait uses a copy in the coroutine's own frame rather than the store's member.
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
  // The shared pointer is moved into the service next, so this plain pointer is valid only while
  // something else keeps the store alive; the expiry check below confirms that before it is used.
  HeldReadsStore* held = store.get();
  std::weak_ptr<HeldReadsStore> watched = store;
  auto service = std::make_unique<SecureStorageService>(std::move(store));
  std::optional<std::optional<std::string>> token;
  std::exception_ptr error;
  qiro::detach(test::detail::settle(service->readAccessToken(), token, error));
  // Destroys the service while its read is still waiting. The store must survive through the
  // pending read alone.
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
  // Once the read has ended, nothing may still own the store; a leaked coroutine would keep it
  // alive.
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace qiro
