// The uploads of handset units, device passports, swaps, product attributes
// and category templates against the fake backend: method, path and exact
// body, the dependencies that hold an entry back, and the move of a unit to
// the id the server gave it.
#include <gtest/gtest.h>

#include "service_upload_fixture.h"

namespace qiro::test {
namespace {

// Runs upload entries through a sync harness and checks three results: the request sent, the sync
// status of the local row and what became of the queue entry. Each case stores its rows with raw
// SQL, puts an entry in the queue, registers an answer where one is needed and only then calls
// pass(). A finished entry leaves the queue, one that waits for another upload is deferred, and
// one that fails is counted. The insert helpers fix most columns, and the expected bodies spell
// the same values out as JSON text, so the two must be changed together.
const std::string kProductPath = std::string("/api/v1/stores/store-1/products/") + kServerProduct;
// Joins the server's product id with the local unit id, the form a unit's first upload uses. It is
// built from the constant above, so the two must keep this order.
const std::string kUnitPath = kProductPath + "/units/u1";

void insertUnit(SyncHarness& h, const std::string& id, const std::string& syncStatus = "pending_create",
                std::string attributesJson = R"({"storage":"128 GB","colour":"blue"})") {
  // The arguments follow the order of the question marks in the SQL, attributes before sync
  // status, which is not the order of the function's parameters.
  SqlArgs args{id, std::move(attributesJson), syncStatus};
  exec(h,
       "INSERT INTO product_units (id, product_id, store_id, imei, variant_key, variant_label, cost_price, "
       "selling_price, attributes_json, status, sold_sale_id, acquired_from, note, sync_status, created_at, "
       "updated_at) VALUES (?, 'p1', 'store-1', '356938035643809', '128-blue', '128 GB Blue', 150000, 190000, ?, "
       "'sold', 's1', 'trade_in', NULL, ?, 0, 0)",
       std::move(args));
}

// A missing product id is stored as NULL and an empty string as an empty string; the passport
// cases rely on that difference. The unit is fixed to u1, whether or not such a row exists.
void insertPassport(SyncHarness& h, const std::string& imei, std::optional<std::string> productId,
                    std::string conditionJson = R"({"screen":"good"})") {
  SqlArgs args{imei, std::move(productId), std::move(conditionJson)};
  exec(h,
       "INSERT INTO device_passports (imei, store_id, unit_id, product_id, model, variant_label, sold_by_store_id, "
       "sold_by_store_name, sale_id, sale_date, owner_customer_id, owner_name, owner_phone, warranty_months, "
       "warranty_until, warranty_source, status, origin, external_receipt_note, condition_json, history_json, "
       "sync_status, created_at, updated_at) VALUES (?, 'store-1', 'u1', ?, 'iPhone 12', '128 GB Blue', 'store-1', "
       "'Akwa Phones', 's1', 1714557600000, 'c1', 'Awa', '+237650000000', 6, 1730455200000, 'store', 'active', "
       "'in_network', NULL, ?, '[{\"type\":\"sold\",\"at\":1714557600000}]', 'pending_create', 0, 0)",
       std::move(args));
}

void insertSwap(SyncHarness& h, std::optional<std::string> incomingUnit, std::optional<std::string> outgoingUnit,
                std::optional<std::string> customerId) {
  // The three values have the same type, so a mix-up would compile: incoming unit, outgoing unit,
  // customer, as the question marks come in the SQL. The identity card columns are fixed, so each
  // swap stored here has something that must stay out of the request.
  SqlArgs args{std::move(incomingUnit), std::move(outgoingUnit), std::move(customerId)};
  exec(h,
       "INSERT INTO swap_transactions (id, store_id, swap_type, incoming_imei, incoming_unit_id, incoming_value, "
       "outgoing_imei, outgoing_unit_id, outgoing_price, cash_difference, direction, payment_method, customer_id, "
       "customer_name, customer_phone, valuation_json, note, sync_status, created_at, customer_cni, "
       "customer_cni_name, imei_check_note) VALUES ('sw1', 'store-1', 'swap', '111', ?, 80000, '222', ?, 190000, "
       "110000, 'swap', NULL, ?, 'Awa', '+237650000000', '{\"base\":90000,\"amount\":80000}', 'scratch', "
       "'pending_create', 1714557600000, 'CNI-123', 'AWA NGO', 'clean')",
       std::move(args));
}

// A customer without a remote id is one the server has not named yet; the swap cases pair that
// with "pending_create".
void insertHandsetCustomer(SyncHarness& h, const std::string& id, const std::string& status,
                    std::optional<std::string> remoteId) {
  SqlArgs args{id, status, std::move(remoteId)};
  exec(h,
       "INSERT INTO customers_table (id, store_id, name, phone, sync_status, remote_id, created_at, updated_at) "
       "VALUES (?, 'store-1', 'Awa', '+237650000000', ?, ?, 0, 0)",
       std::move(args));
}

// The SQL must name its result n and take one value. Taking the first row is sound for a COUNT
// without GROUP BY, which gives one row even when nothing matches.
std::int64_t count(SyncHarness& h, const std::string& sql, const std::string& value) {
  return query(h, sql, SqlArgs{value}).front().readInt("n");
}

// ---- units ---------------------------------------------------------------------------

TEST(UnitUploadTest, AUnitIsPutUnderItsProductsServerIdAndKeepsItsIdWhenTheServerDoes) {
  struct Case {
    const char* name;
    std::string unitStatus;
    std::string answer;
    std::string raised;  // empty: done, the unit "synced" under u1
  };
  // A missing or blank id in the answer means the unit keeps the one it has, on a first upload as
  // on a later one. The last case starts with a well-formed id and goes on with "/x", so it passes
  // only if the whole text is checked and not just its beginning.
  const Case cases[] = {
      {"answered with its own id", "pending_create", R"({"data":{"unit":{"id":"u1"}}})", ""},
      {"a later upload answered without an id", "pending_update", R"({"data":{"ok":true}})", ""},
      {"a later upload answered with a blank id", "pending_update", R"({"data":{"unit":{"id":" "}}})", ""},
      {"a first upload answered without an id", "pending_create", R"({"data":{}})", ""},
      {"an answered id that cannot be a server id", "pending_update", R"({"data":{"unit":{"id":"unit-7"}}})",
       "SERVER_ID_INVALID_FOR_UNIT: unit-7"},
      {"an answered id holding a slash", "pending_update",
       R"({"data":{"unit":{"id":"0b0e3c1a-5d7f-4b8e-9a41-2f6c7d8e9f01/x"}}})",
       "SERVER_ID_INVALID_FOR_UNIT: 0b0e3c1a-5d7f-4b8e-9a41-2f6c7d8e9f01/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::ProductUnit);
    h.insertProduct("p1", "synced", std::string(kServerProduct));
    insertUnit(h, "u1", c.unitStatus);
    h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"});
    h.server.answer("PUT", kUnitPath, 200, c.answer);

    h.pass();

    // Product and store are named by the path and are absent from the body. The attributes column
    // is sent as an object rather than as text, and the empty note is sent as null instead of
    // being left out.
    EXPECT_EQ(
        sentBody(h, "PUT", kUnitPath),
        R"({"id":"u1","imei":"356938035643809","variantKey":"128-blue","variantLabel":"128 GB Blue","costPrice":150000,"sellingPrice":190000,"attributes":{"storage":"128 GB","colour":"blue"},"status":"sold","soldSaleId":"s1","acquiredFrom":"trade_in","note":null})");
    EXPECT_EQ(raised.text(), c.raised);
    if (c.raised.empty()) {
      EXPECT_EQ(h.syncStatusOf("product_units", "u1"), "synced");
      EXPECT_FALSE(h.row("product_unit_u1").has_value());
    } else {
      // The request itself succeeded with 200, yet a refused id leaves the row in its earlier
      // status and the entry in the queue as a counted failure.
      EXPECT_EQ(h.syncStatusOf("product_units", "u1"), c.unitStatus);
      expectCounted(h, "product_unit_u1");
    }
  }
}

// The unit's id is held by its own row, a passport, both sides of a swap, a stock movement and the
// payload of another queued entry. A place the move forgets would go on naming a unit that no
// longer exists.
TEST(UnitUploadTest, AUnitAnsweredWithAnotherIdTakesItEverywhere) {
  SyncHarness h;
  h.signIn();
  h.insertProduct("p1", "synced", std::string(kServerProduct));
  insertUnit(h, "u1");
  insertPassport(h, "356938035643809", "p1");
  // Naming u1 as both incoming and outgoing lets one count further down check the two columns
  // together.
  insertSwap(h, "u1", "u1", std::nullopt);
  exec(h,
       "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at, "
       "sync_status) VALUES ('m1', 'store-1', 'p1', 'u1', 1, 'handset_intake', NULL, 0, 'pending_create')");
  h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"});
  // The note holds the text "u1" as well, to show that the move replaces the unitId value and not
  // each match in the payload. The 600 seconds keep this entry from going out during the pass, so
  // its payload can still be read afterwards.
  h.put({.id = "sync_s1", .localId = "s1", .payload = R"({"storeId":"store-1","unitId":"u1","note":"u1 sold"})",
         .retryIn = 600});
  h.server.answer("PUT", kUnitPath, 200, R"({"data":{"unit":{"id":")" + std::string(kServerUnit) + R"("}}})");

  h.pass();

  const std::string unit = kServerUnit;
  EXPECT_EQ(h.server.count("PUT", kUnitPath), 1u);
  EXPECT_EQ(h.syncStatusOf("product_units", unit), "synced");
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM product_units WHERE id = ?", "u1"), 0);
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM device_passports WHERE unit_id = ?", unit), 1);
  // ?1 is used twice so that the single value fills both conditions; two plain question marks
  // would need two values.
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM swap_transactions WHERE incoming_unit_id = ?1 AND outgoing_unit_id = ?1",
                  unit),
            1);
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM stock_movements WHERE unit_id = ?", unit), 1);
  const auto queued = h.row("sync_s1");
  ASSERT_TRUE(queued.has_value());
  EXPECT_EQ(queued->readText("payload"), R"({"storeId":"store-1","unitId":")" + unit + R"(","note":"u1 sold"})");
  EXPECT_FALSE(h.row("product_unit_u1").has_value());
  // Moving the row must not queue the unit again under its new id, as that would send the same
  // data twice.
  EXPECT_FALSE(h.row("product_unit_" + unit).has_value());

  // A later change of the unit goes out under its new id.
  h.put({.id = "product_unit_" + unit, .entityType = "product_unit", .operation = "update", .localId = unit});
  const std::string newPath = kProductPath + "/units/" + unit;
  h.server.answer("PUT", newPath, 200, R"({"data":{"unit":{"id":")" + unit + R"("}}})");
  h.pass();
  // Stops the test before front() is called on an empty list.
  ASSERT_EQ(h.bodies("PUT", newPath).size(), 1u);
  EXPECT_EQ(h.bodies("PUT", newPath).front()["id"], unit);
}

// The server has already accepted the unit when the local move breaks. The retry has to finish the
// move from the answer already received, without a second PUT.
TEST(UnitUploadTest, AMoveThatFailsIsRetriedWithoutSendingTheUnitAgain) {
  SyncHarness h;
  h.signIn();
  h.insertProduct("p1", "synced", std::string(kServerProduct));
  insertUnit(h, "u1");
  insertPassport(h, "356938035643809", "p1");
  h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"});
  h.server.answer("PUT", kUnitPath, 200, R"({"data":{"unit":{"id":")" + std::string(kServerUnit) + R"("}}})");
  // Makes each update of a passport row fail, so the move breaks on a table other than the unit's
  // own.
  exec(h,
       "CREATE TRIGGER block_passports BEFORE UPDATE ON device_passports BEGIN SELECT RAISE(ABORT, 'blocked'); "
       "END");

  h.pass();

  EXPECT_EQ(h.server.count("PUT", kUnitPath), 1u);
  expectCounted(h, "product_unit_u1");
  // The unit and the passport both still have the old id, so a move that fails halfway leaves no
  // part of itself behind.
  EXPECT_EQ(h.syncStatusOf("product_units", "u1"), "pending_create");
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM device_passports WHERE unit_id = ?", "u1"), 1);

  exec(h, "DROP TRIGGER block_passports");
  // Far enough ahead for the counted entry to come due again, now that the trigger is gone.
  h.advance(31s);

  // Still one request after the retry. A count of 2 would mean that the answered id had been lost
  // and the unit sent again.
  EXPECT_EQ(h.server.count("PUT", kUnitPath), 1u);
  EXPECT_EQ(h.syncStatusOf("product_units", kServerUnit), "synced");
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM product_units WHERE id = ?", "u1"), 0);
  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM device_passports WHERE unit_id = ?", kServerUnit), 1);
  EXPECT_EQ(h.queueSize(), 0);
}

// Here a row with the answered id already exists, so simply renaming u1 would clash with it. The
// old row has to go and the existing one stays, marked synced.
TEST(UnitUploadTest, AUnitWhoseServerCopyArrivedFirstMergesIntoIt) {
  SyncHarness h;
  h.signIn();
  h.insertProduct("p1", "synced", std::string(kServerProduct));
  insertUnit(h, "u1");
  insertUnit(h, kServerUnit, "synced");
  h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"});
  h.server.answer("PUT", kUnitPath, 200, R"({"data":{"unit":{"id":")" + std::string(kServerUnit) + R"("}}})");

  h.pass();

  EXPECT_EQ(count(h, "SELECT COUNT(*) AS n FROM product_units WHERE id = ?", "u1"), 0);
  EXPECT_EQ(h.syncStatusOf("product_units", kServerUnit), "synced");
  EXPECT_EQ(h.queueSize(), 0);
}

TEST(UnitUploadTest, AUnitWaitsForItsProductAndIsHeldWhenTheBackendLacksTheEndpoint) {
  {
    SCOPED_TRACE("the product waits for its create");
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::ProductUnit);
    h.insertProduct("p1", "pending_create");
    // The product's create is queued but not due for 600 seconds, so this pass cannot upload it
    // and the unit has no server id to build its path from.
    h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    insertUnit(h, "u1");
    h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(raised.text(), "DEPENDENCY_NOT_READY_PRODUCT_FOR_UNIT");
    // Deferred and not counted: the unit itself has not failed and can go out once its product
    // has.
    expectDeferred(h, "product_unit_u1");
  }
  {
    SCOPED_TRACE("a 404 on the units path");
    SyncHarness h;
    h.signIn();
    h.insertProduct("p1", "synced", std::string(kServerProduct));
    insertUnit(h, "u1");
    // No answer is registered for the path in this case. The entry starts with two attempts so
    // that the reset below can be told from a count that never moved.
    h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1",
           .attempts = 2});

    h.pass();

    EXPECT_EQ(h.server.count("PUT", kUnitPath), 1u);
    // The attempts go from 2 back to 0 and the next try comes after 6 * 3600 = 21600 seconds, so
    // waiting for the endpoint does not use up the entry's tries.
    EXPECT_EQ(h.row("product_unit_u1")->readInt("attempts"), 0);
    EXPECT_EQ(h.retryIn("product_unit_u1"), 6 * 3600);
    EXPECT_EQ(h.syncStatusOf("product_units", "u1"), "pending_create");
  }
}

// ---- passports -----------------------------------------------------------------------

TEST(PassportUploadTest, APassportIsPutByItsImeiWithItsDecodedColumns) {
  struct Case {
    const char* name;
    std::optional<std::string> productId;
    std::string productIdSent;
  };
  // NULL and an empty product id are treated alike: null is sent and no product is waited for.
  // Sending the empty string would name a product that cannot exist.
  const Case cases[] = {
      {"a product on the server", "p1", R"(")" + std::string(kServerProduct) + R"(")"},
      {"no product", std::nullopt, "null"},
      {"an empty product id", "", "null"},
  };
  // The slash, the question mark and the hash all have a meaning of their own in a URL. An imei
  // put into the path unescaped would be cut at the question mark and miss the expected path.
  const std::string imei = "3569/380?35#6";
  const std::string path = "/api/v1/stores/store-1/passports/" + imei;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    h.insertProduct("p1", "synced", std::string(kServerProduct));
    // The passport names unit u1, but no such unit is stored here. It is uploaded all the same,
    // with the unit id unchanged, so a passport is held back by its product and not by its unit.
    insertPassport(h, imei, c.productId);
    h.put({.id = "device_passport_x", .entityType = "device_passport", .operation = "update", .localId = imei});
    h.server.answer("PUT", path, 200, R"({"data":{}})");

    h.pass();

    // The condition and history columns are stored as text and sent as an object and an array.
    // Empty columns such as the receipt note are sent as null.
    EXPECT_EQ(sentBody(h, "PUT", path),
              R"({"imei":"3569/380?35#6","unitId":"u1","productId":)" + c.productIdSent +
                  R"(,"model":"iPhone 12","variantLabel":"128 GB Blue","soldByStoreId":"store-1","soldByStoreName":"Akwa Phones","saleId":"s1","saleDate":1714557600000,"ownerCustomerId":"c1","ownerName":"Awa","ownerPhone":"+237650000000","warrantyMonths":6,"warrantyUntil":1730455200000,"warrantySource":"store","status":"active","origin":"in_network","externalReceiptNote":null,"condition":{"screen":"good"},"history":[{"type":"sold","at":1714557600000}]})");
    EXPECT_EQ(query(h, "SELECT sync_status FROM device_passports").front().readText("sync_status"), "synced");
    EXPECT_FALSE(h.row("device_passport_x").has_value());
  }
}

TEST(PassportUploadTest, APassportWaitsForItsProductAndFailsOnACorruptColumn) {
  {
    SCOPED_TRACE("the product waits for its create");
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::DevicePassport);
    h.insertProduct("p1", "pending_create");
    h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    insertPassport(h, "111", "p1");
    h.put({.id = "device_passport_111", .entityType = "device_passport", .operation = "update", .localId = "111"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(raised.text(), "DEPENDENCY_NOT_READY_PRODUCT_FOR_PASSPORT");
    expectDeferred(h, "device_passport_111");
  }
  {
    SCOPED_TRACE("a condition that is not JSON");
    SyncHarness h;
    h.signIn();
    // Without a product there is nothing to wait for, so the unreadable condition is the one thing
    // that can stop this passport.
    insertPassport(h, "111", std::nullopt, "{screen");
    h.put({.id = "device_passport_111", .entityType = "device_passport", .operation = "update", .localId = "111"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    // Counted as a failure, since no other upload would mend the text. Nothing was sent, so the
    // row stays pending.
    expectCounted(h, "device_passport_111");
    EXPECT_EQ(query(h, "SELECT sync_status FROM device_passports").front().readText("sync_status"), "pending_create");
  }
}

// ---- swaps ---------------------------------------------------------------------------

constexpr const char* kSwaps = "/api/v1/stores/store-1/swaps";

// A swap does not wait for its customer, whose id is translated, dropped or passed on depending on
// what the device knows. The card number and card name that insertSwap stores must not appear in
// the body.
TEST(SwapUploadTest, ASwapIsPostedWithItsCustomersServerIdAndNeverItsIdentityCard) {
  struct Case {
    const char* name;
    std::optional<std::string> customerId;
    std::string sent;
  };
  const std::string customer = "9b1deb4d-3b7d-4bad-9bdd-2b0d7b3dcb6d";
  // c1 is replaced by its server id. c2 exists but has none yet, so null is sent rather than a
  // local id the server cannot know. c9 has no local row to say otherwise and goes out as it is.
  // Blank text counts as no customer.
  const Case cases[] = {
      {"a customer on the server", "c1", R"(")" + customer + R"(")"},
      {"a customer still to be created", "c2", "null"},
      {"a customer the device does not hold", "c9", R"("c9")"},
      {"a blank customer", "  ", "null"},
      {"no customer", std::nullopt, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    insertHandsetCustomer(h, "c1", "synced", customer);
    insertHandsetCustomer(h, "c2", "pending_create", std::nullopt);
    insertUnit(h, "u1", "synced");
    // The outgoing unit has no row on the device. Its id is sent unchanged and does not hold the
    // swap back, while u1 passes because it is already synced.
    insertSwap(h, "u1", "u-elsewhere", c.customerId);
    h.put({.id = "swap_sw1", .entityType = "swap", .localId = "sw1"});
    h.server.answer("POST", kSwaps, 201, R"({"data":{}})");

    h.pass();

    // The body is compared whole, so an extra key would fail the test. That is what proves the
    // card columns are left out while the imei check note, stored right beside them, is sent.
    EXPECT_EQ(
        sentBody(h, "POST", kSwaps),
        R"({"id":"sw1","swapType":"swap","incomingImei":"111","incomingUnitId":"u1","incomingValue":80000,"outgoingImei":"222","outgoingUnitId":"u-elsewhere","outgoingPrice":190000,"cashDifference":110000,"direction":"swap","paymentMethod":null,"customerId":)" +
            c.sent +
            R"(,"customerName":"Awa","customerPhone":"+237650000000","valuation":{"base":90000,"amount":80000},"note":"scratch","imeiCheckNote":"clean","createdAt":1714557600000})");
    EXPECT_EQ(h.syncStatusOf("swap_transactions", "sw1"), "synced");
    EXPECT_FALSE(h.row("swap_sw1").has_value());
  }
}

TEST(SwapUploadTest, ASwapWaitsWhileAUnitItNamesIsStillToBeUploaded) {
  struct Case {
    const char* name;
    std::optional<std::string> incoming;
    std::optional<std::string> outgoing;
    bool unitQueued;  // an upload of "u1" is queued
    std::string raised;
    bool deferred;  // else counted
  };
  // A pending unit defers the swap only while its own upload is still queued. In the last case no
  // entry for u1 is left, so waiting would never end; the swap fails with the unit's id in the
  // text and is counted.
  const Case cases[] = {
      {"the incoming unit is pending", "u1", std::nullopt, true, "DEPENDENCY_NOT_READY_UNIT_FOR_SWAP", true},
      {"the outgoing unit is pending", "u-elsewhere", "u1", true, "DEPENDENCY_NOT_READY_UNIT_FOR_SWAP", true},
      {"a pending unit whose upload is gone", "u1", std::nullopt, false, "DEPENDENCY_STRANDED_UNIT_FOR_SWAP: u1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::Swap);
    insertUnit(h, "u1", "pending_create");
    if (c.unitQueued) {
      // Queued but not due for 600 seconds, so the unit is still pending when the swap's turn
      // comes.
      h.put({.id = "product_unit_u1", .entityType = "product_unit", .operation = "update", .localId = "u1",
             .retryIn = 600});
    }
    insertSwap(h, c.incoming, c.outgoing, std::nullopt);
    h.put({.id = "swap_sw1", .entityType = "swap", .localId = "sw1"});

    h.pass();

    EXPECT_EQ(h.requestCount(), 0u);
    EXPECT_EQ(raised.text(), c.raised);
    if (c.deferred) {
      expectDeferred(h, "swap_sw1");
    } else {
      expectCounted(h, "swap_sw1");
    }
    EXPECT_EQ(h.syncStatusOf("swap_transactions", "sw1"), "pending_create");
  }
}

// ---- product attributes and category templates ---------------------------------------

TEST(AttributeUploadTest, AttributesArePutUnderTheProductsServerIdOnceTheProductIsThere) {
  // The product is looked at before the attributes. The last case shows it: there are no
  // attributes to send, yet the entry is deferred because the product is still waiting, instead of
  // being closed as done.
  struct Case {
    const char* name;
    std::string productStatus;
    bool hasAttributes;
    std::optional<std::string> expected;  // nullopt: no request
    std::string raised;
  };
  const Case cases[] = {
      {"sent", "synced", true, R"({"categoryId":"phones","attributes":{"storage":"128 GB"}})", ""},
      {"no attributes left: done", "synced", false, std::nullopt, ""},
      {"the product waits, attributes or not", "pending_create", false, std::nullopt,
       "DEPENDENCY_NOT_READY_PRODUCT_FOR_ATTRIBUTES"},
  };
  const std::string path = kProductPath + "/product-attributes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    RaisedText raised(h, sync::EntityType::ProductAttributes);
    // Only a synced product gets a server id; the pending one has none, and its queued create
    // below is what makes it worth waiting for.
    h.insertProduct("p1", c.productStatus,
                    c.productStatus == "synced" ? std::optional<std::string>(kServerProduct) : std::nullopt);
    if (c.productStatus == "pending_create") {
      h.put({.id = "sync_p1", .entityType = "product", .localId = "p1", .retryIn = 600});
    }
    if (c.hasAttributes) {
      exec(h,
           "INSERT INTO product_attributes (product_id, store_id, category_id, attributes_json, sync_status, "
           "updated_at) VALUES ('p1', 'store-1', 'phones', '{\"storage\":\"128 GB\"}', 'pending_update', 0)");
    }
    h.put({.id = "product_attributes_p1", .entityType = "product_attributes", .operation = "update",
           .localId = "p1"});
    // Registered in all three cases, so a request sent by mistake would be answered and then show
    // up in the request count.
    h.server.answer("PUT", path, 200, R"({"data":{}})");

    h.pass();

    EXPECT_EQ(raised.text(), c.raised);
    if (c.expected) {
      EXPECT_EQ(sentBody(h, "PUT", path), *c.expected);
    } else {
      EXPECT_EQ(h.requestCount(), 0u);
    }
    // An empty error text covers two endings, sent and nothing left to send, and in both the entry
    // leaves the queue.
    if (c.raised.empty()) {
      EXPECT_FALSE(h.row("product_attributes_p1").has_value());
    } else {
      expectDeferred(h, "product_attributes_p1");
    }
  }
}

// An edit needs the row for its body, so without the row there is nothing to send and the entry is
// simply finished. A delete needs only the id, and it still goes out because the backend may hold
// the template after the device has dropped it.
TEST(CategoryUploadTest, ATemplateIsPutDecodedAndADeleteIsSentEvenWhenTheRowIsGone) {
  struct Case {
    const char* name;
    std::string operation;
    bool hasRow;
    std::string method;  // empty: no request
    std::string expected;
  };
  const Case cases[] = {
      {"an edit", "update", true, "PUT", R"({"id":"cat/1?x","template":{"groups":[{"key":"specs"}]},"sortOrder":3})"},
      {"an edit of a template gone since", "update", false, "", ""},
      {"a delete", "delete", true, "DELETE", ""},
      {"a delete of a template gone locally", "delete", false, "DELETE", ""},
  };
  // The slash and the question mark have to arrive as part of the id, in the path and in the body
  // alike.
  const std::string id = "cat/1?x";
  const std::string path = "/api/v1/stores/store-1/categories/" + id;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    if (c.hasRow) {
      exec(h,
           "INSERT INTO category_templates (id, store_id, name_en, template_json, sort_order, sync_status, "
           "created_at, updated_at) VALUES (?, 'store-1', 'Phones', '{\"groups\":[{\"key\":\"specs\"}]}', 3, "
           "'pending_update', 0, 0)",
           SqlArgs{id});
    }
    h.put({.id = "category_template_x", .entityType = "category_template", .operation = c.operation, .localId = id});
    // The case that expects no request has no method, so PUT stands in; the check is then that the
    // request count stays at zero.
    h.server.answer(c.method.empty() ? "PUT" : c.method, path, 200, R"({"data":{}})");

    h.pass();

    if (c.method.empty()) {
      EXPECT_EQ(h.requestCount(), 0u);
    } else {
      // Exactly one request is required before front() is read, which would be undefined on an
      // empty list.
      ASSERT_EQ(h.requestCount(), 1u);
      EXPECT_EQ(h.server.requests().front().method, c.method);
      EXPECT_EQ(h.server.requests().front().path, path);
      if (c.method == "PUT") {
        EXPECT_EQ(sentBody(h, "PUT", path), c.expected);
      }
    }
    // Holds for all four cases: whether a request was sent or not, the entry must not stay behind
    // and be tried again.
    EXPECT_FALSE(h.row("category_template_x").has_value());
  }
}

}  // namespace
}  // namespace qiro::test
