// The uploads of products, restocks and stock movements against the fake
// backend: methods, paths and exact bodies, what the answer leaves in the
// local rows and the queue, the waits for a product's create, and the move of
// a product to the id the server gave it.
#include <gtest/gtest.h>

#include "core/storage/database/stores/product_store.h"
#include "core/sync/handlers/customer_fixture.h"

namespace qiro::test {
namespace {

// Runs sync passes against a fake server and checks what product, restock and stock movement
// entries send and leave behind. A test writes local rows, puts queue entries, scripts the
// server's answers and calls pass(); advance() moves time on so that waiting entries come due. Row
// status, queue entry and recorded requests are read together, because a refusal can leave a row
// pending, an entry waiting and nothing sent. An uncounted wait of 20 seconds marks a dependency
// that may still arrive; a counted attempt marks a failure.
constexpr const char* kLocalUuid = "a1b2c3d4-0000-4000-8000-000000000001";
constexpr const char* kServerUuid = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c";
constexpr const char* kProductsPath = "/api/v1/stores/store-1/products";

// What the queue holds for a create. The upload drops _remoteId and storeId, which the path
// already names, forwards the rest in order, even category, and adds localId at the end; that
// gives kCreateBody.
const char* const kCreatePayload =
    R"({"storeId":"store-1","customName":"Cable","costPrice":600,"sellingPrice":1000,"quantity":5,)"
    R"("lowStockThreshold":5,"tracksStock":true,"_remoteId":null,"category":"accessories"})";
const char* const kCreateBody =
    R"({"customName":"Cable","costPrice":600,"sellingPrice":1000,"quantity":5,"lowStockThreshold":5,)"
    R"("tracksStock":true,"category":"accessories","localId":"a1b2c3d4-0000-4000-8000-000000000001"})";

std::string productAnswer(const std::string& id) { return R"({"data":{"product":{"id":")" + id + R"("}}})"; }

// Every table column that names a product, and how many rows hold `id` there.
std::int64_t rowsNaming(SyncHarness& h, const std::string& table, const std::string& column, const std::string& id) {
  // Table and column names cannot be bound as SQL parameters, so they are joined into the text and
  // must come from the tests' own literals; the id is bound. COUNT(*) gives one row even when
  // nothing matches, so front() has a row to read.
  const auto rows = run(h.db().customSelect("SELECT COUNT(*) AS n FROM " + table + " WHERE " + column + " = ?", {id}));
  return rows.front().readInt("n");
}

// ---- create --------------------------------------------------------------------------

TEST(ProductUploadTest, ACreateIsAcceptedOnlyWhenItsAnswerNamesTheProductByAServerId) {
  // An accepted answer leaves the row synced and its entry gone. A refused one leaves the row
  // pending_create without a remote id and the entry with one counted attempt, although the status
  // was 201.
  struct Case {
    const char* name;
    std::string answer;
    std::optional<std::string> remoteId;  // afterwards
    std::string status;
    std::string lastError;  // empty: the entry is gone
  };
  // The blank id, two spaces, fails as missing and not as invalid, and only the invalid one is
  // quoted in its error. When the server repeats the local id, the row stays under its key and
  // gains the remote id.
  const Case cases[] = {
      {"the server kept the local id", productAnswer(kLocalUuid), kLocalUuid, "synced", ""},
      {"no data.product.id (data.id is not read)", R"({"data":{"id":")" + std::string(kServerUuid) + R"("}})",
       std::nullopt, "pending_create", "Exception: SERVER_ID_MISSING_FOR_PRODUCT"},
      {"a blank id", productAnswer("  "), std::nullopt, "pending_create", "Exception: SERVER_ID_MISSING_FOR_PRODUCT"},
      {"an id that cannot be a server id", productAnswer("opening_9"), std::nullopt, "pending_create",
       "Exception: SERVER_ID_INVALID_FOR_PRODUCT: opening_9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.insertProduct(kLocalUuid, "pending_create");
    h.put({.id = std::string("sync_") + kLocalUuid, .entityType = "product", .localId = kLocalUuid,
           .payload = kCreatePayload});
    h.server.answer("POST", kProductsPath, 201, c.answer);

    h.pass();

    const auto sent = h.bodies("POST", kProductsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::dump(sent.front()), kCreateBody);
    EXPECT_EQ(h.syncStatusOf("local_products", kLocalUuid), c.status);
    EXPECT_EQ(h.remoteIdOf("local_products", kLocalUuid), c.remoteId);
    const auto entry = h.row(std::string("sync_") + kLocalUuid);
    if (c.lastError.empty()) {
      EXPECT_FALSE(entry.has_value());
    } else {
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entry->readInt("attempts"), 1);
      EXPECT_EQ(entry->readOptionalText("last_error"), c.lastError);
    }
  }
}

// The answer gives the product a new primary key, so rows and queue entries holding the old one
// must change with it, or they would name a product that no longer exists.
TEST(ProductUploadTest, AProductGivenAnotherIdMovesThereWithEverythingThatNamesIt) {
  SyncHarness h;
  h.signIn();
  const std::string oldId = kLocalUuid;
  const std::string newId = kServerUuid;
  h.insertProduct(oldId, "pending_create");
  // The answer holds an id only, so a new row built from it and not from the old row would lose
  // these two values.
  execSql(h, "UPDATE local_products SET min_price = 800, low_stock_threshold = 2 WHERE id = ?", {oldId});
  // One row per table that names products, and a ledger of 5 = 7 - 2.
  execSql(h,
          "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at, sync_status) VALUES "
          "('opening_m', 'store-1', ?, 7, 'opening', 1, 'synced'), ('m2', 'store-1', ?, -2, 'sale', 2, 'synced')",
          {oldId, oldId});
  execSql(h, "INSERT INTO stock_history (id, product_id, change_amount, reason, recorded_at) VALUES ('r1', ?, 3, "
             "'restock', 1)", {oldId});
  execSql(h, "INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) VALUES ('u1', ?, "
             "'store-1', 0, 0)", {oldId});
  execSql(h, "INSERT INTO device_passports (imei, store_id, unit_id, product_id, created_at, updated_at) VALUES "
             "('356000000000001', 'store-1', 'u1', ?, 0, 0)", {oldId});
  execSql(h, "INSERT INTO product_attributes (product_id, store_id, attributes_json, updated_at) VALUES (?, "
             "'store-1', '{}', 0)", {oldId});
  execSql(h, "INSERT INTO local_service_job_items (id, job_id, item_type, product_id, item_name) VALUES ('ji1', "
             "'j1', 'product', ?, 'Cable')", {oldId});
  execSql(h, "INSERT INTO pending_photo_uploads (id, store_id, product_id, field_key, slot, local_path, created_at) "
             "VALUES ('ph1', 'store-1', ?, 'photos', 'front', '/tmp/x.jpg', 0)", {oldId});
  h.insertSale("s1", {SaleLine{.productId = oldId}});
  // The create is due; what follows it waits, so that the queue can be read as the move left it.
  h.put({.id = "sync_" + oldId, .entityType = "product", .localId = oldId, .payload = kCreatePayload});
  // The note starts with the old id but goes on with more text, which tells a replaced JSON value
  // from a replaced piece of text.
  h.put({.id = "sync_r1", .entityType = "restock", .localId = "r1",
         .payload = R"({"storeId":"store-1","productId":")" + oldId + R"(","quantity":3,"note":")" + oldId + R"( box"})",
         .retryIn = 600});
  // This entry names the product in its own id and in local_id, not in its payload. Both have to
  // follow, so it is later looked up as product_ plus the new id.
  h.put({.id = "product_" + oldId, .entityType = "product", .operation = "update", .localId = oldId,
         .payload = R"({"storeId":"store-1","sellingPrice":1200})", .retryIn = 600});
  h.put({.id = "sync_s1", .localId = "s1", .retryIn = 600});
  h.server.answer("POST", kProductsPath, 201, productAnswer(newId));

  h.pass();

  EXPECT_EQ(h.server.count("POST", kProductsPath), 1u);
  EXPECT_EQ(h.syncStatusOf("local_products", oldId), "<no row>");
  const auto moved = run(h.db().products().getProduct(newId));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->remoteId, newId);
  EXPECT_EQ(moved->syncStatus, "synced");
  EXPECT_EQ(moved->costPrice, 600);
  EXPECT_EQ(moved->sellingPrice, 1000);
  EXPECT_EQ(moved->minPrice, 800);
  EXPECT_EQ(moved->lowStockThreshold, 2);
  EXPECT_EQ(moved->quantity, 5);
  EXPECT_EQ(run(h.db().products().ledgerBalance(newId)), 5);

  // sync_queue.local_id is met by the waiting update, since the create has left the queue. A new
  // table that names products needs a row above and a line here, or its references go unchecked.
  const std::pair<const char*, const char*> references[] = {
      {"stock_movements", "product_id"},       {"stock_history", "product_id"},
      {"product_units", "product_id"},         {"device_passports", "product_id"},
      {"product_attributes", "product_id"},    {"local_service_job_items", "product_id"},
      {"pending_photo_uploads", "product_id"}, {"local_sale_items", "product_id"},
      {"sync_queue", "local_id"},
  };
  for (const auto& [table, column] : references) {
    SCOPED_TRACE(std::string(table) + "." + column);
    EXPECT_EQ(rowsNaming(h, table, column, oldId), 0);
    EXPECT_GE(rowsNaming(h, table, column, newId), 1);
  }
  // The quotes around the id limit the search to whole JSON strings. The restock's note has a
  // space after the old id where the closing quote would be, so it is not counted.
  const auto mentions =
      run(h.db().customSelect("SELECT COUNT(*) AS n FROM sync_queue WHERE instr(payload, ?) > 0", {'"' + oldId + '"'}));
  EXPECT_EQ(mentions.front().readInt("n"), 0);
  const auto restock = h.row("sync_r1");
  ASSERT_TRUE(restock.has_value());
  // The id as a value follows; the same text inside other text is left alone.
  EXPECT_EQ(Json::parse(restock->readText("payload")),
            Json::parse(R"({"storeId":"store-1","productId":")" + newId + R"(","quantity":3,"note":")" + oldId +
                        R"( box"})"));
  EXPECT_TRUE(h.row("product_" + newId).has_value());
  EXPECT_FALSE(h.row("sync_" + oldId).has_value());
}

// The server makes the product before the local move is done, so a failed move must not lead to a
// second POST. The server's id stays in remote_id although the move is rolled back, and the retry
// finishes the move from there.
TEST(ProductUploadTest, AMoveThatFailsIsFinishedLaterWithoutASecondCreate) {
  SyncHarness h;
  h.signIn();
  h.acceptRecovery();
  h.insertProduct(kLocalUuid, "pending_create");
  h.insertSale("s1", {SaleLine{.productId = kLocalUuid}});
  h.put({.id = std::string("sync_") + kLocalUuid, .entityType = "product", .localId = kLocalUuid,
         .payload = kCreatePayload});
  h.server.answer("POST", kProductsPath, 201, productAnswer(kServerUuid));
  h.server.answer("POST", "/api/v1/sales", 201, R"({"data":{"id":"srv-s1"}})");
  // The move deletes the old product row, and the trigger makes that statement fail. RAISE(ABORT)
  // undoes only the statement it stops, so earlier changes of the move go back only when the move
  // runs in one transaction.
  execSql(h,
          "CREATE TEMP TRIGGER refuse_move BEFORE DELETE ON local_products "
          "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
          {});

  h.pass();

  // The server's id is kept on the row, which still waits for its move.
  EXPECT_EQ(h.server.count("POST", kProductsPath), 1u);
  EXPECT_EQ(h.syncStatusOf("local_products", kLocalUuid), "pending_create");
  EXPECT_EQ(h.remoteIdOf("local_products", kLocalUuid), kServerUuid);
  EXPECT_EQ(h.syncStatusOf("local_products", kServerUuid), "<no row>");
  // The whole move was rolled back: what names the product still names the local id.
  EXPECT_EQ(rowsNaming(h, "local_sale_items", "product_id", kLocalUuid), 1);
  const auto entry = h.row(std::string("sync_") + kLocalUuid);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->readInt("attempts"), 1);
  // A sale of the product waits for the move, as for any pending create.
  h.put({.id = "sync_s1", .localId = "s1"});
  h.pass();
  EXPECT_EQ(h.server.count("POST", "/api/v1/sales"), 0u);

  execSql(h, "DROP TRIGGER refuse_move", {});
  // Within these 45 seconds the create's retry and the sale's wait both come due. The sale was
  // stored with the local id, so the server id in its body shows that the move came first.
  h.advance(45s);

  EXPECT_EQ(h.server.count("POST", kProductsPath), 1u);
  EXPECT_EQ(h.syncStatusOf("local_products", kLocalUuid), "<no row>");
  EXPECT_EQ(h.syncStatusOf("local_products", kServerUuid), "synced");
  EXPECT_FALSE(h.row(std::string("sync_") + kLocalUuid).has_value());
  const auto sales = h.bodies("POST", "/api/v1/sales");
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(sales.front()["items"][0]["storeProductId"], kServerUuid);
}

// Both followers were written with the local id. An entry read along with the create keeps its old
// text in memory after the move has changed the queue, and sending that copy would put the local
// id in the path.
TEST(ProductUploadTest, WorkQueuedBehindACreateInTheSameBatchWaitsUncountedForItsNewContent) {
  SyncHarness h;
  h.signIn();
  h.insertProduct(kLocalUuid, "pending_create");
  execSql(h, "INSERT INTO stock_history (id, product_id, change_amount, reason, recorded_at) VALUES ('r1', ?, 3, "
             "'restock', 1)", {kLocalUuid});
  // createdAgo sets the order: create first, restock next, update last. The update belongs to the
  // same product as the create, so it is not tried ahead of it.
  h.put({.id = std::string("sync_") + kLocalUuid, .entityType = "product", .localId = kLocalUuid,
         .payload = kCreatePayload, .createdAgo = 2});
  h.put({.id = "sync_r1", .entityType = "restock", .localId = "r1",
         .payload = R"({"storeId":"store-1","productId":")" + std::string(kLocalUuid) + R"(","quantity":3})",
         .createdAgo = 1});
  h.put({.id = std::string("product_") + kLocalUuid, .entityType = "product", .operation = "update",
         .localId = kLocalUuid, .payload = R"({"storeId":"store-1","sellingPrice":1200})"});
  h.server.answer("POST", kProductsPath, 201, productAnswer(kServerUuid));
  const std::string serverPath = std::string(kProductsPath) + "/" + kServerUuid;
  h.server.answer("POST", serverPath + "/restock", 200, R"({"data":{}})");
  h.server.answer("PUT", serverPath, 200, R"({"data":{}})");

  h.pass();

  // The update, keyed by the product's id, moved with it and went out at the
  // next read of the queue; the restock's copy was stale and waits.
  EXPECT_EQ(h.server.count("POST", kProductsPath), 1u);
  EXPECT_EQ(h.server.count("PUT", serverPath), 1u);
  EXPECT_EQ(h.server.count("POST", serverPath + "/restock"), 0u);
  const auto entry = h.row("sync_r1");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->readInt("attempts"), 0);
  EXPECT_EQ(h.retryIn("sync_r1"), 20);

  h.advance(21s);

  // Comparing the whole list also proves that the restock went out once. storeId and productId
  // stay out of the body, and no note key appears when the payload has none.
  EXPECT_EQ(h.bodies("POST", serverPath + "/restock"), std::vector<Json>{Json::parse(R"({"addQuantity":3})")});
  EXPECT_EQ(h.server.count("PUT", serverPath), 1u);
  EXPECT_EQ(h.queueSize(), 0);
  EXPECT_EQ(h.syncStatusOf("stock_history", "r1"), "synced");
}

// ---- update and delete ---------------------------------------------------------------

TEST(ProductUploadTest, AnUpdateGoesToTheProductsServerIdWithItsBaseTime) {
  // The rows fill this by position, so a member added in the middle shifts the values after it.
  // From createQueued on a row may stop early and take the defaults. raised, attempts and retryIn
  // are checked only when path is empty, because an update that was sent leaves no entry to read.
  struct Case {
    const char* name;
    std::string syncStatus;
    std::optional<std::string> remoteId;
    std::string payloadRemoteId;  // the payload's "_remoteId" member, as JSON
    bool createQueued = false;
    std::optional<std::string> path;  // decoded; nullopt: no request
    int answer = 200;
    std::string statusAfter = "synced";
    std::string raised = "";  // the refusal, when there is no request
    std::int64_t attempts = 0;
    std::int64_t retryIn = 0;
  };
  const std::string base = std::string(kProductsPath) + "/";
  // The payload's remote id is used first unless it is blank, then the row's remote id, then the
  // row's own id if the product is not waiting for its create. The payload's is taken as it
  // stands, so " srv-x " keeps its spaces in the path, while the row's " srv-9 " becomes srv-9.
  const Case cases[] = {
      {"its trimmed remote id", "synced", " srv-9 ", "null", false, base + "srv-9"},
      {"a product that came from the server", "pending_update", std::nullopt, "null", false, base + "p1"},
      {"a payload's remote id, untrimmed", "synced", "srv-9", R"(" srv-x ")", false, base + " srv-x "},
      {"a blank payload remote id is ignored", "synced", "srv-9", R"("  ")", false, base + "srv-9"},
      {"an id holding / ? # stays one segment", "synced", "a/b?c#d", "null", false, base + "a/b?c#d"},
      {"a 409 is a conflict: dead letter, product failed", "synced", "srv-9", "null", false, base + "srv-9", 409,
       "sync_failed"},
      {"waiting for its create: deferred uncounted", "pending_create", std::nullopt, "null", true, std::nullopt, 0,
       "pending_create", "DEPENDENCY_NOT_READY_PRODUCT_REMOTE_ID", 0, 20},
      {"its create gone: counted", "pending_create", std::nullopt, "null", false, std::nullopt, 0, "pending_create",
       "DEPENDENCY_STRANDED_PRODUCT_REMOTE_ID: p1", 1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.acceptRecovery();
    h.insertProduct("p1", c.syncStatus, c.remoteId);
    // 1714557600 seconds is 2024-05-01T10:00:00Z, the baseUpdatedAt expected in the body.
    execSql(h, "UPDATE local_products SET updated_at = 1714557600 WHERE id = 'p1'", {});
    if (c.createQueued) {
      // Held back 600 seconds, so the create stays queued without being sent and the count of
      // requests can be 0.
      h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    }
    // Queued before its create (a create queued again later): it is the first
    // entry of the product, so it is tried and waits on the dependency.
    h.put({.id = "product_p1", .entityType = "product", .operation = "update", .localId = "p1",
           .payload = R"({"storeId":"store-1","_remoteId":)" + c.payloadRemoteId + R"(,"sellingPrice":1200})",
           .createdAgo = 10});
    if (c.path) h.server.answer("PUT", *c.path, c.answer, c.answer == 200 ? R"({"data":{}})" : R"({"error":{}})");
    const RaisedTexts raised(h, sync::EntityType::Product);

    h.pass();

    EXPECT_EQ(h.syncStatusOf("local_products", "p1"), c.statusAfter);
    // With the create queued the update waits 20 seconds uncounted, since the id may still come.
    // With the create gone nothing queued will bring it, so the same row state costs an attempt,
    // the next try is 30 seconds off and the error names p1.
    if (!c.path) {
      EXPECT_EQ(h.requestCount(), 0u);
      EXPECT_EQ(raised.texts(), std::vector<std::string>{c.raised});
      const auto entry = h.row("product_p1");
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entry->readInt("attempts"), c.attempts);
      EXPECT_EQ(h.retryIn("product_p1"), c.retryIn);
      continue;
    }
    const auto sent = h.bodies("PUT", *c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::dump(sent.front()), R"({"sellingPrice":1200,"baseUpdatedAt":"2024-05-01T10:00:00.000Z"})");
    EXPECT_FALSE(h.row("product_p1").has_value());
    // A 409 takes the entry out of the queue just as a 200 does, but keeps it as a dead letter and
    // marks the product sync_failed. The recovery route is not called for it.
    if (c.answer == 409) {
      const auto dead = h.deadLetter("product_p1");
      ASSERT_TRUE(dead.has_value());
      EXPECT_EQ(dead->readOptionalInt("status_code"), 409);
      EXPECT_EQ(h.server.count("POST", "/api/v1/sync/recovery"), 0u);
    }
  }
}

// Two edits made offline go out one after the other: the second carries the
// server's time of the first as its base, so it is not taken for a conflict.
TEST(ProductUploadTest, AnAcceptedUpdateTakesTheServersTimeAsTheNextBase) {
  SyncHarness h;
  h.signIn();
  h.insertProduct("p1", "synced", "srv-9");
  // The first edit's base is 10:00:00 and the answer below says 10:07:00, so the two sources
  // cannot be mistaken for each other.
  execSql(h, "UPDATE local_products SET updated_at = 1714557600 WHERE id = 'p1'", {});
  const std::string path = "/api/v1/stores/store-1/products/srv-9";
  h.server.answer("PUT", path, 200, R"({"data":{"product":{"id":"srv-9","updatedAt":"2024-05-01T10:07:00.000Z"}}})");
  h.put({.id = "product_p1", .entityType = "product", .operation = "update", .localId = "p1",
         .payload = R"({"storeId":"store-1","sellingPrice":1100})"});
  h.pass();
  // This payload holds no time, so the 10:07 in the second body can come only from what the first
  // answer left on the device.
  h.put({.id = "product_p1", .entityType = "product", .operation = "update", .localId = "p1",
         .payload = R"({"storeId":"store-1","sellingPrice":1200})"});
  h.pass();

  const auto sent = h.bodies("PUT", path);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(json::dump(sent[0]), R"({"sellingPrice":1100,"baseUpdatedAt":"2024-05-01T10:00:00.000Z"})");
  EXPECT_EQ(json::dump(sent[1]), R"({"sellingPrice":1200,"baseUpdatedAt":"2024-05-01T10:07:00.000Z"})");
  EXPECT_EQ(h.syncStatusOf("local_products", "p1"), "synced");
}

TEST(ProductUploadTest, ADeleteReachesTheServerOnlyForAProductItKnows) {
  // deleted is both the id expected in the path and the sign that a request is expected at all.
  // entryKept marks the case that sends nothing and is not finished either.
  struct Case {
    const char* name;
    std::optional<std::string> syncStatus;  // nullopt: no local row
    std::optional<std::string> remoteId;
    std::string payload;
    bool createQueued;
    std::optional<std::string> deleted;  // the id in the DELETE path; nullopt: none
    bool entryKept = false;
  };
  // The payload's remote id is trimmed here, unlike in an update, and it works without a local
  // row: " srv-x " goes out as srv-x. A pending product with no create queued has nothing on the
  // server to delete, so its entry ends without a request, where an update in the same state
  // counts as a failure.
  const Case cases[] = {
      {"the payload's remote id, trimmed", std::nullopt, std::nullopt, R"({"storeId":"store-1","_remoteId":" srv-x "})",
       false, "srv-x"},
      {"the product's server id", "pending_update", "srv-9", R"({"storeId":"store-1"})", false, "srv-9"},
      {"never reached the server: nothing to do", "pending_create", std::nullopt, R"({"storeId":"store-1"})", false,
       std::nullopt},
      {"gone from the device, no remote id: nothing to do", std::nullopt, std::nullopt, R"({"storeId":"store-1"})",
       false, std::nullopt},
      {"its create still queued: waits for it", "pending_create", std::nullopt, R"({"storeId":"store-1"})", true,
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.syncStatus) h.insertProduct("p1", *c.syncStatus, c.remoteId);
    if (c.createQueued) h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    // Older than the create, so the delete is the product's first entry and is tried while the
    // create still waits.
    h.put({.id = "del_p1", .entityType = "product", .operation = "delete", .localId = "p1", .payload = c.payload,
           .createdAgo = 10});
    if (c.deleted) h.server.answer("DELETE", std::string(kProductsPath) + "/" + *c.deleted, 200, R"({"data":{}})");

    h.pass();

    EXPECT_EQ(h.requestCount(), c.deleted ? 1u : 0u);
    if (c.deleted) {
      EXPECT_EQ(h.server.count("DELETE", std::string(kProductsPath) + "/" + *c.deleted), 1u);
    }
    EXPECT_EQ(h.row("del_p1").has_value(), c.entryKept);
    if (c.entryKept) {
      EXPECT_EQ(h.row("del_p1")->readInt("attempts"), 0);
      EXPECT_EQ(h.retryIn("del_p1"), 20);
    }
    // A deletion the server took settles the row the deletion marked.
    if (c.deleted && c.syncStatus) {
      EXPECT_EQ(h.syncStatusOf("local_products", "p1"), "synced");
    }
  }
}

// ---- restocks ------------------------------------------------------------------------

TEST(ProductUploadTest, ARestockAddsItsQuantityUnderTheProductsServerId) {
  struct Case {
    const char* name;
    std::string payload;
    std::optional<std::string> productStatus;  // nullopt: no local product
    bool createQueued = false;
    std::optional<std::string> body;  // nullopt: no request
    std::string lastError = "";
    std::int64_t attempts = 0;
  };
  const std::string product = R"("storeId":"store-1","productId":"p1")";
  // The quantity keeps its sign, so -1 goes out as addQuantity -1, and a null note is left out
  // instead of sent. The text "3" is refused and not converted. Waiting for a queued create costs
  // no attempt; a product the device lacks and a bad quantity cost one.
  const Case cases[] = {
      {"quantity and note", "{" + product + R"(,"quantity":3,"note":"supplier"})", "synced", false,
       R"({"addQuantity":3,"note":"supplier"})"},
      {"no note", "{" + product + R"(,"quantity":-1,"note":null})", "synced", false, R"({"addQuantity":-1})"},
      {"waiting for the product's create", "{" + product + R"(,"quantity":3})", "pending_create", true, std::nullopt,
       "Exception: DEPENDENCY_NOT_READY_PRODUCT_REMOTE_ID", 0},
      {"a product the device does not hold", "{" + product + R"(,"quantity":3})", std::nullopt, false, std::nullopt,
       "Exception: DEPENDENCY_STRANDED_PRODUCT_REMOTE_ID: p1", 1},
      {"a quantity that is not a whole number", "{" + product + R"(,"quantity":"3"})", "synced", false, std::nullopt,
       "the restock's quantity is not a whole number", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.productStatus) h.insertProduct("p1", *c.productStatus, std::string("srv-9"));
    // The insert above gave the product srv-9, but a create still to be sent means that the server
    // has given no id yet. The table holds this one product, so no WHERE is needed.
    if (c.productStatus == "pending_create") execSql(h, "UPDATE local_products SET remote_id = NULL", {});
    if (c.createQueued) h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    // change_amount is 3 in each case while one payload says -1, which shows that the body takes
    // its quantity from the payload and not from this row.
    execSql(h, "INSERT INTO stock_history (id, product_id, change_amount, reason, recorded_at) VALUES ('r1', 'p1', "
               "3, 'restock', 1)", {});
    h.put({.id = "sync_r1", .entityType = "restock", .localId = "r1", .payload = c.payload});
    const std::string path = std::string(kProductsPath) + "/srv-9/restock";
    h.server.answer("POST", path, 200, R"({"data":{}})");
    const RaisedTexts raised(h, sync::EntityType::Restock);

    h.pass();

    if (c.body) {
      const auto sent = h.bodies("POST", path);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(json::dump(sent.front()), *c.body);
      EXPECT_EQ(h.syncStatusOf("stock_history", "r1"), "synced");
      EXPECT_FALSE(h.row("sync_r1").has_value());
      continue;
    }
    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(h.syncStatusOf("stock_history", "r1"), "pending_create");
    const auto entry = h.row("sync_r1");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(refusalOf(h, raised, "sync_r1"), c.lastError);
    EXPECT_EQ(entry->readInt("attempts"), c.attempts);
  }
}

// ---- stock movements -----------------------------------------------------------------

TEST(ProductUploadTest, AMovementIsSentAloneInItsWireFormWhateverTheTimeZone) {
  // The row's 1714557600000 is in milliseconds, where a product's updated_at is in seconds. It
  // must read 10:00:00Z in the three zones, so a local time sent as UTC would fail for Douala, an
  // hour ahead, and for New York, four hours behind on that date.
  for (const char* zone : {"UTC", "Africa/Douala", "America/New_York"}) {
    SCOPED_TRACE(zone);
    ScopedTimeZone tz(zone);
    SyncHarness h;
    h.signIn();
    h.insertProduct("p1", "synced", std::string(kServerUuid));
    execSql(h,
            "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, "
            "created_by) VALUES ('m1', 'store-1', 'p1', 'u1', -2, 'sale', 's1', NULL, 1714557600000, 'e7')",
            {});
    // The entry is given no payload: the body below repeats the columns of the row just inserted.
    h.put({.id = "stock_movement_m1", .entityType = "stock_movement", .localId = "m1"});
    const std::string path = "/api/v1/stores/store-1/stock-movements";
    h.server.answer("POST", path, 200, R"({"data":{}})");

    h.pass();

    const auto sent = h.bodies("POST", path);
    ASSERT_EQ(sent.size(), 1u);
    // The body holds a list, here with one movement. p1 is replaced by the server's id, the store
    // appears only in the path, and an empty note is sent as null, where a restock leaves it out.
    EXPECT_EQ(json::dump(sent.front()),
              R"({"movements":[{"id":"m1","productId":")" + std::string(kServerUuid) +
                  R"(","unitId":"u1","delta":-2,"reason":"sale","refId":"s1","note":null,"createdBy":"e7",)"
                  R"("createdAt":"2024-05-01T10:00:00.000Z"}]})");
    EXPECT_EQ(h.syncStatusOf("stock_movements", "m1"), "synced");
    EXPECT_EQ(h.queueSize(), 0);
  }
}

TEST(ProductUploadTest, AMovementFindsItsProductOrIsHeldBackOrAbandoned) {
  struct Case {
    const char* name;
    std::string movementProduct;
    std::optional<std::string> unitProduct;  // the product of the movement's unit; nullopt: no unit
    std::optional<std::string> sentAs;       // nullopt: no request
    std::string movementStatus;
    std::string lastError = "";  // empty with no request: the entry is gone
    std::int64_t attempts = 0;
  };
  const std::string uuid = kLocalUuid;
  // The movement's own product comes first. The uuid product has no remote id, but its own id can
  // serve as a server id and is used; p-temp cannot, and waits while its create is queued. When
  // the product row is gone, the unit's product is used instead, and with neither the movement is
  // abandoned and its entry removed.
  const Case cases[] = {
      {"its product's server id", "p-server", std::nullopt, kServerUuid, "synced"},
      {"a product made on the device and given up goes under its own id", uuid, std::nullopt, uuid, "synced"},
      {"deleted product, the unit's product stands in", "gone", "p-server", kServerUuid, "synced"},
      {"neither product nor unit: abandoned", "gone", std::nullopt, std::nullopt, "abandoned"},
      {"waiting for its product's create", "p-pending", std::nullopt, std::nullopt, "pending_create",
       "Exception: DEPENDENCY_NOT_READY_PRODUCT_REMOTE_ID"},
      {"a product id that cannot be a server id, create queued", "p-temp", std::nullopt, std::nullopt,
       "pending_create", "Exception: DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    // The four products are there in every case, so cases differ only in which one the movement
    // and its unit name. Of the three that are not synced, the uuid product alone has no create
    // queued.
    h.insertProduct("p-server", "synced", std::string(kServerUuid));
    h.insertProduct(uuid, "sync_failed");
    h.insertProduct("p-pending", "pending_create");
    h.insertProduct("p-temp", "sync_failed");
    h.put({.id = "sync_p-pending", .entityType = "product", .localId = "p-pending", .retryIn = 600});
    h.put({.id = "sync_p-temp", .entityType = "product", .localId = "p-temp", .retryIn = 600});
    if (c.unitProduct) {
      execSql(h, "INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) VALUES ('u1', ?, "
                 "'store-1', 0, 0)", {*c.unitProduct});
    }
    // "gone" has no row in local_products, so that movement has outlived its product. unit_id is
    // bound as NULL when the case has no unit.
    execSql(h,
            "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, created_at) "
            "VALUES ('m1', 'store-1', ?, ?, 1, 'intake', 1714557600000)",
            {c.movementProduct, SqlValue(c.unitProduct ? std::optional<std::string>("u1") : std::nullopt)});
    h.put({.id = "stock_movement_m1", .entityType = "stock_movement", .localId = "m1"});
    const std::string path = "/api/v1/stores/store-1/stock-movements";
    h.server.answer("POST", path, 200, R"({"data":{}})");
    const RaisedTexts raised(h, sync::EntityType::StockMovement);

    h.pass();

    EXPECT_EQ(h.syncStatusOf("stock_movements", "m1"), c.movementStatus);
    const auto sent = h.bodies("POST", path);
    if (c.sentAs) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent.front()["movements"][0]["productId"], *c.sentAs);
    } else {
      EXPECT_TRUE(sent.empty());
    }
    const auto entry = h.row("stock_movement_m1");
    if (c.lastError.empty()) {
      EXPECT_FALSE(entry.has_value());
    } else {
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(refusalOf(h, raised, "stock_movement_m1"), c.lastError);
      EXPECT_EQ(entry->readInt("attempts"), c.attempts);
      EXPECT_EQ(h.retryIn("stock_movement_m1"), 20);
    }
  }
}

}  // namespace
}  // namespace qiro::test
