#pragma once
// A fake backend on loopback with an ApiClient over a signed-in session, a
// real database, and a fake clock set in a chosen time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/database/database_fixture.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "support/test_support.h"

namespace qiro::test {

// A local wall time in the zone in force.
inline DateTime localAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime::local({.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
}

class BackendTest : public DatabaseTest {
 protected:
  BackendTest() : storage(store) {
    language.emplace(LanguageSources{[] { return std::optional<std::string>("en"); }, [] { return "en"; }});
    run(store->write("access_token", "acc-1"));
    run(store->write("refresh_token", "ref-1"));
  }

  void exec(const std::string& sql, SqlArgs args = {}) { await(db().customStatement(sql, std::move(args))); }
  std::int64_t scalarOf(const std::string& sql, SqlArgs args = {}) {
    const auto rows = await(db().customSelect(sql, std::move(args)));
    return rows.empty() ? -1 : rows.front().values().at(0).toInt().value_or(-1);
  }
  Json lastBody(const std::string& method, const std::string& path) const {
    const auto seen = server.requests(method, "/api/v1" + path);
    return seen.empty() ? Json() : Json::parse(seen.back().body);
  }

  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient api{storage, server.baseUrl()};
  std::optional<ScopedLanguageSources> language;
};

}  // namespace qiro::test
