/*
 * Runs ApiClient against a development backend to check that an expired access token is renewed
 * without the caller noticing. The fixture starts the backend on a clock moved by hand and gives
 * the client a secure store kept in memory. The test signs in, stores both tokens itself, lets the
 * access token expire, then counts the requests the backend saw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/network/api_client.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "dev_backend.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using namespace std::chrono_literals;
using test::run;

class ApiClientIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devbackend::Options options;
    options.clock = backendClock;
    options.accessTokenLifetime = 60s;
    options.log = [](const std::string&) {};
    backend = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend->start().has_value());
    // The address is asked for after start() has succeeded.
    client = std::make_unique<ApiClient>(storage, backend->baseUrl());
  }
  void TearDown() override {
    // The client goes before the backend it talks to is stopped.
    client.reset();
    if (backend) backend->stop();
  }

  std::size_t calls(const std::string& method, const std::string& path) const {
    const auto seen = backend->requests();
    return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&](const auto& r) {
      // `path` is given without the API base path, as in the client calls; the backend records it
      // with that prefix.
      return r.method == method && r.path == std::string(devbackend::kApiBasePath) + path;
    }));
  }
  // Reads the store directly, past SecureStorageService, to see what was really saved.
  std::optional<std::string> stored(const std::string& key) {
    const auto it = store->entries().find(key);
    return it == store->entries().end() ? std::nullopt : std::optional(it->second);
  }

  std::shared_ptr<devbackend::ManualClock> backendClock = std::make_shared<devbackend::ManualClock>();
  std::unique_ptr<devbackend::DevBackend> backend;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  // Built from `store`, so it must stay declared after it. `client` comes later still and is
  // destroyed first.
  SecureStorageService storage{store};
  std::unique_ptr<ApiClient> client;
};

TEST_F(ApiClientIntegrationTest, AnExpiredAccessTokenIsRefreshedOnceAndTheCallRepeated) {
  Json credentials = {{"phone", devbackend::demo::kOwnerPhone}, {"pin", devbackend::demo::kOwnerPin}};
  RequestBody body = credentials;
  const HttpResult signIn = run(client->http().post("/auth/login", std::move(body)));
  ASSERT_TRUE(signIn.has_value());
  const Json& data = signIn->data["data"];
  run(storage.write("access_token", data["accessToken"].get<std::string>()));
  run(storage.write("refresh_token", data["refreshToken"].get<std::string>()));
  const auto firstAccess = stored("access_token");

  ASSERT_TRUE(run(client->http().get("/auth/profile")).has_value());
  EXPECT_EQ(calls("POST", "/auth/refresh"), 0u);

  // One second past the 60 s lifetime, without any real waiting.
  backendClock->advance(61s);
  const HttpResult afterExpiry = run(client->http().get("/auth/profile"));
  ASSERT_TRUE(afterExpiry.has_value());
  EXPECT_EQ(afterExpiry->data["data"]["user"]["phone"], devbackend::demo::kOwnerPhone);
  EXPECT_EQ(calls("GET", "/auth/profile"), 3u);  // before, the refused one, the repetition
  EXPECT_EQ(calls("POST", "/auth/refresh"), 1u);
  EXPECT_NE(stored("access_token"), firstAccess);

  // The new token serves the next call without another refresh.
  ASSERT_TRUE(run(client->http().get("/auth/profile")).has_value());
  EXPECT_EQ(calls("POST", "/auth/refresh"), 1u);
}

}  // namespace
}  // namespace qiro
