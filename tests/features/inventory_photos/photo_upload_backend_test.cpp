/*
 * Runs the photo upload queue end to end against a development backend started inside the test,
 * which both signs uploads and hosts the images. The fixture signs in over HTTP, puts the access
 * token into the secure store and builds the API client and repository on it. The tests then write
 * a local path into a product's attributes, queue the same path and drain the queue. What counts
 * is the state of the database afterwards, and in the good case the bytes that the host serves
 * back.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "dev_backend.h"
#include "features/inventory/data/photo_upload_queue.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "image_host_fixture.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// The queue against the development backend: its signed parameters through
// the API client of a signed-in owner, the file to its own image host.
class PhotoUploadBackendTest : public StoreDataTest {
 protected:
  // The order matters: the backend must be running before the login, and the login supplies the
  // token and the store id that the client needs.
  void SetUp() override {
    devbackend::Options options;
    // A log function that does nothing keeps the backend's lines out of the test output.
    options.log = [](const std::string&) {};
    backend = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend->start().has_value());
    httplib::Client client("127.0.0.1", backend->port());
    // The login bypasses ApiClient, which is built further down once the token is in the store.
    const auto signedIn = client.Post(std::string(devbackend::kApiBasePath) + "/auth/login",
                                      R"({"phone":"+237670000001","pin":"1234"})", "application/json");
    ASSERT_TRUE(signedIn);
    const Json data = Json::parse(signedIn->body).at("data");
    storeId = data.at("stores").at(0).at("id").get<std::string>();
    run(store->write("access_token", data.at("accessToken").get<std::string>()));
    ApiClientHooks hooks;
    // Reads the member on each call, so the fixture must outlive `api`.
    hooks.currentStoreId = [this]() -> std::optional<std::string> { return storeId; };
    api = std::make_unique<ApiClient>(storage, backend->baseUrl(), std::move(hooks));
    repository = std::make_unique<InventoryRepository>(*api);
    imageHost = image_host::makeClient();
  }
  void TearDown() override { backend->stop(); }

  std::unique_ptr<devbackend::DevBackend> backend;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<InventoryRepository> repository;
  std::unique_ptr<HttpClient> imageHost;
  std::string storeId;
  TempDir photos;
};

TEST_F(PhotoUploadBackendTest, AQueuedPhotoEndsAsTheHostsAddressReadyForTheServer) {
  const auto path = writeFile(photos.file("front.jpg"), "\xFF\xD8 front picture");
  Json values = Json::object();
  // The slot has to hold the same path as the queued row, because the drain replaces a slot only
  // while it still shows the picture that was queued.
  values["photos"] = Json{{"front", path.string()}};
  exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, sync_status, updated_at) "
       "VALUES ('p1', ?, ?, 'synced', 5)",
       {storeId, json::dump(values)});
  await(db().photoUploads().queuePhotoUpload("photos", path.string(), "p1", "front", storeId, std::nullopt));
  PhotoUploadQueue photoQueue{db().photoUploads(), imageUploadParamsFrom(*repository), *imageHost};

  EXPECT_EQ(run(photoQueue.drain()), 1);

  const std::string url =
      Json::parse(cell("SELECT attributes_json FROM product_attributes")).at("photos").at("front").get<std::string>();
  ASSERT_TRUE(url.starts_with("http://127.0.0.1:" + std::to_string(backend->port()) + "/api/v1/image-host/files/"));
  httplib::Client client("127.0.0.1", backend->port());
  // The address is cut down to its path, since this client is already bound to the host and port.
  const auto served = client.Get(url.substr(url.find("/api/v1/")));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, "\xFF\xD8 front picture");
  // Storing the address must also queue the product's attributes for sync, or the server would not
  // learn of it.
  EXPECT_EQ(column("SELECT id || ' ' || payload FROM sync_queue"),
            std::vector<std::string>{"product_attributes_p1 {\"storeId\":\"" + storeId + "\"}"});
  EXPECT_EQ(count("pending_photo_uploads"), 0);
}

TEST_F(PhotoUploadBackendTest, ARefusedSignatureLeavesThePhotoWaiting) {
  const auto path = writeFile(photos.file("front.jpg"));
  Json values = Json::object();
  values["photos"] = Json{{"front", path.string()}};
  exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, sync_status, updated_at) "
       "VALUES ('p1', ?, ?, 'synced', 5)",
       {storeId, json::dump(values)});
  await(db().photoUploads().queuePhotoUpload("photos", path.string(), "p1", "front", storeId, std::nullopt));
  devbackend::Fault refused;
  refused.status = 500;
  refused.body = R"({"error":{"message":"boom"}})";
  // The fault sits on the image host's upload route, so the parameters are still signed and the
  // failure comes when the file is sent.
  backend->injectFault("POST", "/image-host/upload", refused);
  PhotoUploadQueue photoQueue{db().photoUploads(), imageUploadParamsFrom(*repository), *imageHost};

  EXPECT_EQ(run(photoQueue.drain()), 0);

  // The failed try is counted, and the slot goes on showing the local picture.
  EXPECT_EQ(column("SELECT attempts FROM pending_photo_uploads"), std::vector<std::string>{"1"});
  EXPECT_EQ(Json::parse(cell("SELECT attributes_json FROM product_attributes")).at("photos").at("front"),
            path.string());
}

}  // namespace
}  // namespace qiro::test
