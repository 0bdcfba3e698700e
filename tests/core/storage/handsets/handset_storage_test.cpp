// Handset units, device passports and swaps: the device's writers, the
// readers, the unit re-keying and the pull-side merges.
#include <gtest/gtest.h>

#include <map>

#include "core/storage/handsets/store_data_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

using HandsetStorageTest = StoreDataTest;

// Exercises the handset store on three kinds of record, namely units, passports and swaps, along
// the two ways they are written. Device writers take column-named rows, stamp the fake clock's
// time and leave the row pending; the hydrate calls take camelCase server JSON, coerce its fields
// and leave pending units alone. The re-keying tests follow a unit id through the tables that
// refer to it and require the move to succeed or fail as a whole. Results are read through the
// store and through raw SQL, and failureOf turns an expected database error into text to search.
RowMap unit(const std::string& id, const std::string& imei, const std::string& status = "in_stock",
            const std::string& store = "s1") {
  return RowMap{{"id", id}, {"product_id", "p1"}, {"store_id", store}, {"imei", imei}, {"status", status}};
}

// The first write supplies defaults for missing columns, and the second updates the same id.
// Product, store and creation time are fixed by the first write; passing others later is ignored,
// not refused.
TEST_F(HandsetStorageTest, UpsertUnitFillsDefaultsThenUpdatesWithoutMovingTheUnit) {
  // An explicit null for cost_price is treated like a missing column and becomes 0.
  await(db().handsets().upsertUnit(RowMap{{"id", "u1"}, {"product_id", "p1"}, {"store_id", "s1"}, {"cost_price", nullptr}}));
  const auto fresh = *await(db().handsets().loadUnit("u1"));
  EXPECT_EQ(fresh.readInt("cost_price"), 0);
  EXPECT_EQ(fresh.readInt("selling_price"), 0);
  EXPECT_EQ(fresh.readText("attributes_json"), "{}");
  EXPECT_EQ(fresh.readText("status"), "in_stock");
  EXPECT_EQ(fresh.readText("acquired_from"), "new");
  EXPECT_EQ(fresh.readOptionalText("imei"), std::nullopt);
  EXPECT_EQ(fresh.readInt("created_at"), kNow);
  EXPECT_EQ(fresh.readInt("updated_at"), kNow);
  EXPECT_EQ(fresh.readText("sync_status"), "pending_create");

  fake.advance(5s);
  // product_id, store_id and created_at differ from the stored values on purpose: the checks
  // expect p1, s1 and kNow to survive, while imei, price and acquired_from change.
  await(db().handsets().upsertUnit(RowMap{{"id", "u1"},
                               {"product_id", "p2"},
                               {"store_id", "s2"},
                               {"imei", "356"},
                               {"selling_price", 90000},
                               {"created_at", 5},
                               {"acquired_from", "traded_in"}}));
  const auto changed = *await(db().handsets().loadUnit("u1"));
  EXPECT_EQ(changed.readText("product_id"), "p1");
  EXPECT_EQ(changed.readText("store_id"), "s1");
  EXPECT_EQ(changed.readInt("created_at"), kNow);
  EXPECT_EQ(changed.readText("imei"), "356");
  EXPECT_EQ(changed.readInt("selling_price"), 90000);
  EXPECT_EQ(changed.readText("acquired_from"), "traded_in");
  EXPECT_EQ(changed.readInt("updated_at"), kNow + 5000);
  EXPECT_EQ(changed.readText("sync_status"), "pending_update");
}

// The rule is enforced by a unique constraint on store and IMEI that leaves sold units out. A
// phone can thus be sold, come back and be stocked again under a new id while the old record
// remains.
TEST_F(HandsetStorageTest, OneStoreHoldsOneLiveUnitPerImei) {
  await(db().handsets().upsertUnit(unit("u1", "356")));
  await(db().handsets().setUnitStatus("u1", "sold", "sale1"));
  await(db().handsets().upsertUnit(unit("u2", "356")));      // the sold one keeps its IMEI
  await(db().handsets().upsertUnit(unit("u3", "356", "in_stock", "s2")));  // another store
  // u4 collides with u2, the unit now in stock in s1 under this IMEI.
  EXPECT_NE(failureOf(db().handsets().upsertUnit(unit("u4", "356"))).find("UNIQUE constraint failed"), std::string::npos);
  // Restoring u1 would put two units with IMEI 356 in stock in s1, so the status change itself
  // hits the constraint and u1 stays sold.
  EXPECT_NE(failureOf(db().handsets().restoreUnitToStock("u1", "in_stock")).find("UNIQUE"), std::string::npos);
  EXPECT_EQ(column("SELECT id FROM product_units ORDER BY id"), (std::vector<std::string>{"u1", "u2", "u3"}));
  EXPECT_EQ(cell("SELECT status FROM product_units WHERE id = 'u1'"), "sold");
}

// The steps share one unit and run in order, each starting from the state the last one left: the
// write-off can only show that it keeps "sale1" because the sale before it set the link.
TEST_F(HandsetStorageTest, StatusChangesKeepOrClearTheSaleLink) {
  await(db().handsets().upsertUnit(unit("u1", "356")));
  exec("UPDATE product_units SET sync_status = 'synced'");
  struct Step {
    const char* name;
    // Held as a callable rather than a ready task, so the store call is made after the clock has
    // been advanced for that step.
    std::function<Task<>()> change;
    std::string status;
    std::string sale;
  };
  const std::vector<Step> steps{
      {"sold with its sale", [&] { return db().handsets().setUnitStatus("u1", "sold", "sale1"); }, "sold", "sale1"},
      {"written off without a sale keeps the link", [&] { return db().handsets().setUnitStatus("u1", "written_off"); },
       "written_off", "sale1"},
      {"restored clears the link", [&] { return db().handsets().restoreUnitToStock("u1", "in_stock"); }, "in_stock", "NULL"},
  };
  for (const auto& s : steps) {
    fake.advance(1s);
    await(s.change());
    EXPECT_EQ(cell("SELECT status FROM product_units"), s.status) << s.name;
    EXPECT_EQ(cell("SELECT sold_sale_id FROM product_units"), s.sale) << s.name;
    EXPECT_EQ(cell("SELECT sync_status FROM product_units"), "pending_update") << s.name;
    EXPECT_EQ(cell("SELECT updated_at FROM product_units"), std::to_string(clock().nowMillis())) << s.name;
  }
  // An unknown id changes nothing and raises no error; in particular it must not insert a unit.
  await(db().handsets().setUnitStatus("nobody", "sold", "x"));
  EXPECT_EQ(count("product_units"), 1);
}

// The rows differ in label, price, age, status, product and store so that each reader's filter and
// order give a distinct list. Creation times are passed in because an insert accepts them, unlike
// an update.
TEST_F(HandsetStorageTest, UnitReadersFilterAndOrder) {
  const std::vector<RowMap> units{
      {{"id", "a"}, {"product_id", "p1"}, {"store_id", "s1"}, {"variant_label", "128GB"}, {"selling_price", 300},
       {"created_at", 1}},
      {{"id", "b"}, {"product_id", "p1"}, {"store_id", "s1"}, {"variant_label", "128GB"}, {"selling_price", 100},
       {"created_at", 3}},
      {{"id", "c"}, {"product_id", "p1"}, {"store_id", "s1"}, {"selling_price", 900}, {"created_at", 2}},
      {{"id", "d"}, {"product_id", "p1"}, {"store_id", "s1"}, {"variant_label", "64GB"}, {"status", "sold"},
       {"sold_sale_id", "sale1"}, {"imei", "111"}},
      {{"id", "e"}, {"product_id", "p2"}, {"store_id", "s1"}, {"created_at", 4}},
      {{"id", "f"}, {"product_id", "p2"}, {"store_id", "s2"}, {"sold_sale_id", "sale1"}},
  };
  for (const auto& u : units) await(db().handsets().upsertUnit(u));
  // Reduces rows to their ids so that order and membership are compared in one go.
  auto ids = [](const std::vector<QueryRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.readText("id"));
    return out;
  };
  // Unlabelled first, then label, then price.
  EXPECT_EQ(ids(await(db().handsets().loadUnitsForProduct("p1", false))), (std::vector<std::string>{"c", "b", "a", "d"}));
  // The flag limits the list to available units, which drops d, the sold one. In the full list d
  // comes last because labels sort as text, so "128GB" precedes "64GB".
  EXPECT_EQ(ids(await(db().handsets().loadUnitsForProduct("p1", true))), (std::vector<std::string>{"c", "b", "a"}));
  std::vector<std::string> available;
  for (const HandsetUnitRow& unit : await(db().handsets().loadAvailableUnitsForStore("s1"))) available.push_back(unit.id);
  // Newest first by created_at: 4, 3, 2, 1. The sold d and the unit f of the other store are left
  // out.
  EXPECT_EQ(available, (std::vector<std::string>{"e", "b", "c", "a"}));
  EXPECT_EQ(await(db().handsets().countAvailableUnitsByProduct("s1")), (std::map<std::string, std::int64_t>{{"p1", 3}, {"p2", 1}}));
  // The lookup goes by sale link alone: it crosses stores and also returns f, whose status is
  // still the in-stock default. Sorting keeps the check independent of the row order.
  auto sold = ids(await(db().handsets().loadUnitsBySaleId("sale1")));
  std::sort(sold.begin(), sold.end());
  EXPECT_EQ(sold, (std::vector<std::string>{"d", "f"}));
  EXPECT_TRUE(await(db().handsets().unitExistsForImei("111")));  // sold units count too
  EXPECT_FALSE(await(db().handsets().unitExistsForImei("222")));
  EXPECT_EQ(await(db().handsets().loadUnit("zz")), std::nullopt);
}

// 301 rows exceed each limit: 300 units, 100 swaps and 50 passports. Rising timestamps make row
// 300 the newest, so the front checks show that it is the oldest rows that get cut.
TEST_F(HandsetStorageTest, ListReadersStopAtTheirLimits) {
  for (int i = 0; i < 301; ++i) {
    const auto n = std::to_string(i);
    exec("INSERT INTO product_units (id, product_id, store_id, created_at, updated_at) VALUES (?, 'p', 's', ?, 0)",
         {"u" + n, i});
    exec("INSERT INTO swap_transactions (id, store_id, swap_type, created_at) VALUES (?, 's', 'even', ?)", {"w" + n, i});
    // Passports rank by updated_at, so that column gets the rising value and created_at stays 0
    // for all of them.
    exec("INSERT INTO device_passports (imei, store_id, owner_phone, created_at, updated_at) VALUES (?, 's', '677', 0, ?)",
         {"i" + n, i});
  }
  const auto units = await(db().handsets().loadAvailableUnitsForStore("s"));
  const auto swaps = await(db().handsets().loadSwaps("s"));
  const auto passports = await(db().handsets().findPassportsBy("677", std::nullopt));
  // These are assertions that stop the test, since calling front() on an empty list below would be
  // undefined.
  ASSERT_EQ(units.size(), 300u);
  ASSERT_EQ(swaps.size(), 100u);
  ASSERT_EQ(passports.size(), 50u);
  EXPECT_EQ(units.front().id, "u300");  // newest first
  EXPECT_EQ(swaps.front().readText("id"), "w300");
  EXPECT_EQ(passports.front().readText("imei"), "i300");
}

// A passport is keyed by IMEI and follows the device, so a later write moves it to the writing
// store, where a unit would stay put. Only the creation time survives an update.
TEST_F(HandsetStorageTest, UpsertPassportFillsDefaultsAndMovesToTheWritingStore) {
  await(db().handsets().upsertPassport(RowMap{{"imei", "356"}, {"store_id", "s1"}, {"owner_phone", "677"}, {"sale_date", 42}}));
  auto p = *await(db().handsets().loadPassport("356"));
  EXPECT_EQ(p.readInt("warranty_months"), 0);
  EXPECT_EQ(p.readText("warranty_source"), "none");
  EXPECT_EQ(p.readText("status"), "active");
  EXPECT_EQ(p.readText("origin"), "in_network");
  EXPECT_EQ(p.readText("condition_json"), "{}");
  EXPECT_EQ(p.readText("history_json"), "[]");
  EXPECT_EQ(p.readInt("sale_date"), 42);
  EXPECT_EQ(p.readText("sync_status"), "pending_create");

  fake.advance(1s);
  // owner_phone is left out here, and an update clears what is left out: callers must pass the
  // full passport, not just the changed columns.
  await(db().handsets().upsertPassport(RowMap{{"imei", "356"}, {"store_id", "s2"}, {"status", "resold"}, {"created_at", 7}}));
  p = *await(db().handsets().loadPassport("356"));
  EXPECT_EQ(p.readText("store_id"), "s2");
  EXPECT_EQ(p.readText("status"), "resold");
  EXPECT_EQ(p.readOptionalText("owner_phone"), std::nullopt);  // every column takes the new value
  EXPECT_EQ(p.readInt("created_at"), kNow);
  EXPECT_EQ(p.readInt("updated_at"), kNow + 1000);
  EXPECT_EQ(p.readText("sync_status"), "pending_update");
  // store_id has no default, so leaving it out is a database error rather than a passport without
  // a store.
  EXPECT_NE(failureOf(db().handsets().upsertPassport(RowMap{{"imei", "999"}})).find("NOT NULL"), std::string::npos);
}

// A given phone decides the search alone, and the sale id is used only without one. Matches come
// newest first by updated_at, the last number of each insert: sale1 gives c (2) before a (1).
TEST_F(HandsetStorageTest, FindPassportsByPhoneElseBySale) {
  const char* insert =
      "INSERT INTO device_passports (imei, store_id, owner_phone, sale_id, created_at, updated_at) "
      "VALUES (?, 's', ?, ?, 0, ?)";
  exec(insert, {"a", "677", "sale1", 1});
  exec(insert, {"b", "677", "sale2", 3});
  exec(insert, {"c", "699", "sale1", 2});
  // This row has neither phone nor sale, so it would turn up if a search for nothing matched NULL
  // columns.
  exec(insert, {"d", nullptr, nullptr, 4});
  // Stored with spaces and a country code, so the cases can look it up in other spellings. Whole
  // numbers are compared, not prefixes: "677" finds a and b but not this row.
  exec(insert, {"e", "+237 677 11 22 33", "sale3", 5});
  struct Case {
    std::optional<std::string> phone, sale;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {"677", std::nullopt, {"b", "a"}},
      {"677", "sale1", {"b", "a"}},  // the phone wins
      {std::nullopt, "sale1", {"c", "a"}},
      {std::nullopt, std::nullopt, {}},  // NULL matches nothing
      // Numbers match by their E.164 forms, as typed on either side.
      {"+237677", std::nullopt, {"b", "a"}},
      {"677112233", std::nullopt, {"e"}},
      {"237677112233", std::nullopt, {"e"}},
      {"00237 677-11-22-33", std::nullopt, {"e"}},
      {"+237 677 11 22 34", std::nullopt, {}},
      {" ", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& r : await(db().handsets().findPassportsBy(c.phone, c.sale))) found.push_back(r.readText("imei"));
    EXPECT_EQ(found, c.expected) << c.phone.value_or("-") << " / " << c.sale.value_or("-");
  }
}

// Swaps are insert-only: a second write under the same id fails instead of updating. Listeners
// hear of a swap once it is stored and hear nothing when the insert fails.
TEST_F(HandsetStorageTest, InsertSwapDefaultsAndAnnouncesOnlyWhatItWrote) {
  std::vector<TableUpdate> seen;
  auto listener = db().tableUpdates({{"swap_transactions"}, std::nullopt},
                                    [&](const std::vector<TableUpdate>& u) { seen.insert(seen.end(), u.begin(), u.end()); });
  await(db().handsets().insertSwap(RowMap{{"id", "w1"}, {"store_id", "s1"}, {"swap_type", "upgrade"}, {"customer_cni", "CNI"}}));
  const auto w = *await(db().handsets().loadSwap("w1"));
  EXPECT_EQ(w.readInt("incoming_value"), 0);
  EXPECT_EQ(w.readInt("cash_difference"), 0);
  EXPECT_EQ(w.readText("direction"), "even");
  EXPECT_EQ(w.readText("valuation_json"), "{}");
  EXPECT_EQ(w.readText("customer_cni"), "CNI");
  EXPECT_EQ(w.readInt("created_at"), kNow);
  EXPECT_EQ(w.readText("sync_status"), "pending_create");
  EXPECT_EQ(seen, (std::vector<TableUpdate>{{"swap_transactions", UpdateKind::Insert}}));

  // Dropping the first announcement means that anything in the list afterwards could only come
  // from the two failing inserts.
  seen.clear();
  EXPECT_NE(failureOf(db().handsets().insertSwap(RowMap{{"id", "w1"}, {"store_id", "s1"}, {"swap_type", "even"}})), "");
  // A swap type is the device's to give: none is not read as an even swap.
  EXPECT_NE(failureOf(db().handsets().insertSwap(RowMap{{"id", "w2"}, {"store_id", "s1"}})).find("NOT NULL"), std::string::npos);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(count("swap_transactions"), 1);
}

// The answer comes from product categories alone: s1 has no units here and its product has no
// attribute values, yet the phones category id is enough. s2 has a product too, but in another
// category.
TEST_F(HandsetStorageTest, SellsPhonesWhenAProductOfTheStoreIsInThePhonesCategory) {
  await(db().catalogue().saveProductAttributes(Json::object(), std::string("qiro.builtin.phones"), "p1", "s1"));
  await(db().catalogue().saveProductAttributes(Json::object(), std::string("qiro.builtin.fashion"), "p2", "s2"));
  EXPECT_TRUE(await(db().handsets().sellsPhones("s1")));
  EXPECT_FALSE(await(db().handsets().sellsPhones("s2")));
}

// Each referring table gets a row pointing at "old", most of them beside one pointing at "other",
// so a missed table and an over-wide update both show. No product_units row is needed, since the
// call only moves references.
TEST_F(HandsetStorageTest, RemapUnitIdMovesEveryReferenceToTheUnit) {
  exec("INSERT INTO device_passports (imei, store_id, unit_id, created_at, updated_at) VALUES ('i1', 's', 'old', 0, 0)");
  exec("INSERT INTO device_passports (imei, store_id, unit_id, created_at, updated_at) VALUES ('i2', 's', 'other', 0, 0)");
  exec("INSERT INTO swap_transactions (id, store_id, swap_type, incoming_unit_id, outgoing_unit_id, created_at) "
       "VALUES ('w1', 's', 'even', 'old', 'other', 0), ('w2', 's', 'even', 'other', 'old', 0)");
  // An intake movement names the unit twice, in unit_id and in ref_id, and both must move. For the
  // sale, ref_id names a sale and must stay.
  exec("INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at) "
       "VALUES ('m1', 's', 'p', 'old', 1, 'intake', 'old', 0), ('m2', 's', 'p', 'other', -1, 'sale', 'sale1', 0)");
  exec("INSERT INTO invoices (id, store_id, number, issued_at, updated_at) VALUES ('inv', 's', 'INV-1', 0, 0)");
  exec("INSERT INTO invoice_items (id, invoice_id, item_name, unit_id) VALUES ('l1', 'inv', 'Phone', 'old')");
  await(db().photoUploads().queuePhotoUpload("photos", "/a.jpg", "p", "uold_front", "s", std::string("old")));

  const auto references = [&] {
    // UNION ALL keeps duplicates, so the result has one entry per reference and the counts can be
    // checked: seven to "old", four to "other" and one to the sale.
    return column(
        "SELECT unit_id FROM device_passports UNION ALL SELECT incoming_unit_id FROM swap_transactions "
        "UNION ALL SELECT outgoing_unit_id FROM swap_transactions UNION ALL SELECT unit_id FROM stock_movements "
        "UNION ALL SELECT ref_id FROM stock_movements UNION ALL SELECT unit_id FROM invoice_items "
        "UNION ALL SELECT unit_id FROM pending_photo_uploads");
  };
  const auto before = references();
  // Mapping an id to itself must leave the references as they were.
  await(db().handsets().remapUnitId("old", "old"));
  EXPECT_EQ(references(), before);

  // Runs inside a transaction of the caller, which re-keying has to support as well as being
  // called alone.
  await(db().transaction([&]() -> Task<> { co_await db().handsets().remapUnitId("old", "new"); }));
  auto after = references();
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<std::string>{"new", "new", "new", "new", "new", "new", "new", "other", "other",
                                             "other", "other", "sale1"}));
  // The photo keeps its queue row: only the unit it belongs to changes.
  EXPECT_EQ(cell("SELECT id FROM pending_photo_uploads"), "p_photos_uold_front");
}

// The queued upload carries the unit id in three places: its own id, local_id and the "id" inside
// the payload. All three move together. The old1 row guards against matching by prefix, since
// "product_unit_old" also begins its id.
TEST_F(HandsetStorageTest, RemapUnitIdMovesTheUnitsQueuedUploadsToTheNewId) {
  exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, created_at) VALUES "
       "('product_unit_old', 'product_unit', 'create', 'old', '{\"storeId\":\"s\",\"id\":\"old\"}', 10), "
       "('product_unit_old1', 'product_unit', 'create', 'old1', '{\"storeId\":\"s\",\"id\":\"old1\"}', 10)");
  await(db().handsets().remapUnitId("old", "new"));
  EXPECT_EQ(column("SELECT id || ' ' || local_id || ' ' || payload FROM sync_queue ORDER BY id"),
            (std::vector<std::string>{R"(product_unit_new new {"storeId":"s","id":"new"})",
                                      R"(product_unit_old1 old1 {"storeId":"s","id":"old1"})"}));
}

// A re-key either moves every reference or fails, reports it and moves none.
TEST_F(HandsetStorageTest, RemapUnitIdIsAllOrNothing) {
  // Each case prepares a database in which some step of the move has to fail; the checks then look
  // for references that moved anyway.
  struct Case {
    const char* name;
    const char* setUp;
    bool insideCallersTransaction;
  };
  const std::vector<Case> cases{
      // Moving m1's unit and reference to "new" would repeat m9 (same product,
      // reason, reference and unit): the movement cannot move.
      {"a conflicting movement",
       "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at) "
       "VALUES ('m9', 's', 'p', 'new', 1, 'intake', 'new', 0)",
       false},
      {"a conflicting movement inside the caller's transaction",
       "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at) "
       "VALUES ('m9', 's', 'p', 'new', 1, 'intake', 'new', 0)",
       true},
      {"a table missing from an old file (last: it stays dropped)", "DROP TABLE invoice_items", false},
  };
  for (const auto& c : cases) {
    // Empties the tables that the cases fill, so the same ids can be inserted again and the
    // single-row reads below stay unambiguous.
    for (const char* t : {"device_passports", "stock_movements", "sync_queue"}) exec(std::string("DELETE FROM ") + t);
    exec("INSERT INTO device_passports (imei, store_id, unit_id, created_at, updated_at) VALUES ('i1', 's', 'old', 0, 0)");
    exec("INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at) "
         "VALUES ('m1', 's', 'p', 'old', 1, 'intake', 'old', 0)");
    exec("INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) "
         "VALUES ('product_unit_old', 'product_unit', 'create', 'old', '{}')");
    exec(c.setUp);

    std::string failure;
    if (c.insideCallersTransaction) {
      // The error must also pass through the caller's transaction. Were it swallowed inside, the
      // caller would commit a half-finished re-key and believe it had worked.
      failure = failureOf(db().transaction([&]() -> Task<> {
        co_await db().customStatement("UPDATE product_units SET id = 'new' WHERE id = 'old'");
        co_await db().handsets().remapUnitId("old", "new");
      }));
    } else {
      failure = failureOf(db().handsets().remapUnitId("old", "new"));
    }
    EXPECT_FALSE(failure.empty()) << c.name;
    EXPECT_EQ(cell("SELECT unit_id FROM device_passports"), "old") << c.name;
    // Selects m1 by id because m9 is also in the table in the conflict cases, and it rightly
    // carries "new".
    EXPECT_EQ(cell("SELECT unit_id || '/' || ref_id FROM stock_movements WHERE id = 'm1'"), "old/old") << c.name;
    EXPECT_EQ(cell("SELECT id || '/' || local_id FROM sync_queue"), "product_unit_old/old") << c.name;
  }
}

// ---- pulls ----

TEST_F(HandsetStorageTest, PulledUnitsReplaceOnlySyncedRows) {
  // A row with unsent device changes wins over the server, so the pull returns 0 and the local
  // note stays. Once the row is synced, the same record replaces it.
  await(db().handsets().upsertUnit(RowMap{{"id", "u1"}, {"product_id", "p1"}, {"store_id", "s1"}, {"note", "local"}}));
  exec("UPDATE product_units SET sync_status = 'pending_update'");
  const auto pulled = records(R"([{"id": "u1", "productId": "p9", "storeId": "s9", "note": "server",
                                   "createdAt": 5, "updatedAt": 6}])");
  EXPECT_EQ(await(db().handsets().hydrateUnits("s1", pulled)), 0);
  EXPECT_EQ(cell("SELECT note FROM product_units"), "local");

  exec("UPDATE product_units SET sync_status = 'synced'");
  EXPECT_EQ(await(db().handsets().hydrateUnits("s1", pulled)), 1);
  const auto u = *await(db().handsets().loadUnit("u1"));
  EXPECT_EQ(u.readText("note"), "server");
  // A pull may change the product, which a device update may not. Store and creation time stay
  // fixed on both ways.
  EXPECT_EQ(u.readText("product_id"), "p9");
  EXPECT_EQ(u.readText("store_id"), "s1");       // kept
  EXPECT_EQ(u.readInt("created_at"), kNow);      // kept
  EXPECT_EQ(u.readInt("updated_at"), 6);
  EXPECT_EQ(u.readText("sync_status"), "synced");
}

// Odd server values fall back to something storable, so one bad field cannot block a whole pull.
// Fractions are cut towards zero (-12.9 gives -12), but text must be a whole number: "12" gives 12
// and "12.5" gives 0. An unreadable or missing time becomes the time of the pull.
TEST_F(HandsetStorageTest, PulledUnitFieldsAreCoercedNeverRejected) {
  struct Case {
    const char* record;
    const char* column;
    std::string expected;
  };
  const std::vector<Case> cases{
      {R"({"costPrice": "12"})", "cost_price", "12"},
      {R"({"costPrice": 12.9})", "cost_price", "12"},
      {R"({"costPrice": -12.9})", "cost_price", "-12"},
      {R"({"costPrice": "12.5"})", "cost_price", "0"},
      {R"({"costPrice": "abc"})", "cost_price", "0"},
      {R"({"costPrice": true})", "cost_price", "0"},
      {R"({})", "cost_price", "0"},
      {R"({"imei": 356789})", "imei", "356789"},
      {R"({"attributes": {"colour": "black"}})", "attributes_json", R"({"colour":"black"})"},
      {R"({})", "attributes_json", "{}"},
      {R"({})", "status", "in_stock"},
      {R"({})", "acquired_from", "new"},
      {R"({"createdAt": 1700000000000})", "created_at", "1700000000000"},
      {R"({"createdAt": "2024-05-01T10:00:00.000Z"})", "created_at", "1714557600000"},
      {R"({"createdAt": "yesterday"})", "created_at", std::to_string(kNow)},
      {R"({})", "updated_at", std::to_string(kNow)},
      {R"({})", "store_id", "pulled"},
      {R"({"storeId": "other"})", "store_id", "other"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Json record = parsed(c.record);
    // A fresh id per case makes each record an insert, so values from earlier cases cannot leak in
    // through an update. The id and productId are added because a record lacking either would be
    // skipped.
    const std::string id = "u" + std::to_string(n++);
    record["id"] = id;
    record["productId"] = "p";
    const std::vector<Json> list{record};
    EXPECT_EQ(await(db().handsets().hydrateUnits("pulled", list)), 1) << c.record;
    EXPECT_EQ(cell(std::string("SELECT ") + c.column + " FROM product_units WHERE id = ?", {id}), c.expected)
        << c.record;
  }
}

// Pulled units are announced, so what follows a store's handsets sees them
// land; passports and swaps of a pull announce nothing, nor does a rolled
// back batch.
TEST_F(HandsetStorageTest, PulledUnitsAreAnnouncedAtTheCommit) {
  std::vector<TableUpdate> seen;
  auto listener = db().tableUpdates({{"product_units", "device_passports", "swap_transactions"}, std::nullopt},
                                    [&](const std::vector<TableUpdate>& u) { seen.insert(seen.end(), u.begin(), u.end()); });
  EXPECT_EQ(await(db().handsets().hydrateUnits("s1", records(R"([{"id": "u1", "productId": "p1"},
                                                                  {"id": "u2", "productId": "p1"}])"))),
            2);
  // Two new units give one announcement for the batch, and its kind is Update even though both
  // rows were inserted.
  EXPECT_EQ(seen, (std::vector<TableUpdate>{{"product_units", UpdateKind::Update}}));

  seen.clear();
  EXPECT_EQ(await(db().handsets().hydratePassports("s1", records(R"([{"imei": "356938035643809"}])"))), 1);
  EXPECT_EQ(await(db().handsets().hydrateSwaps("s1", records(R"([{"id": "w1", "swapType": "upgrade"}])"))), 1);
  EXPECT_TRUE(seen.empty());

  // Puts the IMEI in stock in s1 first, so that the pulled u3 breaks the uniqueness rule and its
  // batch is rolled back.
  exec("INSERT INTO product_units (id, product_id, store_id, imei, status, created_at, updated_at) "
       "VALUES ('u9', 'p1', 's1', '490154203237518', 'in_stock', 1, 1)");
  EXPECT_NE(failureOf(db().handsets().hydrateUnits(
                "s1", records(R"([{"id": "u3", "productId": "p1", "imei": "490154203237518", "status": "in_stock"}])"))),
            "");
  EXPECT_TRUE(seen.empty());
}

// A record that cannot be keyed is passed over without failing the others, and the return value
// counts only those written. A unit needs a non-empty id and a product, a passport its IMEI, a
// swap its id.
TEST_F(HandsetStorageTest, PulledRecordsWithoutTheirKeysAreSkipped) {
  EXPECT_EQ(await(db().handsets().hydrateUnits("s", {})), 0);
  // Only the last record qualifies: its numeric id 7 is accepted and stored as the text "7".
  EXPECT_EQ(await(db().handsets().hydrateUnits("s", records(R"([{"id": "u1"}, {"productId": "p"}, {"id": "", "productId": "p"},
                                                      {"id": 7, "productId": "p"}])"))),
            1);
  EXPECT_EQ(column("SELECT id FROM product_units"), (std::vector<std::string>{"7"}));
  EXPECT_EQ(await(db().handsets().hydratePassports("s", records(R"([{"model": "X"}, {"imei": "356", "saleDate": "bad"}])"))), 1);
  EXPECT_EQ(cell("SELECT sale_date FROM device_passports"), "NULL");  // never the time of the pull
  EXPECT_EQ(await(db().handsets().hydrateSwaps("s", records(R"([{"swapType": "upgrade"}])"))), 0);
}

// Unlike a missing key, a constraint violation is not skipped. Record "a" is valid and comes
// first, yet it must vanish with "b", so after a failure the caller can treat the batch as not
// applied.
TEST_F(HandsetStorageTest, APulledSecondLiveUnitFailsTheWholeBatch) {
  await(db().handsets().upsertUnit(unit("local", "356")));
  const auto pulled = records(R"([{"id": "a", "productId": "p"}, {"id": "b", "productId": "p", "imei": "356",
                                   "storeId": "s1"}])");
  EXPECT_NE(failureOf(db().handsets().hydrateUnits("s1", pulled)).find("UNIQUE"), std::string::npos);
  EXPECT_EQ(column("SELECT id FROM product_units"), (std::vector<std::string>{"local"}));
}

// Passport times accept both epoch numbers and ISO text, as saleDate and warrantyUntil show, while
// swaps are stricter about createdAt.
TEST_F(HandsetStorageTest, PulledPassportsAndSwapsFollowTheirOwnTimeRules) {
  const auto passports = records(R"([{"imei": "356", "saleDate": "2024-05-01T10:00:00Z", "warrantyUntil": 99,
                                      "warrantyMonths": "6", "condition": {"screen": "ok"}, "createdAt": 5}])");
  EXPECT_EQ(await(db().handsets().hydratePassports("s1", passports)), 1);
  const auto p = *await(db().handsets().loadPassport("356"));
  EXPECT_EQ(p.readInt("sale_date"), 1714557600000);
  EXPECT_EQ(p.readInt("warranty_until"), 99);
  EXPECT_EQ(p.readInt("warranty_months"), 6);
  EXPECT_EQ(p.readText("condition_json"), R"({"screen":"ok"})");
  EXPECT_EQ(p.readText("history_json"), "[]");
  EXPECT_EQ(p.readText("store_id"), "s1");
  EXPECT_EQ(p.readInt("created_at"), 5);

  // A swap's creation time is read as ISO-8601 text only.
  const auto swaps = records(R"([{"id": "w1", "createdAt": 1700000000000, "cashDifference": "5000"},
                                 {"id": "w2", "createdAt": "2024-05-01T10:00:00Z", "swapType": "upgrade"}])");
  EXPECT_EQ(await(db().handsets().hydrateSwaps("s1", swaps)), 2);
  EXPECT_EQ(column("SELECT created_at FROM swap_transactions ORDER BY id"),
            (std::vector<std::string>{std::to_string(kNow), "1714557600000"}));
  // w1 has no swapType and is stored as "even". This default belongs to the pull only, as
  // insertSwap refuses a swap without a type.
  EXPECT_EQ(column("SELECT swap_type || '/' || direction || '/' || cash_difference FROM swap_transactions ORDER BY id"),
            (std::vector<std::string>{"even/even/5000", "upgrade/even/0"}));

  // The pull carries no identity-card columns: an update keeps them.
  exec("UPDATE swap_transactions SET customer_cni = 'CNI', sync_status = 'synced' WHERE id = 'w1'");
  // Pulling for s2 updates the note but does not move the swap out of s1.
  EXPECT_EQ(await(db().handsets().hydrateSwaps("s2", records(R"([{"id": "w1", "note": "again"}])"))), 1);
  EXPECT_EQ(cell("SELECT customer_cni || '/' || note || '/' || store_id FROM swap_transactions WHERE id = 'w1'"),
            "CNI/again/s1");
}

// Pins down which JSON values count as a time: whole numbers are taken as milliseconds and strings
// must be ISO-8601. Anything else gives nullopt, and the callers choose the fallback, such as the
// pull time for a unit's createdAt or NULL for a sale date.
TEST_F(HandsetStorageTest, EpochMillisOfServerValues) {
  struct Case {
    // JSON source text, so a string value carries its own quotes: 1700000000000 is a number and
    // accepted, while the same digits in quotes are a string and refused. An offset is applied, so
    // 10:00 at +01:00 comes out one hour (3600000 ms) earlier than 10:00Z.
    const char* value;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases{
      {"null", std::nullopt},
      {"1700000000000", 1700000000000},
      {"-5", -5},
      {R"("2024-05-01T10:00:00.000Z")", 1714557600000},
      {R"("2024-05-01T10:00:00.000+01:00")", 1714554000000},
      {R"("2024-05-01T10:00:00.0009Z")", 1714557600000},  // rounded down
      {R"("1700000000000")", std::nullopt},
      {R"("abc")", std::nullopt},
      {"12.5", std::nullopt},
      {"true", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HandsetStore::_epochMillisOrNull(parsed(c.value)), c.expected) << c.value;
  }
  // Without a zone the text is local time.
  const auto local = DateTime::local({.year = 2024, .month = 5, .day = 1, .hour = 10});
  // The expected value is built from local time too, so the check holds whatever zone the machine
  // runs in.
  EXPECT_EQ(HandsetStore::_epochMillisOrNull(Json("2024-05-01T10:00:00")), local.millisSinceEpoch());
}

}  // namespace
}  // namespace qiro::test
