#pragma once
// A development backend on an ephemeral loopback port with a manual clock,
// and a small JSON client for it.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "dev_backend.h"

namespace qiro::devbackend::testing {

using Json = nlohmann::ordered_json;

struct Answer {
  int status = 0;
  Json body;
  std::string code() const;   // error.code, "" when none
  const Json& data() const;   // body.data
};

class Api {
 public:
  explicit Api(int port);
  // `token` empty: no Authorization header; `storeId` non-empty: X-Store-Id.
  Answer call(const std::string& method, const std::string& path, const Json& body = nullptr,
              const std::string& token = "", const std::string& storeId = "",
              const httplib::Headers& extra = {});
  // The raw body as sent (for malformed JSON).
  Answer raw(const std::string& method, const std::string& path, const std::string& body,
             const std::string& token = "");

 private:
  httplib::Client client_;
};

struct Session {
  std::string access;
  std::string refresh;
  std::string userId;
  std::string storeId;        // first store
  std::string secondStoreId;  // owner's second store, if any
};

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { stopBackend(); }

  // (Re)starts the backend with `options` (clock and log filled in when unset).
  void start(Options options = {});
  void stopBackend();

  Session signInOwner(const std::string& phone = demo::kOwnerPhone, const std::string& pin = demo::kOwnerPin);
  Session signInSalesperson(const std::string& email = demo::kSalespersonEmail,
                            const std::string& pin = demo::kSalespersonPin);
  // A new owner with one store, through the development verifier.
  Session signUpOwner(const std::string& phone, const std::string& pin, const std::string& storeName);
  // A call as the signed-in user, with the session's first store as X-Store-Id.
  Answer as(const Session& s, const std::string& method, const std::string& path, const Json& body = nullptr);

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::vector<std::string> logLines;
  std::unique_ptr<DevBackend> backend;
  std::unique_ptr<Api> api;
};

}  // namespace qiro::devbackend::testing
