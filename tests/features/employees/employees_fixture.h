#pragma once
// A fake backend on loopback with an ApiClient over a signed-in session and
// a real database; and a member repository whose answers a test sets or
// holds back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/api_client.h"
#include "core/network/completion.h"
#include "core/network/fake_http_server.h"
#include "core/storage/database/database_fixture.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "features/employees/data/employee_repository.h"
#include "features/employees/held_employee_repository.h"

namespace qiro::test {

class EmployeesBackendTest : public DatabaseTest {
 protected:
  EmployeesBackendTest() : storage(store) {
    language.emplace(LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return "en"; }});
    run(store->write("access_token", "acc-1"));
    run(store->write("refresh_token", "ref-1"));
  }

  Json lastBody(const std::string& method, const std::string& path) const {
    const auto seen = server.requests(method, "/api/v1" + path);
    return seen.empty() || seen.back().body.empty() ? Json() : Json::parse(seen.back().body);
  }
  std::size_t calls(const std::string& method, const std::string& path) const {
    return server.requests(method, "/api/v1" + path).size();
  }

  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient api{storage, server.baseUrl()};
  std::optional<ScopedLanguageSources> language;
};

}  // namespace qiro::test
