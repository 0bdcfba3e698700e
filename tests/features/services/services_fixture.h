/*
 * Gives each test a server to script, lazily made repositories that share one database and one
 * sync counter, and helpers that write rows directly with SQL. Rows added by the helpers leave no
 * queue entry, so a test can tell stored data from a change waiting to be sent.
 */
#pragma once
// A database at a fixed fake time with the services feature's repositories
// over it, the catalogue's backend a loopback fake server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/services/data/job_repository.h"
#include "features/services/data/service_repository.h"

namespace qiro::services::test {

class ServicesTest : public qiro::test::StoreDataTest {
 protected:
  // The access token is written before a test can make a request, so the client finds one when it
  // reads the storage.
  ServicesTest() : storage(secure) {
    qiro::test::run(secure->write(std::string(SecureStorageService::kAccessToken), "t1"));
  }
  // A destructor's body runs before the members are destroyed, so requests are finished while the
  // client and the server still exist.
  ~ServicesTest() override { qiro::test::finishRequestsInFlight(client.http()); }

  ServiceRepository& catalogue() {
    // The callback counts in the same syncKicks as the one in jobs(), so a test using both sees
    // their sum.
    if (!catalogue_) catalogue_ = std::make_unique<ServiceRepository>(client, db(), [this] { ++syncKicks; });
    return *catalogue_;
  }
  JobRepository& jobs() {
    if (!jobs_) jobs_ = std::make_unique<JobRepository>(db(), [this] { ++syncKicks; });
    return *jobs_;
  }

  void addService(const std::string& id, const std::string& name, std::int64_t price, bool active = true,
                  const std::string& store = "st1") {
    exec("INSERT INTO local_services (id, store_id, name, price, is_active) VALUES (?, ?, ?, ?, ?)",
         {id, store, name, static_cast<long long>(price), static_cast<long long>(active ? 1 : 0)});
  }
  void addProduct(const std::string& id, const std::string& name, std::int64_t price, std::int64_t stock,
                  std::int64_t cost = 0, bool active = true, const std::string& store = "st1") {
    // An empty name is stored as SQL NULL, which gives a product without a custom name.
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, is_active) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)",
         {id, store, name.empty() ? SqlValue() : SqlValue(name), static_cast<long long>(cost),
          static_cast<long long>(price), static_cast<long long>(stock), static_cast<long long>(active ? 1 : 0)});
  }

  // The order of these members matters: storage is built from secure, and client from storage and
  // the server's address. Destruction runs in reverse, so the client goes first.
  qiro::test::FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient client{storage, server.baseUrl()};
  int syncKicks = 0;

 private:
  std::unique_ptr<ServiceRepository> catalogue_;
  std::unique_ptr<JobRepository> jobs_;
};

}  // namespace qiro::services::test
