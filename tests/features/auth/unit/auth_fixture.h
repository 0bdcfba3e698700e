#pragma once
// A fake backend on loopback, an ApiClient over an in-memory secure store
// holding a signed-in session, and a chosen device language.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/json.h"
#include "support/test_support.h"

namespace qiro::auth::test {

class AuthFixture : public ::testing::Test {
 protected:
  AuthFixture() : storage(store) {
    speak("en");
    qiro::test::run(store->write("access_token", "acc-1"));
    qiro::test::run(store->write("refresh_token", "ref-1"));
  }

  void speak(std::string locale) {
    language.reset();
    language.emplace(LanguageSources{[locale] { return std::optional<std::string>(locale); }, [] { return "en"; }});
  }

  // Answers POST /api/v1<path> with `status` and `body`.
  void answerPost(const std::string& path, int status, const std::string& body) {
    server.answer("POST", "/api/v1" + path, status, body);
  }
  // The body of the last request to /api/v1<path>, parsed.
  Json lastBody(const std::string& method, const std::string& path) const {
    const auto seen = server.requests(method, "/api/v1" + path);
    return seen.empty() ? Json() : Json::parse(seen.back().body);
  }

  qiro::test::FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient api{storage, server.baseUrl()};
  std::optional<ScopedLanguageSources> language;
};

}  // namespace qiro::auth::test
