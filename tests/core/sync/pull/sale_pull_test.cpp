// The sale pull: merging server sales with the local rows that stand for
// them, lines only where a sale has none, the paging stop rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/stores/sales_store.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

// Runs the sale pull against the harness server, then reads back the rows, the cursor, the log and
// the requests sent. A test lays local rows through SaleWorld, sets the server's answer, pulls and
// queries the tables; the answer has to be in place before the pull asks for it. Cases run in a
// SaleWorld of their own, so rows and cursors of one do not reach the next. The flag given to pull
// chooses between a later pull, which meets local sales, and a device's first pull, which writes
// page by page; lines and refunds are checked on both.
constexpr const char* kSales = "/sales";

// The defaults describe a synced sale, so a case names just the fields it is about. The default
// recordedAt lies between the 1,500,000,000 and 1,650,000,000 that cases use for an earlier and a
// later recording.
struct LocalSaleRow {
  std::string id;
  std::optional<std::string> remoteId;
  std::string syncStatus = "synced";
  std::int64_t recordedAt = 1'600'000'000;
  int lines = 0;  // lines laid for the sale
};

// A harness with the sale pull's helpers.
struct SaleWorld {
  // The fixed texts and the 7 in below_min_amount differ from what the server records carry, which
  // lets a test tell a column that was kept from one that was overwritten. Lines get ids such as
  // "L_local_0", unlike those the pull builds.
  void laySale(const LocalSaleRow& s) {
    h.exec(
        "INSERT INTO local_sales (id, store_id, subtotal, grand_total, customer_name, payment_method, "
        "payment_note, below_min_amount, remote_id, sync_status, recorded_at) "
        "VALUES (?, 'store-1', 100, 100, 'Local customer', 'momo_mtn', 'local note', 7, ?, ?, ?)",
        {s.id, s.remoteId, s.syncStatus, static_cast<long long>(s.recordedAt)});
    for (int i = 0; i < s.lines; ++i) {
      h.exec(
          "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, total_price) "
          "VALUES (?, ?, 'local-product', 'Local line', 1, 100, 100)",
          {s.id + "_local_" + std::to_string(i), s.id});
    }
  }
  // The cost matters here: it is what a pulled line falls back to when its record gives none.
  void layProduct(const std::string& id, std::int64_t cost) {
    h.exec(
        "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, created_at, updated_at) "
        "VALUES (?, 'store-1', ?, 1000, 5, 0, 0)",
        {id, static_cast<long long>(cost)});
  }
  // Answers /sales with these records (a JSON list text) and delta block.
  void serveSales(const std::string& records, const std::string& delta = "") {
    // An empty delta leaves the whole block out of the answer, so such a pull is offered no cursor
    // to store.
    const std::string deltaPart = delta.empty() ? "" : R"(,"delta":)" + delta;
    h.serve(kSales, R"({"data":{"sales":)" + records + deltaPart + "}}");
  }
  std::vector<std::string> saleIds() {
    std::vector<std::string> ids;
    for (const auto& r : h.query("SELECT id FROM local_sales ORDER BY id")) ids.push_back(r.readText("id"));
    return ids;
  }
  std::int64_t linesOf(const std::string& saleId) { return h.count("local_sale_items", "sale_id = ?", {saleId}); }
  // run comes back once the pull has ended, so the queries after it see its final rows.
  void pull(bool firstSalePull = false) { h.run(pullSales(h.ctx(firstSalePull))); }

  PullHarness h;
};

// Several local rows can stand for one server sale, and one must survive. The rules apply in
// order: a row made on the device before a pulled copy, whose id is its remote id; then synced
// before pending; then the later recording.
TEST(SalePull, TheServerSaleUpdatesTheRowThatStandsForItAndDeletesItsDuplicates) {
  struct Case {
    const char* name;
    std::vector<LocalSaleRow> local;
    std::string updated;
    std::vector<std::string> deleted;
  };
  // The first two cases let a weaker rule point the other way. L was recorded at 1,500,000,000,
  // before R, and still wins as the device's own row; P is recorded later than S but is pending,
  // so S wins.
  const Case cases[] = {
      {"a device sale wins over an older pulled copy",
       {{.id = "R", .remoteId = "R", .lines = 1}, {.id = "L", .remoteId = " R ", .recordedAt = 1'500'000'000}},
       "L",
       {"R"}},
      {"among device sales a synced row wins over a pending one",
       {{.id = "P", .remoteId = "R", .syncStatus = "pending_update", .recordedAt = 1'650'000'000, .lines = 2},
        {.id = "S", .remoteId = "R"}},
       "S",
       {"P"}},
      {"otherwise the later recording wins",
       {{.id = "A", .remoteId = "R", .recordedAt = 1'500'000'000, .lines = 1},
        {.id = "B", .remoteId = "R", .recordedAt = 1'600'000'000}},
       "B",
       {"A"}},
      {"a lone pending row is still updated", {{.id = "L", .remoteId = "R", .syncStatus = "pending_create"}}, "L", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaleWorld w;
    for (const auto& s : c.local) w.laySale(s);
    w.serveSales(R"([{"id":"R","subtotal":900,"grandTotal":800,"recordedAt":"2024-05-01T10:00:00Z"}])");
    w.pull();

    std::vector<std::string> expected;
    // What remains must be exactly the local rows less the deleted ones. This also shows that no
    // extra row "R" was inserted beside the one that was updated.
    for (const auto& s : c.local) {
      if (std::find(c.deleted.begin(), c.deleted.end(), s.id) == c.deleted.end()) expected.push_back(s.id);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.saleIds(), expected);
    // The lines of a deleted duplicate must go with it, or they would stay behind under a sale
    // that no longer exists; P, for one, had two.
    for (const auto& id : c.deleted) EXPECT_EQ(w.linesOf(id), 0) << id;
    const auto row = w.h.rowById("local_sales", c.updated);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readInt("grand_total"), 800);
    EXPECT_EQ(row->readText("sync_status"), "synced");
    // In the first case the row held " R " before the pull, so the id is also written back in its
    // trimmed form.
    EXPECT_EQ(row->readText("remote_id"), "R");
    // The log counts sales of the server, not local rows touched: one, even where two rows were
    // merged.
    EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 1 sales"));
  }
}


// An update takes over amounts, discount, salesperson and time, but leaves the customer, the
// payment method, the note and below_min_amount as the device has them. An inserted sale has no
// local values to keep and takes these from the record.
TEST(SalePull, ANewSaleTakesTheRecordsColumnsWhileAnUpdateKeepsTheLocalOnes) {
  SaleWorld w;
  w.laySale({.id = "L", .remoteId = "R1"});
  // R1 meets the local row L, R2 is new and nearly complete, and R3 is new with hardly a field, to
  // bring out the defaults. The numeric salespersonId and the discountAmount sent as text are
  // there to be converted.
  w.serveSales(R"([
    {"id":"R1","salespersonId":42,"subtotal":900,"grandTotal":800,"discountAmount":"100","discountType":"fixed",
     "paymentMethod":"bank","customerName":"Server name","paymentNote":"server note","belowMinAmount":1,
     "recordedAt":"2024-05-01T10:00:00Z"},
    {"id":"R2","totalAmount":2000,"paymentMethod":"momo_orange","customerName":"Awa","paymentNote":"ref 12",
     "belowMinAmount":300,"recordedAt":null,"createdAt":"2024-05-02T08:30:00Z"},
    {"id":"R3","subtotal":12.9,"grandTotal":"12.9","recordedAt":"not a date"}
  ])");
  w.pull();

  const auto updated = w.h.rowById("local_sales", "L");
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->readText("salesperson_id"), "42");
  EXPECT_EQ(updated->readInt("subtotal"), 900);
  EXPECT_EQ(updated->readInt("grand_total"), 800);
  EXPECT_EQ(updated->readInt("discount_amount"), 100);
  EXPECT_EQ(updated->readText("discount_type"), "fixed");
  EXPECT_EQ(updated->readInt("recorded_at"), 1'714'557'600);
  EXPECT_EQ(updated->readText("customer_name"), "Local customer");
  EXPECT_EQ(updated->readText("payment_method"), "momo_mtn");
  EXPECT_EQ(updated->readText("payment_note"), "local note");
  EXPECT_EQ(updated->readInt("below_min_amount"), 7);

  const auto taken = w.h.rowById("local_sales", "R2");
  ASSERT_TRUE(taken);
  // R2 has neither subtotal nor grandTotal, so both columns take its totalAmount of 2000.
  EXPECT_EQ(taken->readInt("subtotal"), 2000);
  EXPECT_EQ(taken->readInt("grand_total"), 2000);
  EXPECT_EQ(taken->readText("payment_method"), "momo_orange");
  EXPECT_EQ(taken->readText("customer_name"), "Awa");
  EXPECT_EQ(taken->readText("payment_note"), "ref 12");
  EXPECT_EQ(taken->readInt("below_min_amount"), 300);
  // This is createdAt, 2024-05-02T08:30:00Z in seconds, taken because recordedAt is null.
  EXPECT_EQ(taken->readInt("recorded_at"), 1'714'638'600);
  EXPECT_EQ(taken->readText("remote_id"), "R2");
  EXPECT_EQ(taken->readText("sync_status"), "synced");

  const auto defaults = w.h.rowById("local_sales", "R3");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->readInt("subtotal"), 12);   // a number is truncated
  EXPECT_EQ(defaults->readInt("grand_total"), 0);  // the text "12.9" does not parse
  EXPECT_EQ(defaults->readText("payment_method"), "cash");
  EXPECT_FALSE(defaults->readOptionalText("customer_name"));
  EXPECT_FALSE(defaults->readOptionalText("payment_note"));
  EXPECT_EQ(defaults->readInt("below_min_amount"), 0);
  // "not a date" cannot be read and there is no createdAt either, which leaves the time of the
  // pull.
  EXPECT_EQ(defaults->readInt("recorded_at"), w.h.clock.nowSeconds());
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 3 sales"));
}

// Server lines are laid for a sale that has none on the device; one that has lines keeps them
// untouched, so lines are never doubled or mixed from two sources.
TEST(SalePull, LinesAreBuiltOnlyForSalesWithoutLines) {
  SaleWorld w;
  w.layProduct("p1", 900);
  w.laySale({.id = "L", .remoteId = "R1", .lines = 1});
  // R1 would bring a quantity of 9 to the sale L, which already has a line. In R2 the entries at
  // positions 2 and 3 give no line: one is no object, the other names no product.
  const std::string records = R"([
    {"id":"R1","items":[{"productId":"p1","quantity":9,"unitPrice":9}]},
    {"id":"R2","items":[
      {"productId":"p1","productName":"Cable","quantity":3,"unitPrice":500,"costPrice":0},
      {"productId":"p1","quantity":1,"unitPrice":500,"totalPrice":450,"costPrice":300},
      "not an object",
      {"productName":"no product id","quantity":1},
      {"productId":null,"storeProductId":"sp9","quantity":2,"unitPrice":100}
    ]},
    {"id":"R3","items":[]},
    {"id":"R4"}
  ])";
  w.serveSales(records);
  w.pull();

  const auto local = w.h.query("SELECT id, quantity FROM local_sale_items WHERE sale_id = 'L'");
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].readText("id"), "L_local_0");

  struct Line {
    const char* id;
    std::int64_t quantity, unitPrice, costPrice, totalPrice;
    // A line id joins sale, product and position, as p1 occurs twice in R2 and needs two ids. A
    // costPrice of 0 counts as not given, so 900 comes from the local product, while the 300 of
    // the second line stands. Its totalPrice of 450 likewise stands, although 1 x 500 would be
    // 500.
    const char* name;
  } const expected[] = {
      {"R2_p1_0", 3, 500, 900, 1500, "Cable"},  // cost from the local product, total = quantity x price
      {"R2_p1_1", 1, 500, 300, 450, ""},
      {"R2_sp9_4", 2, 100, 0, 200, ""},  // no local product: cost 0; the position counts every entry
  };
  EXPECT_EQ(w.linesOf("R2"), 3);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    const auto row = w.h.rowById("local_sale_items", e.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readText("sale_id"), "R2");
    EXPECT_EQ(row->readInt("quantity"), e.quantity);
    EXPECT_EQ(row->readInt("unit_price"), e.unitPrice);
    EXPECT_EQ(row->readInt("cost_price"), e.costPrice);
    EXPECT_EQ(row->readInt("total_price"), e.totalPrice);
    EXPECT_EQ(row->readText("product_name"), e.name);
    EXPECT_EQ(row->readText("item_type"), "product");
  }
  // Counts cannot be negative, so a sum of 0 proves that neither an empty list nor a missing one
  // laid a line.
  EXPECT_EQ(w.linesOf("R3") + w.linesOf("R4"), 0);

  // Pulled again, the sale that now has lines keeps exactly them.
  w.pull();
  EXPECT_EQ(w.linesOf("R2"), 3);
  // Three lines of R2 and the one laid for L.
  EXPECT_EQ(w.h.count("local_sale_items"), 4);
}

// A sale made on another device comes with every line: a service line is
// kept by its service id, with a line id of its own within the sale.
TEST(SalePull, ServiceLinesArriveWithTheSale) {
  // An entry is a service by its itemType or, like the fourth, by a serviceId alone. The last one
  // has no id of any kind and must still arrive, since its 1000 is part of the sale.
  const std::string records = R"([{"id":"R1","items":[
      {"productId":"p1","productName":"Cable","quantity":1,"unitPrice":500},
      {"itemType":"service","productId":null,"storeServiceId":"svc-1","productName":"Screen repair",
       "quantity":1,"unitPrice":25000,"costPrice":3000,"performedBy":"emp-1"},
      {"itemType":"service","productId":null,"storeServiceId":"svc-1","productName":"Screen repair",
       "quantity":2,"unitPrice":20000},
      {"serviceId":"svc-2","productName":"Phone unlock","quantity":1,"unitPrice":5000},
      {"itemType":"service","productName":"Diagnosis","quantity":1,"unitPrice":1000}
    ]}])";
  struct Line {
    const char* id;
    const char* productId;
    std::optional<std::string> serviceId;
    const char* type;
    std::int64_t quantity, costPrice, totalPrice;
    std::optional<std::string> performedBy;
  } const expected[] = {
      {"R1_p1_0", "p1", std::nullopt, "product", 1, 0, 500, std::nullopt},
      {"R1_svc-1_1", "", "svc-1", "service", 1, 3000, 25000, "emp-1"},
      {"R1_svc-1_2", "", "svc-1", "service", 2, 0, 40000, std::nullopt},
      {"R1_svc-2_3", "", "svc-2", "service", 1, 0, 5000, std::nullopt},
      {"R1_service_4", "", std::nullopt, "service", 1, 0, 1000, std::nullopt},
  };
  // The same records go through both kinds of pull and must lay the same lines, so a change to one
  // path has to be matched in the other.
  for (const bool firstPull : {false, true}) {
    SCOPED_TRACE(firstPull ? "a device's first pull" : "a later pull");
    SaleWorld w;
    if (!firstPull) w.laySale({.id = "other", .remoteId = "other"});
    w.serveSales(records);
    w.pull(firstPull);

    EXPECT_EQ(w.linesOf("R1"), 5);
    for (const Line& e : expected) {
      SCOPED_TRACE(e.id);
      const auto row = w.h.rowById("local_sale_items", e.id);
      ASSERT_TRUE(row);
      EXPECT_EQ(row->readText("product_id"), e.productId);
      // Read as optional, because a line without a service must hold NULL here and not an empty
      // text.
      EXPECT_EQ(row->readOptionalText("store_service_id"), e.serviceId);
      EXPECT_EQ(row->readText("item_type"), e.type);
      EXPECT_EQ(row->readInt("quantity"), e.quantity);
      EXPECT_EQ(row->readInt("cost_price"), e.costPrice);
      EXPECT_EQ(row->readInt("total_price"), e.totalPrice);
      EXPECT_EQ(row->readOptionalText("performed_by"), e.performedBy);
    }
  }
}

// A refund made on another device comes with its sale, as the server's
// (synced, nothing queued, no stock moved here); a sale refunded here
// keeps its own refund.
TEST(SalePull, TheServersRefundOfASaleIsKept) {
  // The record's own refund gives id, amount, time and restock. With just the status "refunded",
  // the row is made up from the sale: id "refund_R1", the grand total of 9000, restock on, and
  // updatedAt as its time.
  struct Case {
    const char* name;
    const char* record;
    bool refundedHere;
    std::optional<std::string> id;  // of the refund row; none: no row
    std::int64_t amount = 0;
    bool restock = true;
    // Milliseconds, unlike the seconds of a sale's recorded_at: 2025-01-01T10:00:00Z is
    // 1,735,725,600,000.
    std::int64_t refundedAtMillis = 0;
  } const cases[] = {
      {"the record's refund", R"({"id":"R1","grandTotal":9000,"status":"refunded","updatedAt":"2025-01-02T00:00:00Z",
          "refund":{"id":"refund_77_R1","amount":8000,"refundedAt":"2025-01-01T10:00:00Z","restock":false,
                    "reason":"Changed mind"}})",
       false, "refund_77_R1", 8000, false, 1'735'725'600'000},
      {"a refunded status alone", R"({"id":"R1","grandTotal":9000,"status":"refunded",
          "updatedAt":"2025-01-02T00:00:00Z"})",
       false, "refund_R1", 9000, true, 1'735'776'000'000},
      {"a sale not refunded", R"({"id":"R1","grandTotal":9000,"status":"completed"})", false, std::nullopt},
      {"a sale refunded here", R"({"id":"R1","grandTotal":9000,"status":"refunded",
          "refund":{"id":"refund_77_R1","amount":9000}})",
       true, "local-refund", 100, true, 5},
  };
  for (const Case& c : cases) {
    for (const bool firstPull : {false, true}) {
      if (firstPull && c.refundedHere) continue;  // a first pull meets no local sale
      SCOPED_TRACE(std::string(c.name) + (firstPull ? ", first pull" : ""));
      SaleWorld w;
      // A later pull thus adds the refund to a sale the device already has, while a first pull
      // inserts the two together.
      if (!firstPull) w.laySale({.id = "R1", .remoteId = "R1"});
      if (c.refundedHere) {
        // Amount 100 and time 5 differ from the server's 9000, so a local refund that was replaced
        // would show at once.
        w.h.exec("INSERT INTO sale_refunds_table (id, sale_id, store_id, amount, is_full_refund, restock, "
                 "sync_status, refunded_at) VALUES ('local-refund', 'R1', 'store-1', 100, 1, 1, 'pending_create', 5)");
      }
      w.serveSales(std::string("[") + c.record + "]");
      w.pull(firstPull);
      EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 1 sales"));

      const auto refunds = w.h.query("SELECT * FROM sale_refunds_table WHERE sale_id = 'R1'");
      if (!c.id) {
        EXPECT_TRUE(refunds.empty());
        continue;
      }
      ASSERT_EQ(refunds.size(), 1u);
      const QueryRow& r = refunds.front();
      EXPECT_EQ(r.readText("id"), *c.id);
      EXPECT_EQ(r.readInt("amount"), c.amount);
      EXPECT_EQ(r.readInt("restock") != 0, c.restock);
      EXPECT_EQ(r.readInt("refunded_at"), c.refundedAtMillis);
      // The local refund must stay pending; marked as synced, it would look as if the server had
      // it.
      EXPECT_EQ(r.readText("sync_status"), c.refundedHere ? "pending_create" : "synced");
      if (!c.refundedHere) { EXPECT_EQ(r.readOptionalText("remote_id"), *c.id); }
      // Nothing may be queued, or the server's own refund would be sent back to it. The second
      // case has restock on and still moves no stock.
      EXPECT_EQ(w.h.count("sync_queue"), 0);
      EXPECT_EQ(w.h.count("stock_movements"), 0);
    }
  }
  // Pulled again, the refund stays one.
  SaleWorld w;
  w.laySale({.id = "R1", .remoteId = "R1"});
  w.serveSales(R"([{"id":"R1","status":"refunded","refund":{"id":"refund_77_R1","amount":8000}}])");
  w.pull();
  w.pull();
  // The second pull gets the same record and must recognise the refund it stored, not add another.
  EXPECT_EQ(w.h.count("sale_refunds_table"), 1);
}

// R1 is sound in both cases, yet it is not written either: one unreadable record stops the pull
// before its writes. The cursor then stays at "old", so the next pull asks for these sales again
// instead of passing over them.
TEST(SalePull, ARecordOfTheWrongShapeFailsTheWholePull) {
  struct Case {
    const char* name;
    const char* records;
  } const cases[] = {
      {"items is an object", R"([{"id":"R1"},{"id":"R2","items":{"productId":"p1"}}])"},
      {"discountType is a number", R"([{"id":"R1"},{"id":"R2","discountType":5}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaleWorld w;
    // With a cursor already set, one left alone can be told from one that was cleared or replaced
    // by "new".
    w.h.setCursor("sales", "old");
    w.serveSales(c.records, R"({"applied":true,"cursor":"new"})");
    w.pull();
    EXPECT_EQ(w.h.count("local_sales"), 0);
    EXPECT_EQ(w.h.cursor("sales"), "old");
    EXPECT_TRUE(w.h.logs.contains("[InitialSync] sales failed: "));
    EXPECT_FALSE(w.h.logs.contains("[InitialSync] Pulled"));
  }
}

// Here a failure costs only the page it occurs in: earlier pages stay, in contrast to the later
// pull above, which wrote nothing. This holds whether the page cannot be read or the request
// itself fails.
TEST(SalePull, ADevicesFirstPullWritesEachPageAsItArrives) {
  struct Case {
    const char* name;
    const char* secondPage;  // after a full first page of R0 .. R499, each with one line
    std::int64_t sales, lines;
    std::optional<std::string> cursor;
    bool secondRequestFails = false;  // while the first page is still being written
  };
  // In the first case 500 sales and R500 make 501, while the lines stay at 500: R500 has none, and
  // R0 already has its own when it comes again.
  const std::vector<Case> cases{
      // R0 again: its columns follow the later record, its lines stay the first ones.
      {"whole history", R"([{"id":"R0","grandTotal":77,"items":[{"productId":"p9","quantity":5}]},{"id":"R500"}])",
       501, 500, "c1"},
      // The first page stays, with its cursor: the next run goes on after it.
      {"failing on page 2", R"([{"id":"R500","items":{"productId":"p1"}}])", 500, 500, "c1"},
      // None of a page that fails to read is written, though slices go on behind it.
      {"failing late on page 2",
       R"([{"id":"R500","items":[{"productId":"p1","quantity":1}]},{"id":"R501","items":{"productId":"p1"}}])", 500,
       500, "c1"},
      // The first page is written whole before the failure ends the pull.
      {"second request failing", "[]", 500, 500, "c1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaleWorld w;
    // The cursor carries the page number, "c1", "c2" and so on, so the stored one tells which page
    // it came from. It is page 1's in the whole history too, although later pages offer their own.
    const auto bodyOf = [&c](int page) {
      const std::string records =
          page == 1 ? jsonList(0, 500,
                               [](int i) {
                                 return R"({"id":"R)" + std::to_string(i) +
                                        R"(","items":[{"productId":"p1","quantity":1,"unitPrice":100}]})";
                               })
                    : page == 2 ? c.secondPage : "[]";
      return R"({"data":{"sales":)" + records + R"(,"delta":{"cursor":"c)" + std::to_string(page) + R"("}}})";
    };
    if (c.secondRequestFails) {
      w.h.server.on("GET", std::string("/api/v1") + kSales,
                    [&bodyOf](const httplib::Request& req, httplib::Response& res) {
                      const bool second = req.get_param_value("page") == "2";
                      res.status = second ? 500 : 200;
                      res.set_content(second ? R"({"error":{"message":"down"}})" : bodyOf(1), "application/json");
                    });
    } else {
      w.h.servePages(kSales, bodyOf);
    }
    w.pull(true);

    const bool failed = std::string(c.name) != "whole history";
    const std::int64_t sales = w.h.count("local_sales");
    EXPECT_EQ(sales, c.sales);
    // R500 is sound in the late failure, but it shares its page with the unreadable R501 and must
    // be missing too.
    if (failed) EXPECT_FALSE(w.h.rowById("local_sales", "R500").has_value());
    EXPECT_EQ(w.h.count("local_sale_items"), c.lines);
    EXPECT_EQ(w.h.cursor("sales"), c.cursor);
    EXPECT_EQ(w.linesOf("R0"), 1);
    if (!failed) {
      EXPECT_EQ(w.h.rowById("local_sales", "R0")->readInt("grand_total"), 77);
      // 502 records arrived; R0 came twice and counts once.
      EXPECT_TRUE(w.h.logs.contains("[InitialSync] Pulled 501 sales"));
    } else {
      EXPECT_TRUE(w.h.logs.contains("[InitialSync] sales failed: "));
    }
  }
}

// The cursor marks how far the device has read, so it may move only when the sales before it are
// stored. Moved too early, a failed write would lose them, as the next pull asks only for what
// came after.
TEST(SalePull, CommitsTheCursorOnlyAfterItsWrites) {
  SaleWorld w;
  w.serveSales("[]", R"({"applied":true,"cursor":"c1"})");
  w.pull();
  EXPECT_EQ(w.h.cursor("sales"), "c1");  // nothing to write: committed, no success line
  EXPECT_FALSE(w.h.logs.contains("[InitialSync] Pulled"));

  w.serveSales(R"([{"id":"R1"}])", R"({"applied":true,"cursor":"c2"})");
  w.pull();
  EXPECT_EQ(w.h.cursor("sales"), "c2");
  const auto sent = w.h.requests(kSales);
  // One request for each pull: an empty page ends the first, and a short page ends the second,
  // which answers a cursor.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].params.find("updatedSince")->second, "c1");
  EXPECT_EQ(sent[1].params.find("storeId")->second, "store-1");

  w.h.serve(kSales, R"({"error":{"message":"down"}})", 500);
  w.pull();
  // The failed request leaves "c2" in force, so the next pull starts from the same point.
  EXPECT_EQ(w.h.cursor("sales"), "c2");
  EXPECT_TRUE(w.h.logs.contains("[InitialSync] sales failed: "));
}

// With a cursor, a page of fewer than 500 records is the last. Without one, a short page proves
// nothing, and reading goes on to an empty page or, on an empty device, to page 200.
TEST(SalePull, PagingStopsByTheRulesOfEachKindOfPull) {
  struct Case {
    const char* name;
    bool firstSalePull;
    std::optional<std::string> cursor;
    std::vector<int> pageSizes;  // records of page 1, 2, ...; later pages are empty
    std::size_t requests;
    std::int64_t rows;
  };
  // 250 pages are more than the 200 allowed, so the limit ends that case and not an empty page.
  const std::vector<int> onePerPage(250, 1);
  // The request that finds the empty page counts too: sizes 500, 3 and 2 take 4 requests for 505
  // rows. After a cursor, 20 records on page 1 end the pull, and the 500 behind them are never
  // asked for.
  const Case cases[] = {
      {"a pull without a cursor reads the whole history", false, std::nullopt, {500, 500}, 3, 1000},
      {"an empty device pages past short pages to an empty one", true, std::nullopt, {500, 3, 2}, 4, 505},
      {"an empty device stops after page 200", true, std::nullopt, onePerPage, 200, 200},
      {"an answer to a cursor goes on while pages are full", false, "c1", {500, 500, 20}, 3, 1020},
      {"an answer to a cursor stops at a short page", false, "c1", {20, 500}, 1, 20},
      {"an empty first page ends at once", true, std::nullopt, {}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaleWorld w;
    if (c.cursor) w.h.setCursor("sales", c.cursor);
    const std::vector<int> sizes = c.pageSizes;
    w.h.servePages(kSales, [sizes](int page) {
      const int n = page >= 1 && page <= static_cast<int>(sizes.size()) ? sizes[page - 1] : 0;
      // Page and position make the ids unique; repeated ids would be merged, and the row count
      // would no longer equal the records served.
      const std::string records = jsonList(0, n, [page](int i) {
        return R"({"id":"s)" + std::to_string(page) + "_" + std::to_string(i) + R"("})";
      });
      return R"({"data":{"sales":)" + records + "}}";
    });
    // The statistics are shared between pulls, so the peak of an earlier case has to be cleared
    // first.
    pageBufferStats() = {};
    w.pull(c.firstSalePull);
    EXPECT_LE(pageBufferStats().peak, 1);  // one decoded page at a time, however many pages
    const auto sent = w.h.requests(kSales);
    ASSERT_EQ(sent.size(), c.requests);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].params.find("page")->second, std::to_string(i + 1));
      EXPECT_EQ(sent[i].params.find("limit")->second, "500");
      // The cursor goes with each page's request, not just the first, so later pages belong to the
      // same answer.
      EXPECT_EQ(sent[i].params.count("updatedSince"), c.cursor ? 1u : 0u);
    }
    EXPECT_EQ(w.h.count("local_sales"), c.rows);
  }
}

// A store's first pull writes its pages while they arrive and ends after
// the first read of a watch of the store's sales (the dashboard's, read
// first on the reader thread): once it has ended, the watch holds every
// sale, the newest included.
TEST(SalePull, AWatchReadBeforeAFirstPullEndsWithEverySale) {
  constexpr int kPages = 4;
  constexpr int kPerPage = 500;
  SaleWorld w;
  // Declared before the watch, so the vector outlives the callback that writes to it.
  std::vector<std::size_t> seen;
  auto watch = w.h.db().sales().watchSharedSalesForStore(
      PullHarness::kStore, [&](const SalesStore::SharedSales& rows) { seen.push_back(rows->size()); }, {},
      FirstRead::away);
  // Waiting for the first delivery fixes the order: the watch has read the store before the pull
  // writes a sale, so it can reach the full count only through a later delivery.
  ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }));
  w.h.servePages(kSales, [](int page) {
    const int n = page >= 1 && page <= kPages ? kPerPage : 0;
    const std::string records = jsonList(0, n, [page](int i) {
      return R"({"id":"s)" + std::to_string(page) + "_" + std::to_string(i) +
             R"(","grandTotal":100,"items":[{"productId":"p1","quantity":1,"unitPrice":100}]})";
    });
    return R"({"data":{"sales":)" + records + "}}";
  });
  w.pull(true);
  ASSERT_EQ(w.h.count("local_sales"), kPages * kPerPage);
  // The last delivery must hold 4 x 500 = 2000 sales. Reading seen.back() is sound because the
  // wait above made sure of one delivery.
  ASSERT_TRUE(spinUntil([&] { return seen.back() == static_cast<std::size_t>(kPages * kPerPage); }))
      << "last delivery: " << seen.back() << " sales";
  // Deliveries still under way are let through before the second check, so an older, smaller list
  // arriving late would be caught.
  drainEvents();
  EXPECT_EQ(seen.back(), static_cast<std::size_t>(kPages * kPerPage));
}

}  // namespace
}  // namespace qiro::test
