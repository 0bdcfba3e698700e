// The unit repository on a real database: intake with its passport, movement
// and queue entries; the refusals that write nothing; a fault at any step
// leaving nothing of the operation; sales, refund restores and write-offs.
#include <gtest/gtest.h>

#include "features/handsets/core/inventory_fixture.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

const std::string kImei = "356938035643809";

using UnitRepositoryTest = InventoryTest;

TEST_F(UnitRepositoryTest, IntakeWritesTheUnitItsPassportMovementAndQueueEntries) {
  UnitIntake in = handset("u1", "35 6938-035643809");
  in.attributes = Json::parse(R"({"storage":"128","cond_screen":"good","__varies":["cond_screen","__price"]})");
  in.model = "Samsung Galaxy A14";
  const Result<ProductUnit> taken = await(units.intake(in));
  ASSERT_TRUE(taken.has_value()) << taken.error().message;
  EXPECT_EQ(taken->imei, kImei);
  EXPECT_EQ(taken->variantKey, "cond_screen=good");
  EXPECT_EQ(taken->variantLabel, "good");
  EXPECT_EQ(taken->createdAt, clock().now());

  EXPECT_EQ(cell("SELECT id || ' ' || imei || ' ' || status || ' ' || variant_key || ' ' || sync_status || ' ' || "
                 "created_at FROM product_units"),
            "u1 " + kImei + " in_stock cond_screen=good pending_create " + std::to_string(kNow));
  EXPECT_EQ(cell("SELECT attributes_json FROM product_units"), json::dump(in.attributes));
  EXPECT_EQ(cell("SELECT unit_id || ' ' || product_id || ' ' || model || ' ' || status || ' ' || origin || ' ' || "
                 "warranty_months || ' ' || warranty_source || ' ' || store_id FROM device_passports"),
            "u1 p1 Samsung Galaxy A14 in_stock in_network 0 none s1");
  EXPECT_EQ(cell("SELECT condition_json FROM device_passports"), json::dump(in.attributes));
  EXPECT_EQ(cell("SELECT history_json FROM device_passports"),
            R"([{"type":"intake","at":)" + std::to_string(kNow) + R"(,"storeId":"s1","storeName":"Boutique Akwa"}])");
  EXPECT_EQ(cell("SELECT id || ' ' || delta || ' ' || reason || ' ' || ref_id || ' ' || unit_id || ' ' || created_at "
                 "FROM stock_movements"),
            "intake_u1 1 intake u1 u1 " + std::to_string(kNow));
  EXPECT_EQ(quantity(), 1);
  EXPECT_EQ(column("SELECT id || ' ' || entity_type || ' ' || operation || ' ' || local_id || ' ' || payload "
                   "FROM sync_queue ORDER BY id"),
            (std::vector<std::string>{
                "device_passport_" + kImei + " device_passport update " + kImei + R"( {"storeId":"s1"})",
                R"(product_unit_u1 product_unit update u1 {"storeId":"s1"})",
                R"(stock_movement_intake_u1 stock_movement create intake_u1 {"storeId":"s1"})"}));
  EXPECT_EQ(syncRequests, (std::vector<std::int64_t>{1}));  // after the commit

  // The same unit again: one row, one movement, a second intake event.
  fake.advance(std::chrono::seconds(5));
  ASSERT_TRUE(await(units.intake(in)).has_value());
  EXPECT_EQ(count("product_units"), 1);
  EXPECT_EQ(quantity(), 1);
  EXPECT_EQ(count("stock_movements"), 1);
  EXPECT_EQ(Json::parse(cell("SELECT history_json FROM device_passports")).size(), 2u);
}

// The passport keeps the device's warranty term for its sale: the unit's
// own value, else its category's usual term, else none.
TEST_F(UnitRepositoryTest, IntakeGivesThePassportItsWarrantyTerm) {
  struct Case {
    const char* name;
    const char* attributes;
    std::optional<std::string> category;
    std::int64_t months;
  };
  const Case cases[] = {
      {"the unit's own term", R"({"warranty_months":18})", "qiro.builtin.phones", 18},
      {"typed as text", R"({"warranty_months":" 6 "})", std::nullopt, 6},
      {"none on the unit: the category's", R"({})", "qiro.builtin.phones", 12},
      {"an unreadable value: the category's", R"({"warranty_months":"soon"})", "qiro.builtin.phones", 12},
      {"a stored category of the store", R"({})", "cat-own", 3},
      {"a stored category nested past what is parsed", R"({})", "cat-deep", 0},
      {"no category at all", R"({})", std::nullopt, 0},
  };
  exec("INSERT INTO category_templates (id, store_id, name_en, template_json, created_at, updated_at) "
       "VALUES ('cat-own', 's1', 'Tablets', '{\"id\":\"cat-own\",\"nameEn\":\"Tablets\",\"fields\":[],"
       "\"defaultWarrantyMonths\":3}', 1, 1)");
  exec("INSERT INTO category_templates (id, store_id, name_en, template_json, created_at, updated_at) "
       "VALUES ('cat-deep', 's1', 'Deep', ?, 1, 1)",
       SqlArgs{nestedTooDeep(R"("id":"cat-deep","nameEn":"Deep","fields":[],"defaultWarrantyMonths":3)")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM device_passports");
    exec("DELETE FROM product_units");
    exec("DELETE FROM product_attributes");
    if (c.category) {
      exec("INSERT INTO product_attributes (product_id, store_id, category_id, attributes_json, updated_at) "
           "VALUES ('p1', 's1', ?, '{}', 1)",
           SqlArgs{*c.category});
    }
    UnitIntake in = handset("u1", kImei);
    in.attributes = Json::parse(c.attributes);
    ASSERT_TRUE(await(units.intake(in)).has_value());
    EXPECT_EQ(cell("SELECT warranty_months || ' ' || warranty_source FROM device_passports"),
              std::to_string(c.months) + " none");
  }
}

TEST_F(UnitRepositoryTest, IntakeWithoutAnImeiOpensNoPassportAndBuildsTheDefaultKey) {
  struct Case {
    const char* name;
    std::optional<std::string> imei;
  };
  const Case cases[] = {{"no IMEI", std::nullopt}, {"an empty IMEI", ""}, {"a blank IMEI", "  "}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "u" + std::to_string(++n);
    UnitIntake in = handset(id, c.imei);
    const Result<ProductUnit> taken = await(units.intake(in));
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->imei, std::nullopt);
    EXPECT_EQ(taken->variantKey, "storage=128|color=Black");
    EXPECT_EQ(taken->variantLabel, std::nullopt);
    EXPECT_EQ(cell("SELECT IFNULL(imei, 'NULL') FROM product_units WHERE id = ?", SqlArgs{id}), "NULL");
    EXPECT_EQ(count("device_passports"), 0);
    EXPECT_EQ(quantity(), n);
  }
  UnitIntake labelled = handset("u9", std::nullopt);
  labelled.variantLabel = "128 GB Black";
  EXPECT_EQ(await(units.intake(labelled))->variantLabel, "128 GB Black");
}

TEST_F(UnitRepositoryTest, RefusedIntakesWriteNothingAndAskForNoSync) {
  // Already here: an in-stock unit in s1, a sold one, one in another store, and a blocked passport.
  ASSERT_TRUE(await(units.intake(handset("held", imeiFrom("35000000000001")))).has_value());
  ASSERT_TRUE(await(units.intake(handset("gone", imeiFrom("35000000000002")))).has_value());
  await(units.recordSale(UnitSale{.unitId = "gone", .saleId = "sale1", .storeId = "s1", .storeName = "A"}));
  UnitIntake elsewhere = handset("far", imeiFrom("35000000000003"));
  elsewhere.storeId = "s2";
  ASSERT_TRUE(await(units.intake(elsewhere)).has_value());
  exec("INSERT INTO device_passports (imei, store_id, status, created_at, updated_at) "
       "VALUES ('356938035643809', 's9', 'blocked', 0, 0)");
  exec("UPDATE device_passports SET sync_status = 'synced'");

  struct Case {
    const char* name;
    std::string imei;
    std::optional<ErrorKind> refusal;
  };
  const Case cases[] = {
      {"an IMEI in stock in the store", imeiFrom("35000000000001"), ErrorKind::Conflict},
      {"the same digits typed with blanks", "35000 00000 0001" + imeiFrom("35000000000001").substr(14),
       ErrorKind::Conflict},
      {"a blocked device", "356938035643809", ErrorKind::Permanent},
      {"14 digits", "35693803564380", ErrorKind::InvalidInput},
      {"16 digits", "3569380356438091", ErrorKind::InvalidInput},
      {"a letter", "35693803564380A9", ErrorKind::InvalidInput},
      {"letters only", "IMEI", ErrorKind::InvalidInput},
      {"the IMEI of a sold unit", imeiFrom("35000000000002"), std::nullopt},
      {"an IMEI in stock in another store", imeiFrom("35000000000003"), std::nullopt},
      {"a wrong check digit only warns", "356938035643808", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = snapshot();
    const std::size_t requests = syncRequests.size();
    const Result<ProductUnit> taken = await(units.intake(handset(std::string("new-") + c.name, c.imei)));
    if (c.refusal) {
      ASSERT_FALSE(taken.has_value());
      EXPECT_EQ(taken.error().kind, *c.refusal);
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(syncRequests.size(), requests);
    } else {
      EXPECT_TRUE(taken.has_value());
      EXPECT_EQ(syncRequests.size(), requests + 1);
    }
  }
}

struct Fault {
  const char* name;
  std::string table;
  std::string event;
  std::string when;
};

class FaultInjection {
 public:
  FaultInjection(std::function<void(const std::string&)> exec, const Fault& f) : exec_(std::move(exec)) {
    exec_("CREATE TRIGGER injected_fault BEFORE " + f.event + " ON " + f.table + " WHEN " + f.when +
          " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
  }
  ~FaultInjection() { exec_("DROP TRIGGER IF EXISTS injected_fault"); }

 private:
  std::function<void(const std::string&)> exec_;
};

TEST_F(UnitRepositoryTest, AFaultAtAnyStepLeavesNothingOfTheOperation) {
  // A sold unit with a passport, and an in-stock one, for the later operations.
  ASSERT_TRUE(await(units.intake(handset("sold", imeiFrom("35000000000011")))).has_value());
  ASSERT_TRUE(await(units.intake(handset("shelf", imeiFrom("35000000000012")))).has_value());
  await(units.recordSale(UnitSale{.unitId = "sold", .saleId = "sale1", .storeId = "s1", .storeName = "A"}));
  const auto run = [this](const std::string& operation) -> Task<> {
    if (operation == "intake") {
      UnitIntake in = handset("fresh", imeiFrom("35000000000013"));
      const Result<ProductUnit> r = co_await units.intake(std::move(in));
      (void)r;
    } else if (operation == "sale") {
      UnitSale sale{.unitId = "shelf", .saleId = "sale2", .storeId = "s1", .storeName = "A"};
      co_await units.recordSale(std::move(sale));
    } else if (operation == "restore") {
      (void)co_await units.restoreSoldUnits(clock().now(), "sale1", "s1", "A");
    } else {
      (void)co_await units.writeOffUnit("s1", "shelf", "broken");
    }
  };
  const auto execute = [this](const std::string& sql) { exec(sql); };
  const std::pair<const char*, Fault> cases[] = {
      {"intake", {"the unit row", "product_units", "INSERT", "1"}},
      {"intake", {"the unit's queue entry", "sync_queue", "INSERT", "NEW.entity_type = 'product_unit'"}},
      {"intake", {"the passport row", "device_passports", "INSERT", "1"}},
      {"intake", {"the passport's queue entry", "sync_queue", "INSERT", "NEW.entity_type = 'device_passport'"}},
      {"intake", {"the movement", "stock_movements", "INSERT", "1"}},
      {"intake", {"the movement's queue entry", "sync_queue", "INSERT", "NEW.entity_type = 'stock_movement'"}},
      {"sale", {"the passport's sale", "device_passports", "UPDATE", "1"}},
      {"sale", {"the passport's queue entry", "sync_queue", "INSERT", "NEW.entity_type = 'device_passport'"}},
      {"restore", {"the passport's status", "device_passports", "UPDATE", "1"}},
      {"write-off", {"the movement", "stock_movements", "INSERT", "1"}},
      {"write-off", {"the count", "local_products", "UPDATE", "1"}},
  };
  for (const auto& [operation, fault] : cases) {
    SCOPED_TRACE(std::string(operation) + ": " + fault.name);
    const auto before = snapshot();
    const std::size_t requests = syncRequests.size();
    {
      FaultInjection injected(execute, fault);
      EXPECT_NE(failureOf(run(operation)).find("injected fault"), std::string::npos);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(syncRequests.size(), requests);
  }
}

TEST_F(UnitRepositoryTest, ASaleMarksTheUnitSoldAndRecordsItOnThePassport) {
  ASSERT_TRUE(await(units.intake(handset("u1", kImei))).has_value());
  exec("UPDATE sync_queue SET payload = '{}'");
  fake.advance(std::chrono::minutes(1));
  await(units.recordSale(
      UnitSale{.unitId = "u1", .saleId = "sale1", .storeId = "s2", .storeName = "Bastos", .customerName = "Awa"}));
  EXPECT_EQ(cell("SELECT status || ' ' || sold_sale_id || ' ' || sync_status FROM product_units"),
            "sold sale1 pending_update");
  EXPECT_EQ(cell("SELECT payload FROM sync_queue WHERE id = 'product_unit_u1'"), R"({"storeId":"s2"})");
  EXPECT_EQ(cell("SELECT status || ' ' || sale_id || ' ' || owner_name || ' ' || sold_by_store_id || ' ' || "
                 "sale_date FROM device_passports"),
            "active sale1 Awa s2 " + std::to_string(kNow + 60000));
  EXPECT_EQ(quantity(), 1);  // the sale books its own movements
  EXPECT_EQ(syncRequests.size(), 2u);

  // Sold again: the new sale, a second "sold" event, the first seller kept.
  await(units.recordSale(UnitSale{.unitId = "u1", .saleId = "sale2", .storeId = "s1", .storeName = "Akwa"}));
  EXPECT_EQ(cell("SELECT sold_sale_id FROM product_units"), "sale2");
  EXPECT_EQ(cell("SELECT sale_id || ' ' || owner_name || ' ' || sold_by_store_id FROM device_passports"),
            "sale2 Awa s2");
  EXPECT_EQ(Json::parse(cell("SELECT history_json FROM device_passports")).size(), 3u);

  const auto before = snapshot();
  await(units.recordSale(UnitSale{.unitId = "nobody", .saleId = "sale3", .storeId = "s1", .storeName = ""}));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(syncRequests.size(), 3u);
}

TEST_F(UnitRepositoryTest, ARefundPutsTheSalesUnitsBackInStock) {
  EXPECT_EQ(await(units.restoreSoldUnits(clock().now(), "sale1", "s1", "Akwa")), 0);
  EXPECT_TRUE(syncRequests.empty());

  ASSERT_TRUE(await(units.intake(handset("u1", kImei))).has_value());
  ASSERT_TRUE(await(units.intake(handset("u2", std::nullopt))).has_value());
  for (const char* id : {"u1", "u2"}) {
    await(units.recordSale(UnitSale{.unitId = id, .saleId = "sale1", .storeId = "s1", .storeName = "Akwa"}));
  }
  const TimePoint refundTime = clock().now() + std::chrono::hours(2);
  const std::size_t requests = syncRequests.size();
  EXPECT_EQ(await(units.restoreSoldUnits(refundTime, "sale1", "s1", "Akwa")), 2);
  EXPECT_EQ(column("SELECT id || ' ' || status || ' ' || IFNULL(sold_sale_id, '-') FROM product_units ORDER BY id"),
            (std::vector<std::string>{"u1 in_stock -", "u2 in_stock -"}));
  EXPECT_EQ(cell("SELECT status FROM device_passports"), "in_stock");
  const Json history = Json::parse(cell("SELECT history_json FROM device_passports"));
  EXPECT_EQ(json::dump(history.back()), R"({"type":"in_stock","at":)" +
                                            std::to_string(kNow + 2 * 3600 * 1000) +
                                            R"(,"storeId":"s1","storeName":"Akwa"})");
  EXPECT_EQ(syncRequests.size(), requests + 1);
}

TEST_F(UnitRepositoryTest, AWriteOffReportsWhetherItWroteAndCountsAnInStockUnitOnce) {
  const std::string soldImei = "356938035643808";
  ASSERT_TRUE(await(units.intake(handset("shelf", kImei))).has_value());
  ASSERT_TRUE(await(units.intake(handset("sold", soldImei))).has_value());
  await(units.recordSale(UnitSale{.unitId = "sold", .saleId = "sale1", .storeId = "s1", .storeName = "A"}));
  EXPECT_EQ(quantity(), 2);

  struct Case {
    const char* name;
    std::string unit;
    bool wrote;
    std::int64_t quantityAfter;
  };
  const Case cases[] = {
      {"an in-stock unit", "shelf", true, 1},
      {"the same unit again", "shelf", true, 1},
      {"a sold unit", "sold", true, 1},
      {"no such unit", "nobody", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t requests = syncRequests.size();
    EXPECT_EQ(await(units.writeOffUnit("s1", c.unit, "Removed during intake")), c.wrote);
    EXPECT_EQ(quantity(), c.quantityAfter);
    EXPECT_EQ(syncRequests.size(), requests + (c.wrote ? 1 : 0));
  }
  EXPECT_EQ(column("SELECT id || ' ' || status || ' ' || IFNULL(sold_sale_id, '-') FROM product_units ORDER BY id"),
            (std::vector<std::string>{"shelf written_off -", "sold written_off sale1"}));
  EXPECT_EQ(column("SELECT id || ' ' || delta || ' ' || note FROM stock_movements WHERE reason = 'write_off'"),
            (std::vector<std::string>{"writeoff_shelf -1 Removed during intake"}));
  // The passport leaves the stock with its unit, once; a sold device's stays with its owner.
  EXPECT_EQ(column("SELECT imei || ' ' || status FROM device_passports ORDER BY imei"),
            (std::vector<std::string>{soldImei + " active", kImei + " written_off"}));
  const Json history = Json::parse(cell("SELECT history_json FROM device_passports WHERE imei = ?", {kImei}));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(json::dump(history.back()), R"({"type":"written_off","at":)" + std::to_string(kNow) +
                                            R"(,"storeId":"s1","storeName":"Boutique Akwa",)"
                                            R"("note":"Removed during intake"})");
  EXPECT_TRUE(column("SELECT id FROM sync_queue WHERE id = 'device_passport_" + kImei + "'").size() == 1u);
}

TEST_F(UnitRepositoryTest, ReadersCapTheAvailableListButCountEveryUnit) {
  await(db().transaction([&]() -> Task<> {
    for (int i = 0; i < 350; ++i) {
      RowMap row{{"id", "u" + std::to_string(i)}, {"product_id", i % 2 ? "p1" : "p2"}, {"store_id", "s1"},
                 {"created_at", i}};
      co_await db().handsets().upsertUnit(std::move(row));
    }
  }));
  await(units.writeOffUnit("s1", "u0"));
  const std::vector<ProductUnit> available = await(units.availableForStore("s1"));
  EXPECT_EQ(available.size(), 300u);
  EXPECT_EQ(available.front().id, "u349");
  EXPECT_EQ(await(units.availableCounts("s1")), (std::map<std::string, std::int64_t>{{"p1", 175}, {"p2", 174}}));
  EXPECT_EQ(await(units.forProduct("p2")).size(), 175u);
  EXPECT_EQ(await(units.forProduct("p2", true)).size(), 174u);
  EXPECT_EQ(await(units.byId("u0"))->status, UnitStatus::Written0ff);
  EXPECT_EQ(await(units.byId("zz")), std::nullopt);
}

// The available list reads its rows by position into typed records; each
// unit must come out as the by-id reader, which reads the row by column
// name, makes it, whatever the stored cells hold.
TEST_F(UnitRepositoryTest, TheAvailableListReadsEveryStoredCellAsTheUnitReaderDoes) {
  struct Case {
    const char* name;
    const char* values;  // imei, variant_label, cost_price, selling_price, attributes_json, acquired_from,
                         // note, created_at, updated_at
  };
  const Case cases[] = {
      {"every column filled", R"('356938035643809', '128 GB', 80000, 99000, '{"storage":"128"}', 'traded_in',
                                 'boxed', 1700000000000, 1700000000500)"},
      {"optional texts absent", "NULL, NULL, 0, 0, '{}', NULL, NULL, 1, 2"},
      {"attributes not JSON, an unknown acquisition", "'', '', 1, 2, 'oops', 'gift', '', 3, 4"},
      {"attributes a JSON list", "NULL, NULL, 1, 2, '[1,2]', 'refurbished', NULL, 5, 6"},
      {"prices as fractions and as words", "NULL, NULL, 99.9, 'ten', '{}', 'new', NULL, 7, 8"},
      {"a number for the IMEI, bytes for the note", "490154203237518, NULL, 1, 2, '{}', 'swapped_in', X'6869', 9, 10"},
      {"times as a fraction and as a word", "NULL, NULL, 1, 2, '{}', NULL, NULL, 1700000000000.75, 'later'"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    exec("INSERT INTO product_units (id, product_id, store_id, status, imei, variant_label, cost_price, selling_price, "
         "attributes_json, acquired_from, note, created_at, updated_at) VALUES ('u" +
         std::to_string(i) + "', 'p1', 's1', 'in_stock', " + cases[i].values + ")");
  }
  const std::vector<ProductUnit> available = await(units.availableForStore("s1"));
  ASSERT_EQ(available.size(), std::size(cases));
  for (const ProductUnit& unit : available) {
    const Case& c = cases[std::stoul(unit.id.substr(1))];
    SCOPED_TRACE(c.name);
    const std::optional<ProductUnit> byId = await(units.byId(unit.id));
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(unit.toJson(), byId->toJson());
    EXPECT_EQ(unit.createdAt, byId->createdAt);
    EXPECT_EQ(unit.updatedAt, byId->updatedAt);
    EXPECT_TRUE(unit == *byId);
  }
}

}  // namespace
}  // namespace qiro::test
