// The swap commit on a real database: every row, movement and queue entry of
// one swap; where the incoming phone is filed; the refusals and the failures
// that leave nothing of the swap behind.
#include <gtest/gtest.h>

#include <map>

#include "core/storage/database/records/sales_records.h"
#include "features/handsets/core/inventory_fixture.h"

namespace qiro::test {
namespace {

const std::string kOutImei = "356938035643809";
const std::string kInImei = "490154203237518";

class SwapCommitTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    exec("UPDATE local_products SET custom_name = 'Samsung Galaxy A14', category = 'phones' WHERE id = 'p1'");
  }

  // The outgoing unit, in stock, at 150,000.
  void stockOutgoing(std::optional<std::string> imei = kOutImei) {
    UnitIntake in = handset("out1", std::move(imei));
    in.sellingPrice = 150'000;
    ASSERT_TRUE(await(units.intake(in)).has_value());
    syncRequests.clear();
  }

  static Valuation valuation() {
    Valuation v;
    v.base = 180'000;
    v.amount = 137'500;
    v.confidence = 0.35;
    v.factors = {{.labelEn = "Screen: Scratched", .labelFr = "Écran: Rayé", .multiplier = 0.94},
                 {.labelEn = "Shop margin", .labelFr = "Marge", .multiplier = 0.75}};
    return v;
  }

  SwapCommit swap(std::optional<std::string> incomingImei = kInImei, std::optional<std::string> model = "iPhone 11") {
    const ProductUnit outgoing = *await(units.byId("out1"));
    SwapCommit c;
    c.storeId = "s1";
    c.storeName = "Boutique Akwa";
    c.quote = SwapEngine().quote(incomingImei.value_or(""), std::nullopt, valuation(), true, outgoing);
    c.outgoingUnitId = "out1";
    c.outgoingProductId = "p1";
    c.incomingImei = std::move(incomingImei);
    c.incomingModel = std::move(model);
    c.incomingAttributes = Json::parse(R"({"cond_screen":"scratched"})");
    c.resalePrice = 180'000;
    c.customerName = "Awa Ngono";
    c.customerPhone = "237699000000";
    c.customerCniNumber = "CNI-123456";
    c.customerCniHolder = "Awa Ngono";
    c.manualCheckNote = "Checked by the shop on *8044#: no problem reported.";
    return c;
  }

  std::map<std::string, std::string> swapRow() {
    std::map<std::string, std::string> out;
    for (const auto& r : await(db().customSelect("SELECT * FROM swap_transactions", {}))) {
      for (std::size_t i = 0; i < r.size(); ++i) out[r.names()[i]] = r.values()[i].toText().value_or("NULL");
    }
    return out;
  }

  std::vector<std::string> everything() {
    std::vector<std::string> all = snapshot();
    for (auto& v : column("SELECT id || IFNULL(custom_name, '') || quantity FROM local_products ORDER BY id")) {
      all.push_back(v);
    }
    for (auto& v : column("SELECT id FROM swap_transactions")) all.push_back(v);
    return all;
  }
};

TEST_F(SwapCommitTest, RecordsTheWholeSwapAndAsksForOneSyncAfterIt) {
  stockOutgoing();
  const SwapCommit first = swap();
  const Result<SwapResult> done = await(units.commitSwap(first));
  ASSERT_TRUE(done.has_value()) << done.error().message;
  EXPECT_EQ(done->type, SwapType::Upgrade);  // 150,000 - 137,500 = 12,500 > 5,000
  EXPECT_EQ(done->cashDifference, 12'500);
  const std::string productId = "prod_" + std::to_string(kNow);
  const std::string in = done->incomingUnit.id;

  const std::map<std::string, std::string> expected{
      {"id", done->swapId},
      {"store_id", "s1"},
      {"swap_type", "upgrade"},
      {"incoming_imei", kInImei},
      {"incoming_unit_id", in},
      {"incoming_value", "137500"},
      {"outgoing_imei", kOutImei},
      {"outgoing_unit_id", "out1"},
      {"outgoing_price", "150000"},
      {"cash_difference", "12500"},
      {"direction", "upgrade"},
      {"payment_method", "NULL"},
      {"customer_id", "NULL"},
      {"customer_name", "Awa Ngono"},
      {"customer_phone", "237699000000"},
      {"valuation_json",
       R"({"base":180000,"amount":137500,"confidence":0.35,"factors":[{"label":"Screen: Scratched","delta":-6},{"label":"Shop margin","delta":-25}]})"},
      {"note", "NULL"},
      {"customer_cni", "CNI-123456"},
      {"customer_cni_name", "Awa Ngono"},
      {"imei_check_note", "Checked by the shop on *8044#: no problem reported."},
      {"sync_status", "pending_create"},
      {"created_at", std::to_string(kNow)},
  };
  EXPECT_EQ(swapRow(), expected);

  // The incoming phone: a new product of the outgoing one's category, one
  // unit of it in stock at the resale price, costing the offer.
  EXPECT_EQ(cell("SELECT custom_name || ' ' || category || ' ' || cost_price || ' ' || selling_price || ' ' || "
                 "quantity || ' ' || is_active || ' ' || sync_status FROM local_products WHERE id = ?",
                 SqlArgs{productId}),
            "iPhone 11 phones 137500 180000 1 1 pending_create");
  EXPECT_EQ(cell("SELECT product_id || ' ' || imei || ' ' || status || ' ' || acquired_from || ' ' || cost_price || "
                 "' ' || selling_price || ' ' || variant_label FROM product_units WHERE id = ?",
                 SqlArgs{in}),
            productId + " " + kInImei + " in_stock swapped_in 137500 180000 iPhone 11");
  EXPECT_EQ(cell("SELECT status || ' ' || sync_status FROM product_units WHERE id = 'out1'"),
            "swapped_out pending_update");
  EXPECT_EQ(quantity(), 0);
  EXPECT_EQ(column("SELECT id || ' ' || delta || ' ' || reason || ' ' || ref_id || ' ' || unit_id FROM "
                   "stock_movements ORDER BY id"),
            (std::vector<std::string>{"intake_" + in + " 1 intake " + in + " " + in, "intake_out1 1 intake out1 out1",
                                      "swapout_out1 -1 swap_out " + done->swapId + " out1"}));

  // The passports: the incoming one swapped in against the outgoing IMEI,
  // off the network (it had no passport); the outgoing one sold to the
  // customer under the swap's id.
  const Json incoming = Json::parse(cell("SELECT history_json FROM device_passports WHERE imei = ?", SqlArgs{kInImei}));
  EXPECT_EQ(cell("SELECT status || ' ' || origin FROM device_passports WHERE imei = ?", SqlArgs{kInImei}),
            "swapped external");
  ASSERT_EQ(incoming.size(), 2u);
  EXPECT_EQ(incoming[1]["type"], "swapped");
  EXPECT_EQ(incoming[1]["note"], "Swapped in against " + kOutImei);
  EXPECT_EQ(cell("SELECT status || ' ' || sale_id || ' ' || owner_name || ' ' || owner_phone FROM device_passports "
                 "WHERE imei = ?",
                 SqlArgs{kOutImei}),
            "active " + done->swapId + " Awa Ngono 237699000000");

  EXPECT_EQ(column("SELECT id || ' ' || entity_type || ' ' || operation || ' ' || payload FROM sync_queue "
                   "WHERE id NOT LIKE 'stock_movement_intake_out1' ORDER BY id"),
            (std::vector<std::string>{
                "device_passport_" + kOutImei + R"( device_passport update {"storeId":"s1"})",
                "device_passport_" + kInImei + R"( device_passport update {"storeId":"s1"})",
                "product_unit_" + in + R"( product_unit update {"storeId":"s1"})",
                R"(product_unit_out1 product_unit update {"storeId":"s1"})",
                "stock_movement_intake_" + in + R"( stock_movement create {"storeId":"s1"})",
                R"(stock_movement_swapout_out1 stock_movement create {"storeId":"s1"})",
                "swap_" + done->swapId + R"( swap create {"storeId":"s1"})",
                "sync_" + productId +
                    R"( product create {"storeId":"s1","customName":"iPhone 11","costPrice":137500,"sellingPrice":180000,"quantity":0,"tracksStock":true,"category":"phones"})",
            }));
  EXPECT_EQ(syncRequests.size(), 1u);
  EXPECT_EQ(syncRequests.front(), 2);  // both units already committed when asked

  // The row reads back as the ledger reads it.
  const SwapRecord record = SwapRecord::fromRow(*await(db().handsets().loadSwap(done->swapId)));
  EXPECT_EQ(record.customerCniNumber, "CNI-123456");
  EXPECT_EQ(record.createdAt.millisSinceEpoch(), kNow);

  // The same quote again, for another phone: the outgoing unit has left stock.
  const std::vector<std::string> before = everything();
  fake.advance(std::chrono::seconds(1));
  SwapCommit second = first;
  second.incomingImei = "357805023984942";
  const Result<SwapResult> again = await(units.commitSwap(second));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(syncRequests.size(), 1u);
}

TEST_F(SwapCommitTest, FilesTheIncomingPhoneUnderAnActiveProductOfItsName) {
  struct Case {
    const char* name;
    std::optional<std::string> model;
    const char* existing;  // a product row already there, or null
    bool reused;
    const char* newName;
  };
  const Case cases[] = {
      {"a blank model, first use", "   ", nullptr, false, "Trade-in"},
      {"no model, a product in another case with blanks", std::nullopt,
       "('t1', 's1', '  trade-IN ', 0, 0, 0, 1)", true, nullptr},
      {"a typed model in another case", " iphone 11 ", "('t2', 's1', 'iPhone 11', 0, 0, 0, 1)", true, nullptr},
      {"an inactive product of that name", "iPhone 11", "('t3', 's1', 'iPhone 11', 0, 0, 0, 0)", false, "iPhone 11"},
      {"a product of another store", "iPhone 11", "('t4', 's2', 'iPhone 11', 0, 0, 0, 1)", false, "iPhone 11"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM local_products WHERE id <> 'p1'");
    exec("DELETE FROM product_units");
    exec("DELETE FROM device_passports");
    exec("DELETE FROM stock_movements");
    exec("DELETE FROM swap_transactions");
    exec("UPDATE local_products SET quantity = 0");
    if (c.existing) {
      exec(std::string("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                       "is_active) VALUES ") + c.existing);
    }
    stockOutgoing();
    fake.advance(std::chrono::seconds(++n));
    SwapCommit s = swap(std::nullopt, c.model);
    s.resalePrice = 0;  // priced at the offer
    const Result<SwapResult> done = await(units.commitSwap(std::move(s)));
    ASSERT_TRUE(done.has_value()) << done.error().message;
    const std::string productId = done->incomingUnit.productId;
    if (c.reused) {
      EXPECT_EQ(productId, std::string(c.existing).substr(2, 2));
      EXPECT_EQ(count("sync_queue", "entity_type = 'product'"), 0);
    } else {
      EXPECT_EQ(productId, "prod_" + std::to_string(clock().nowMillis()));
      EXPECT_EQ(cell("SELECT custom_name || ' ' || selling_price FROM local_products WHERE id = ?", SqlArgs{productId}),
                std::string(c.newName) + " 137500");
    }
    EXPECT_EQ(done->incomingUnit.sellingPrice, 137'500);
    EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = ?", SqlArgs{productId}), "1");
    // No incoming IMEI: no incoming passport, none in the row.
    EXPECT_EQ(cell("SELECT IFNULL(incoming_imei, 'NULL') FROM swap_transactions"), "NULL");
    EXPECT_EQ(count("device_passports", "imei <> '" + kOutImei + "'"), 0);
    exec("DELETE FROM sync_queue");
  }
}

TEST_F(SwapCommitTest, AnOutgoingUnitWithoutAnImeiIsNamedByItsId) {
  stockOutgoing(std::nullopt);
  const Result<SwapResult> done = await(units.commitSwap(swap()));
  ASSERT_TRUE(done.has_value()) << done.error().message;
  EXPECT_EQ(cell("SELECT IFNULL(outgoing_imei, 'NULL') FROM swap_transactions"), "NULL");
  const Json history = Json::parse(cell("SELECT history_json FROM device_passports WHERE imei = ?", SqlArgs{kInImei}));
  EXPECT_EQ(history.back()["note"], "Swapped in against out1");
  EXPECT_EQ(count("device_passports"), 1);  // the incoming one only
}

TEST_F(SwapCommitTest, TheNetworkOriginComesFromThePassportAsItIsAtCommit) {
  // The quote was made before the check found anything; the incoming phone
  // does have an in-network passport.
  exec("INSERT INTO device_passports (imei, store_id, status, origin, created_at, updated_at) VALUES (?, 's2', "
       "'active', 'in_network', 1, 1)",
       SqlArgs{kInImei});
  stockOutgoing();
  ASSERT_TRUE(await(units.commitSwap(swap())).has_value());
  EXPECT_EQ(cell("SELECT origin FROM device_passports WHERE imei = ?", SqlArgs{kInImei}), "in_network");
}

TEST_F(SwapCommitTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(SwapCommit&)> change;
    std::function<void()> before;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"a quote with reasons", [](SwapCommit& s) { s.quote.blocks = {SwapBlockReason::SameDevice}; }, [] {},
       ErrorKind::Permanent},
      {"an IMEI of 14 digits", [](SwapCommit& s) { s.incomingImei = "49015420323751"; }, [] {},
       ErrorKind::InvalidInput},
      {"an IMEI with a letter", [](SwapCommit& s) { s.incomingImei = "49015420323751A"; }, [] {},
       ErrorKind::InvalidInput},
      {"a blocked phone the quote never saw", [](SwapCommit&) {},
       [this] {
         exec("INSERT INTO device_passports (imei, store_id, status, created_at, updated_at) VALUES (?, 's9', "
              "'blocked', 1, 1)",
              SqlArgs{kInImei});
       },
       ErrorKind::Permanent},
      {"an IMEI an in-stock unit of the store carries", [](SwapCommit&) {},
       [this] { ASSERT_TRUE(await(units.intake(handset("held", kInImei))).has_value()); }, ErrorKind::Conflict},
      {"an outgoing unit sold meanwhile", [](SwapCommit&) {},
       [this] { exec("UPDATE product_units SET status = 'sold' WHERE id = 'out1'"); }, ErrorKind::NotFound},
      {"an outgoing unit that does not exist", [](SwapCommit& s) { s.outgoingUnitId = "gone"; }, [] {},
       ErrorKind::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM product_units");
    exec("DELETE FROM device_passports");
    exec("DELETE FROM stock_movements");
    exec("DELETE FROM sync_queue");
    exec("UPDATE local_products SET quantity = 0");
    stockOutgoing();
    SwapCommit s = swap();
    c.change(s);
    c.before();
    syncRequests.clear();
    const std::vector<std::string> before = everything();
    const Result<SwapResult> done = await(units.commitSwap(std::move(s)));
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().kind, c.kind);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(syncRequests.empty());
  }
}

TEST_F(SwapCommitTest, AFailureInsideRollsTheWholeSwapBack) {
  stockOutgoing();
  exec("CREATE TRIGGER refuse_swaps BEFORE INSERT ON swap_transactions BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::vector<std::string> before = everything();
  EXPECT_ANY_THROW(await(units.commitSwap(swap())));
  EXPECT_EQ(everything(), before);  // no product, unit, movement, passport or queue entry
  EXPECT_TRUE(syncRequests.empty());
}

}  // namespace
}  // namespace qiro::test
