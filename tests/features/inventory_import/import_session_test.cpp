// Sending checked rows to the development backend and what follows on the
// device: the local refresh through the shared product merge (an unsent
// local edit survives it), handsets taken in once however often the same
// file is imported, the answer's type checks, and the undo of a batch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "dev_backend.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_handset_units.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/data/import/product_import_session.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// Fifteen digits that pass the Luhn check (the sum is 70), so a check-digit test accepts them.
// Shared so that the unit queries look for exactly the number the imported row carried.
constexpr const char* kHandsetImei = "356938035643809";

// Drives a real import session against a development backend started for each test. Rows go out
// through the API client, the answer is merged into a local database in a temporary folder, and
// handset units are written beside it. The tests then read that database directly.
class ImportSessionTest : public ::testing::Test {
 protected:
  // The order follows the dependencies: the backend must be running before the client can take its
  // base URL, and the session comes last because it uses the repository, the product store and the
  // handset units.
  void SetUp() override {
    devbackend::Options options;
    options.log = [this](const std::string& line) { backendLog.push_back(line); };
    // Request lines are needed by the batch id test, which reads the path from the log.
    options.logRequests = true;
    backend = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend->start().has_value());
    db = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}));
    api = std::make_unique<ApiClient>(storage, backend->baseUrl());
    repository = std::make_unique<InventoryRepository>(*api);
    passports = std::make_unique<DevicePassportRepository>(*db);
    units = std::make_unique<ProductUnitRepository>(*db, *passports, [] {});
    handsetUnits = std::make_unique<ProductHandsetUnits>(*units);
    session = std::make_unique<ProductImportSession>(*repository, db->products(), *handsetUnits);

    Json credentials = {{"phone", devbackend::demo::kOwnerPhone}, {"pin", devbackend::demo::kOwnerPin}};
    RequestBody body = credentials;
    const HttpResult signedIn = run(api->http().post("/auth/login", std::move(body)));
    ASSERT_TRUE(signedIn.has_value());
    const Json& data = signedIn->data["data"];
    // The client was built on this same storage, so saving the tokens here is what signs in the
    // later requests.
    run(storage.write("access_token", data["accessToken"].get<std::string>()));
    run(storage.write("refresh_token", data["refreshToken"].get<std::string>()));
    storeId = data["stores"][0]["id"].get<std::string>();
  }

  // The users go before what they use: first the session, then the client, then the server.
  void TearDown() override {
    session.reset();
    api.reset();
    // TearDown also runs when SetUp stopped early, so the backend may not exist.
    if (backend) backend->stop();
  }

  // Sends the cells through the same column detection and row building as a parsed file, so
  // blocked rows and IMEIs are recognised by the real code.
  std::vector<ParsedProductRow> rowsOf(std::vector<std::vector<std::string>> cells) {
    SpreadsheetData data;
    data.headers = {"Name", "Cost price", "Selling price", "Quantity", "IMEI"};
    for (auto& r : cells) {
      // Short rows are padded with empty cells, so a test may leave out trailing columns: a row of
      // three cells gets an empty quantity and IMEI.
      r.resize(data.headers.size());
      data.rows.push_back(std::move(r));
    }
    return ProductImportBuilder::build(data, ColumnMapping::autoDetect(data.headers));
  }

  std::int64_t count(const std::string& sql, SqlArgs args = {}) {
    // The query has to name its result n. COUNT(*) always returns one row, so front() is valid.
    return run(db->customSelect(sql, std::move(args))).front().readInt("n");
  }
  // Returns the first match, so the tests give each product a name of its own.
  std::optional<LocalProduct> localNamed(const std::string& name) {
    for (auto& p : run(db->products().getProductsForStore(storeId))) {
      if (p.customName == name) return p;
    }
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the folder outlives the database opened in it.
  TempDir dir;
  // Stands before the backend because the backend's log callback writes into it.
  std::vector<std::string> backendLog;
  std::unique_ptr<devbackend::DevBackend> backend;
  std::unique_ptr<AppDatabase> db;
  std::shared_ptr<MemorySecureStore> secure = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{secure};
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<InventoryRepository> repository;
  std::unique_ptr<DevicePassportRepository> passports;
  std::unique_ptr<ProductUnitRepository> units;
  std::unique_ptr<ProductHandsetUnits> handsetUnits;
  std::unique_ptr<ProductImportSession> session;
  std::string storeId;
};

// Imports the same rows twice, once in each mode. The unit is marked sold after each pass, so the
// second import meets a handset that has already left the stock.
TEST_F(ImportSessionTest, AHandsetRowBringsOneUnitAndImportingTheFileAgainBringsNone) {
  // The handset row has an IMEI and no quantity; the oil row is the other way round.
  const auto rows = rowsOf({
      {"Samsung A14 Import", "80000", "95000", "", kHandsetImei},
      {"Oil", "1000", "1200", "3"},
      {"", "1", "2"},  // blocked: never sent
  });
  for (const char* mode : {"skip", "update"}) {
    SCOPED_TRACE(mode);
    const auto result = run(session->commit(storeId, "Boutique Akwa", rows, mode));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_FALSE(result->batchId.empty());
    // Counts every status, so it would catch a second unit added next to the sold one.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM product_units WHERE imei = ?", SqlArgs{kHandsetImei}), 1);
    // Sold since: importing the same file again must not put it back in stock.
    run(db->customStatement("UPDATE product_units SET status = 'sold' WHERE imei = ?", SqlArgs{kHandsetImei}));
  }
  const auto handset = localNamed("Samsung A14 Import");
  ASSERT_TRUE(handset.has_value()) << "the refresh wrote the server's new product";
  // Counted by product this time: the unit hangs on the product the refresh wrote, not on some
  // other id.
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM product_units WHERE product_id = ?", SqlArgs{handset->id}), 1);
  const auto oil = localNamed("Oil");
  ASSERT_TRUE(oil.has_value());
  // Still 3 after two imports, so the second pass did not add its quantity to the first.
  EXPECT_EQ(oil->quantity, 3);
  EXPECT_EQ(oil->syncStatus, "synced");
  // The refreshed row knows its server id, as the inventory's own refresh writes it.
  EXPECT_EQ(oil->remoteId, std::optional<std::string>(oil->id));
}

// The second import sends only Rice, but the refresh after it also brings Oil with the server's
// price of 1200. The local 1500 has to win because the row is marked as not yet uploaded.
TEST_F(ImportSessionTest, TheRefreshKeepsALocalEditNotYetUploaded) {
  ASSERT_TRUE(run(session->commit(storeId, "Boutique Akwa", rowsOf({{"Oil", "1000", "1200", "3"}}), "skip")));
  const auto oil = localNamed("Oil");
  ASSERT_TRUE(oil.has_value());
  LocalProductsCompanion edit;
  edit.sellingPrice = 1500;
  // This status is what protects the row in the merge; the changed price alone would not tell it
  // from an outdated one.
  edit.syncStatus = std::string("pending_update");
  // Exactly one row changed, so the edit really landed before the second import starts.
  ASSERT_EQ(run(db->products().updateProductFields(oil->id, edit)), 1);

  const auto second = run(session->commit(storeId, "Boutique Akwa", rowsOf({{"Rice", "3000", "3500", "1"}}), "skip"));
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_EQ(localNamed("Oil")->sellingPrice, 1500);
  EXPECT_EQ(localNamed("Oil")->syncStatus, "pending_update");
  EXPECT_TRUE(localNamed("Rice").has_value());
}

// Undo takes back the products but not the physical handsets: the unit row stays even though its
// product was part of the batch.
TEST_F(ImportSessionTest, UndoRemovesTheBatchLocallyAndKeepsTheHandsets) {
  const auto result = run(session->commit(
      storeId, "Boutique Akwa", rowsOf({{"Samsung A14 Import", "80000", "95000", "", kHandsetImei}, {"Oil", "1", "2"}}),
      "skip"));
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto removed = run(session->undo(storeId, result->batchId));
  ASSERT_TRUE(removed.has_value()) << removed.error();
  // Both products of the batch, the handset and the oil.
  EXPECT_EQ(*removed, 2);
  EXPECT_FALSE(localNamed("Oil").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM product_units WHERE imei = ?", SqlArgs{kHandsetImei}), 1);
}

// Unencoded, the slash would split the id into two path segments and the question mark would start
// a query string, so the request would reach another route.
TEST_F(ImportSessionTest, ABatchIdIsOneEncodedPathSegment) {
  // Drops the lines logged by the sign-in, leaving just this call's traffic.
  backendLog.clear();
  const auto removed = run(session->undo(storeId, "a/b?c"));
  EXPECT_FALSE(removed.has_value());
  std::vector<std::string> deletes;
  for (const auto& line : backendLog) {
    if (line.find("DELETE ") != std::string::npos) deletes.push_back(line);
  }
  ASSERT_EQ(deletes.size(), 1u);
  // The log shows the path decoded, with the whole id in place. The trailing 4 matches any 4xx
  // status, as no such batch exists.
  EXPECT_NE(deletes.front().find("/product-import/a/b?c -> 4"), std::string::npos) << deletes.front();
}

// The local refresh may only follow an answer that was understood, so both failures must leave the
// product count as it was.
TEST_F(ImportSessionTest, AFailedOrMalformedAnswerWritesNothingLocally) {
  struct Case {
    const char* what;
    devbackend::Fault fault;
  };
  // The second case is a successful status with text where a number belongs. It must come back as
  // an error and not be read as a total of 0.
  const Case cases[] = {
      {"a server error", devbackend::Fault{.status = 500}},
      {"a total that is no number", devbackend::Fault{.status = 200, .body = R"({"data":{"batchId":"b","total":"x"}})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the fault of the previous case could still answer the request.
    backend->clearFaults();
    backend->injectFault("POST", "/stores/" + storeId + "/product-import", c.fault);
    const auto before = count("SELECT COUNT(*) AS n FROM local_products");
    const auto result = run(session->commit(storeId, "Boutique Akwa", rowsOf({{"Oil", "1", "2", "3"}}), "skip"));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM local_products"), before);
  }
}

}  // namespace
}  // namespace qiro::test
