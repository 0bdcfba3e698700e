// The opening sequence: lazy opening, the file, create / upgrade / before-open
// hooks, the once-per-process ladder, fixture files at older versions, and
// failures that stick to the database object.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/storage/database/schema_ladder.h"
#include "core/utils/clock.h"
#include "database_fixture.h"

namespace qiro::test {
namespace {

// Splits at any run of whitespace, so the long lists below can be written as adjacent literals
// that each end with a space.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The eighteen tables created by SQL, with their columns in order (columns
// that a later step adds come last).
const std::map<std::string, std::string> kSqlTables{
    {"sale_refunds_table",
     "id sale_id store_id refunded_by_employee_id amount reason is_full_refund restock remote_id sync_status "
     "refunded_at voided_refund_id restored_unit_ids"},
    {"stock_movements", "id store_id product_id unit_id delta reason ref_id note created_at sync_status created_by"},
    {"category_templates",
     "id store_id name_en name_fr template_json is_built_in sort_order sync_status created_at updated_at"},
    {"product_attributes", "product_id store_id category_id attributes_json sync_status updated_at"},
    {"product_units",
     "id product_id store_id imei variant_key variant_label cost_price selling_price attributes_json status "
     "sold_sale_id acquired_from note sync_status created_at updated_at"},
    {"device_passports",
     "imei store_id unit_id product_id model variant_label sold_by_store_id sold_by_store_name sale_id sale_date "
     "owner_customer_id owner_name owner_phone warranty_months warranty_until warranty_source status origin "
     "external_receipt_note condition_json history_json sync_status created_at updated_at"},
    {"swap_transactions",
     "id store_id swap_type incoming_imei incoming_unit_id incoming_value outgoing_imei outgoing_unit_id "
     "outgoing_price cash_difference direction payment_method customer_id customer_name customer_phone "
     "valuation_json note sync_status created_at customer_cni customer_cni_name imei_check_note"},
    {"pending_photo_uploads", "id store_id product_id field_key slot local_path attempts created_at unit_id"},
    {"receipt_templates", "store_id template_json sync_status updated_at"},
    {"ai_conversations_cache", "store_id messages_json updated_at"},
    {"invoices",
     "id store_id number customer_id customer_name customer_phone customer_address subtotal discount_amount "
     "tax_amount grand_total payment_method status notes due_date sale_id issued_by remote_id sync_status "
     "issued_at settled_at cancelled_at updated_at currency"},
    {"invoice_items", "id invoice_id product_id item_name quantity unit_price total_price unit_id"},
    {"invoice_payment_details", "store_id details_json sync_status updated_at"},
    {"voice_drafts",
     "id store_id status transcript language unparsed_json audio_path audio_seconds attempts last_error "
     "recorded_at updated_at"},
    {"voice_draft_lines",
     "id draft_id raw_phrase product_name brand_hint intent purchase_unit purchase_quantity "
     "units_per_purchase_unit selling_unit purchase_unit_cost_xaf selling_unit_price_xaf heard_amount_xaf "
     "counted_units system_units confidence matched_product_id candidates_json resolved_json status confirmed_at "
     "confirmed_by proposed_json"},
    {"store_members", "id store_id full_name email role status salesperson_code commission_rate cached_at settings"},
    {"sync_dead_letter", "id entity_type operation local_id store_id payload error status_code failed_at"},
    {"sync_cursors", "store_id collection cursor synced_through updated_at"},
};

// The order of these names carries no meaning: the test sorts both sides before it compares them.
// An index added to the schema must be added here too, or the comparison fails.
const char* const kIndexes =
    "idx_local_products_store_id idx_local_sales_store_id idx_ai_conversations_updated "
    "idx_credit_transactions_sale_id idx_sale_refunds_store idx_sale_refunds_sale idx_category_templates_store "
    "idx_product_attributes_store idx_product_attributes_category idx_product_units_product "
    "idx_product_units_store_status idx_product_units_imei_live idx_passports_owner_phone idx_passports_sale "
    "idx_passports_status idx_swaps_store idx_dead_letter_store idx_sync_queue_drain idx_stock_movements_product "
    "idx_stock_movements_store idx_stock_movements_dedupe idx_pending_photo_slot idx_invoice_number "
    "idx_invoice_status idx_invoice_items_invoice idx_invoice_items_unit idx_voice_drafts_store "
    "idx_voice_lines_draft idx_store_members_store idx_local_sale_items_sale idx_local_sale_items_product "
    "idx_local_sale_items_unpriced idx_sync_queue_record idx_service_job_items_job idx_service_job_payments_job "
    "idx_local_sales_store_recorded idx_stock_movements_unsent idx_local_sales_store_remote "
    "idx_local_sales_odd_remote";

// Here the order does matter, because it is compared with the order in which the tables were
// created.
const char* const kGeneratedOrder =
    "local_products local_services local_sales local_sale_items local_expenses sync_queue stock_history "
    "pending_sales customers_table credit_transactions_table credit_payments_table change_ious_table "
    "local_service_jobs local_service_job_items local_service_job_payments";

// The seven tables of a version-3 file (the ladder creates the others).
const char* const kVersion3Schema = R"sql(
CREATE TABLE local_products (id TEXT NOT NULL PRIMARY KEY, store_id TEXT NOT NULL, custom_name TEXT,
  cost_price INTEGER NOT NULL, selling_price INTEGER NOT NULL, quantity INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')), updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE local_sales (id TEXT NOT NULL PRIMARY KEY, store_id TEXT NOT NULL, salesperson_id TEXT,
  subtotal INTEGER NOT NULL, discount_amount INTEGER NOT NULL DEFAULT 0, discount_type TEXT, grand_total INTEGER NOT NULL,
  remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create',
  recorded_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE local_sale_items (id TEXT NOT NULL PRIMARY KEY, sale_id TEXT NOT NULL, product_id TEXT NOT NULL,
  product_name TEXT NOT NULL, quantity INTEGER NOT NULL, unit_price INTEGER NOT NULL,
  cost_price INTEGER NOT NULL DEFAULT 0, total_price INTEGER NOT NULL);
CREATE TABLE local_expenses (id TEXT NOT NULL PRIMARY KEY, store_id TEXT NOT NULL, category TEXT NOT NULL,
  description TEXT, amount INTEGER NOT NULL, expense_date INTEGER NOT NULL DEFAULT (strftime('%s','now')),
  remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create',
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE sync_queue (id TEXT NOT NULL PRIMARY KEY, entity_type TEXT NOT NULL, operation TEXT NOT NULL,
  local_id TEXT NOT NULL, payload TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending',
  attempts INTEGER NOT NULL DEFAULT 0, max_attempts INTEGER NOT NULL DEFAULT 5,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')), next_retry_at INTEGER);
CREATE TABLE stock_history (id TEXT NOT NULL PRIMARY KEY, product_id TEXT NOT NULL, change_amount INTEGER NOT NULL,
  reason TEXT NOT NULL, note TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create',
  recorded_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE pending_sales (id TEXT NOT NULL PRIMARY KEY, store_id TEXT NOT NULL, salesperson_id TEXT NOT NULL,
  items_json TEXT NOT NULL, discount_amount INTEGER NOT NULL DEFAULT 0, discount_type TEXT,
  total_amount INTEGER NOT NULL, created_at INTEGER NOT NULL, synced INTEGER NOT NULL DEFAULT 0);
)sql";

// What versions 4 to 9 added.
const char* const kVersion9Additions = R"sql(
ALTER TABLE local_products ADD COLUMN image_public_id TEXT;
CREATE TABLE customers_table (id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, name TEXT NOT NULL,
  phone TEXT NOT NULL, total_debt INTEGER NOT NULL DEFAULT 0, trust_level TEXT NOT NULL DEFAULT 'unknown', notes TEXT,
  remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create', created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
ALTER TABLE local_products ADD COLUMN low_stock_threshold INTEGER NOT NULL DEFAULT 5;
CREATE TABLE ai_conversations_cache (store_id TEXT PRIMARY KEY NOT NULL, messages_json TEXT NOT NULL,
  updated_at INTEGER NOT NULL);
ALTER TABLE local_products ADD COLUMN global_name_en TEXT;
ALTER TABLE local_products ADD COLUMN global_name_fr TEXT;
ALTER TABLE local_products ADD COLUMN image_url TEXT;
ALTER TABLE local_products ADD COLUMN category TEXT;
ALTER TABLE local_products ADD COLUMN unit TEXT;
ALTER TABLE local_products ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1;
ALTER TABLE local_products ADD COLUMN remote_id TEXT;
)sql";

// The invoice tables as version 33 made them (no `currency`, no `unit_id`).
const char* const kVersion33Invoices = R"sql(
CREATE TABLE invoices (id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, number TEXT NOT NULL,
  customer_id TEXT, customer_name TEXT, customer_phone TEXT, customer_address TEXT,
  subtotal INTEGER NOT NULL DEFAULT 0, discount_amount INTEGER NOT NULL DEFAULT 0,
  tax_amount INTEGER NOT NULL DEFAULT 0, grand_total INTEGER NOT NULL DEFAULT 0,
  payment_method TEXT NOT NULL DEFAULT 'cash', status TEXT NOT NULL DEFAULT 'unpaid', notes TEXT,
  due_date INTEGER, sale_id TEXT, issued_by TEXT, remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create',
  issued_at INTEGER NOT NULL, settled_at INTEGER, cancelled_at INTEGER, updated_at INTEGER NOT NULL);
CREATE TABLE invoice_items (id TEXT PRIMARY KEY NOT NULL, invoice_id TEXT NOT NULL, product_id TEXT,
  item_name TEXT NOT NULL, quantity INTEGER NOT NULL DEFAULT 1, unit_price INTEGER NOT NULL DEFAULT 0,
  total_price INTEGER NOT NULL DEFAULT 0);
)sql";

// Builds a file as an older application would have left it. The version is simply stamped on,
// whatever tables the SQL made, so a test can pair an old set of tables with a later number. The
// connection closes on return, before the layer under test opens the file.
void writeFixture(const std::filesystem::path& file, int version, const std::string& sql) {
  RawDb raw(file);
  raw.exec(sql);
  raw.exec("PRAGMA user_version = " + std::to_string(version));
}

// Every table with its column set, and every index name.
struct SchemaShape {
  // Sets and not lists, because a column added by an upgrade stands at the end of its table while
  // a new file may have it elsewhere.
  std::map<std::string, std::set<std::string>> tables;
  // Names only: two indexes of the same name with different columns count as equal here.
  std::set<std::string> indexes;
  bool operator==(const SchemaShape&) const = default;
};

SchemaShape shapeOf(RawDb& raw) {
  SchemaShape shape;
  for (const auto& t : raw.strings("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    auto cols = raw.columns(t);
    shape.tables[t] = std::set<std::string>(cols.begin(), cols.end());
  }
  // The name pattern leaves out the automatic indexes that SQLite makes for primary keys, whose
  // names start with "sqlite_".
  for (const auto& i : raw.strings("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'")) {
    shape.indexes.insert(i);
  }
  return shape;
}

using OpeningTest = DatabaseTest;

TEST_F(OpeningTest, ConstructionDoesNoInputOrOutput) {
  // Uses openDatabase and not db(), since db() sends a first statement and that is what triggers
  // the opening.
  auto db = openDatabase();
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(ladderRuns.empty());
}

TEST_F(OpeningTest, NewFileGetsTheWholeSchemaAndRunsTheLadderTwice) {
  db();
  RawDb raw(file());
  EXPECT_EQ(raw.scalar("PRAGMA user_version"), 38);
  // The create hook runs the whole ladder, versions 4 to 38, which makes 35 steps. The before-open
  // hook then runs all of them again from 0. The steps must therefore tolerate being repeated on a
  // schema that already has their additions.
  EXPECT_EQ(ladderRuns, (std::vector<Run>{{"create", 0, 35}, {"beforeOpen", 0, 35}}));

  // The fifteen generated tables come first, in the schema's order.
  auto tables = raw.strings("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  // Ordering by rowid lists the tables as they were created; cutting the list to fifteen drops the
  // ones made by SQL, which are checked by name further down.
  tables.resize(15);
  EXPECT_EQ(tables, words(kGeneratedOrder));

  // Ladder additions to generated tables fail, except the raw queue columns
  // and the credit's sale id; additions to SQL-created tables succeed.
  EXPECT_EQ(raw.columns("local_products").size(), 23u);
  EXPECT_EQ(raw.columns("sync_queue"),
            words("id entity_type operation local_id payload status attempts max_attempts created_at next_retry_at "
                  "started_at last_error last_status_code"));
  EXPECT_EQ(raw.columns("credit_transactions_table").back(), "sale_id");
  // The columns are compared as ordered lists, so a step that adds a column in another place or
  // order is noticed, not just a missing one.
  for (const auto& [table, columns] : kSqlTables) EXPECT_EQ(raw.columns(table), words(columns)) << table;

  auto indexes = raw.strings("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'");
  // Both lists are sorted because the creation order of indexes is not part of what is checked.
  // Equality also reports an index that nobody listed.
  std::sort(indexes.begin(), indexes.end());
  auto expected = words(kIndexes);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(indexes, expected);
}

TEST_F(OpeningTest, NewFileIsPrivateAndTemporaryDirectoryIsSetBeforeOpening) {
  db();
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions; 0600 lets the owner read and
  // write and gives nobody else access.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  // This is a global of the SQLite library, shared by all connections of the process, so it is
  // read directly and not through the database object.
  ASSERT_NE(sqlite3_temp_directory, nullptr);
  EXPECT_EQ(std::string(sqlite3_temp_directory), dir.path().string());
}

TEST_F(OpeningTest, LadderStepsStandInTheirRunOrder) {
  std::vector<int> order;
  for (const auto& step : db::additiveUpgradeSteps()) order.push_back(step.version);
  // The run order is not numeric: 12, 11 and 10 run downwards, and 13 waits until after 21.
  // Sorting the steps by version would change what an upgrade does, and this list would then no
  // longer match.
  const std::vector<int> expected{4,  5,  6,  7,  8,  9,  12, 11, 10, 14, 15, 16, 17, 18, 19, 20, 21, 13,
                                  22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
  EXPECT_EQ(order, expected);
}

struct FixtureCase {
  int version;
  std::string sql;
  // The number of steps whose version is above that of the file: a file at 33 runs 34 to 38, hence
  // 5.
  int upgradeSteps;  // steps the upgrade hook runs
};

class UpgradeTest : public DatabaseTest, public ::testing::WithParamInterface<FixtureCase> {};

// Upgrades an old file, creates a new one beside it and compares the two shapes. The expected
// schema is thus taken from the code itself, so a new table or column needs no change here.
TEST_P(UpgradeTest, OlderFileEndsWithTheSchemaOfANewFile) {
  const auto& c = GetParam();
  writeFixture(file(), c.version, c.sql);
  db();
  // The upgrade hook runs just the steps above the file's version, while the before-open hook runs
  // all 35 from 0. That second run is what completes a file stamped 23 or 33 that has only the
  // tables of version 3.
  EXPECT_EQ(ladderRuns, (std::vector<Run>{{"upgrade", c.version, c.upgradeSteps}, {"beforeOpen", 0, 35}}));

  RawDb raw(file());
  EXPECT_EQ(raw.scalar("PRAGMA user_version"), 38);
  const auto upgraded = shapeOf(raw);

  TempDir freshDir;
  LadderFlag freshFlag;
  // The new database needs a flag of its own. The fixture's flag was already used by the opening
  // above, and with it this database would run no ladder. The folder and the flag are declared
  // first so that they outlive the database.
  AppDatabase fresh(AppDatabase::_openConnection({freshDir.path(), freshDir.path()}), {&freshFlag, {}});
  await(fresh.customSelect("SELECT 1"));
  RawDb freshRaw(freshDir.file("qiro_app.sqlite"));
  const auto created = shapeOf(freshRaw);
  EXPECT_EQ(upgraded.indexes, created.indexes);
  // A table missing from the upgraded file makes the lookup throw, which also fails the test.
  for (const auto& [table, columns] : created.tables) EXPECT_EQ(upgraded.tables.at(table), columns) << table;
  // The loop above goes through the new file's tables, so an extra table in the upgraded file
  // shows up only in this count.
  EXPECT_EQ(upgraded.tables.size(), created.tables.size());
}

// Each case gives the stamped version, the SQL that builds the file and the expected upgrade
// steps. The versions cover the oldest file, both sides of the steps that run out of order,
// invoices made before their later columns, and a version above the current one, which expects no
// step.
INSTANTIATE_TEST_SUITE_P(
    Versions, UpgradeTest,
    ::testing::Values(FixtureCase{3, kVersion3Schema, 35},
                      FixtureCase{9, std::string(kVersion3Schema) + kVersion9Additions, 29},
                      FixtureCase{23, kVersion3Schema, 15},
                      FixtureCase{27, std::string(kVersion3Schema) + kVersion9Additions, 11},
                      FixtureCase{33, std::string(kVersion3Schema) + kVersion33Invoices, 5},
                      FixtureCase{40, kVersion3Schema, 0}),
    [](const auto& info) { return "version" + std::to_string(info.param.version); });

// Starts at version 9 because the steps that follow it are the ones out of numeric order.
TEST_F(OpeningTest, Version9RunsSteps12Then11Then10) {
  writeFixture(file(), 9, std::string(kVersion3Schema) + kVersion9Additions);
  db();
  RawDb raw(file());
  auto cols = raw.columns("local_products");
  // SQLite puts an added column at the end of its table, so the order of the last six columns
  // records the order in which the steps ran.
  const std::vector<std::string> tail(cols.end() - 6, cols.end());
  EXPECT_EQ(tail, words("min_price global_product_id sync_status expiry_date tracks_stock deleted_at"));
  // The repeated additions of step 10 left no duplicate behind.
  EXPECT_EQ(std::set<std::string>(cols.begin(), cols.end()).size(), cols.size());
}

TEST_F(OpeningTest, Version27SeedsOneOpeningMovementPerProductAtTheCurrentSecond) {
  // The clock is replaced before the file is opened, because the opening movements take their time
  // from it while the ladder runs.
  FakeClock fake(TimePoint{std::chrono::milliseconds{1'700'000'123'456}});
  ScopedClock scoped(fake);
  writeFixture(file(), 27,
               std::string(kVersion3Schema) + kVersion9Additions +
                   "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity) VALUES "
                   "('p1', 's1', 10, 20, 5), ('p2', 's1', 10, 20, 0), ('p3', 's2', 10, 20, 12);");
  db();
  RawDb raw(file());
  // The three dashes at the end stand for a NULL unit, reference and note. Product p2 has a
  // quantity of 0 and still gets a movement, with a delta of 0.
  EXPECT_EQ(raw.strings("SELECT id || ':' || store_id || ':' || delta || ':' || reason || ':' || sync_status || ':' "
                        "|| IFNULL(unit_id, '-') || IFNULL(ref_id, '-') || IFNULL(note, '-') "
                        "FROM stock_movements ORDER BY id"),
            (std::vector<std::string>{"opening_p1:s1:5:opening:synced:---", "opening_p2:s1:0:opening:synced:---",
                                      "opening_p3:s2:12:opening:synced:---"}));
  // The clock stands at 1700000123456 ms; the stored value is cut to the whole second and kept in
  // milliseconds, 1700000123000. DISTINCT giving a single row shows that all three movements share
  // it.
  EXPECT_EQ(raw.strings("SELECT DISTINCT created_at FROM stock_movements"),
            std::vector<std::string>{"1700000123000"});
}

TEST_F(OpeningTest, LaterStartSeedsOnlyProductsWithoutAnyMovement) {
  // The first opening runs the ladder while there are no products, so it seeds nothing. Both
  // products are added afterwards and are first met by the ladder at the second opening.
  db();
  await(db().insert(LocalProductsCompanion{.id = "old", .storeId = "s", .costPrice = 1, .sellingPrice = 2,
                                           .quantity = 4}));
  await(db().customStatement(
      "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, ref_id, created_at) "
      "VALUES ('sale_x_old', 's', 'old', -1, 'sale', 'x', 1)"));
  await(db().insert(LocalProductsCompanion{.id = "new", .storeId = "s", .costPrice = 1, .sellingPrice = 2,
                                           .quantity = 7}));
  // Ends the first database before the file is opened again, as a restart would.
  db_.reset();

  // An unused flag stands for a new process; with the fixture's own flag, already set, the ladder
  // would not run again.
  LadderFlag nextProcess;
  auto second = openDatabase(&nextProcess);
  await(second->customSelect("SELECT 1"));
  RawDb raw(file());
  // "new" gets an opening movement of 7, its quantity. "old" already has a sale movement, so it
  // gets none, although its quantity of 4 is not explained by the -1 alone.
  EXPECT_EQ(raw.strings("SELECT id || '=' || delta FROM stock_movements ORDER BY id"),
            (std::vector<std::string>{"opening_new=7", "sale_x_old=-1"}));
}

TEST_F(OpeningTest, AFileAlreadyAtTheCurrentVersionGainsTheSaleAndMovementIndexes) {
  // The file claims version 38 but has only the tables of version 3. No step lies above 38, so the
  // indexes have to come from work that the opening does whatever the version.
  writeFixture(file(), 38, kVersion3Schema);
  db();
  RawDb raw(file());
  struct Case {
    const char* index;
    // In key order, which decides the queries an index can serve: with store_id before
    // recorded_at, the rows of one store come out already sorted by time.
    std::vector<std::string> columns;
    const char* query;  // read through the index rather than by a scan of every line
  };
  // Each query has the shape that its index is meant for. SQLite chooses an index from the form of
  // the conditions, so changing a query here can change the plan even if its result stays the
  // same.
  const std::vector<Case> cases{
      {"idx_local_sale_items_sale", {"sale_id"}, "SELECT * FROM local_sale_items WHERE sale_id = 's1'"},
      {"idx_local_sale_items_product", {"product_id"}, "SELECT * FROM local_sale_items WHERE product_id = 'p1'"},
      // The cost repair reads only the lines without a cost.
      {"idx_local_sale_items_unpriced", {"product_id"},
       "UPDATE local_sale_items SET cost_price = 1 WHERE cost_price = 0 AND product_id IN "
       "(SELECT id FROM local_products WHERE store_id = 'st' AND cost_price >= 1)"},
      // The ledger's newest sales of a store, in order as the index holds them.
      {"idx_local_sales_store_recorded", {"store_id", "recorded_at"},
       "SELECT * FROM local_sales WHERE store_id = 'st' ORDER BY recorded_at DESC LIMIT 100"},
      // The store's sales of a server id, and those whose server id may trim to another.
      {"idx_local_sales_store_remote", {"store_id", "remote_id"},
       "SELECT * FROM local_sales WHERE store_id = 'st' AND remote_id = 'r1'"},
      {"idx_local_sales_odd_remote", {"store_id"},
       "SELECT * FROM local_sales WHERE store_id = 'st' AND remote_id <> '' AND NOT (remote_id >= '!' AND "
       "remote_id < char(127) AND substr(remote_id, -1) BETWEEN '!' AND '~')"},
      // A catalogue merge's movements not sent yet.
      {"idx_stock_movements_unsent", {"store_id", "product_id"},
       "SELECT product_id, COALESCE(SUM(delta), 0) AS n FROM stock_movements WHERE store_id = 'st' AND "
       "sync_status = 'pending_create' GROUP BY product_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Read by seqno, the position of a column within the index, so the comparison covers the order
    // as well as the names.
    EXPECT_EQ(raw.strings(std::string("SELECT name FROM pragma_index_info('") + c.index + "') ORDER BY seqno"),
              c.columns);
    sqlite3_stmt* plan = nullptr;
    // The statement is prepared on the raw handle because the fixture's readers return the first
    // column, whereas the description of a plan step is the fourth, number 3 counted from 0.
    ASSERT_EQ(sqlite3_prepare_v2(raw.handle(), (std::string("EXPLAIN QUERY PLAN ") + c.query).c_str(), -1, &plan,
                                 nullptr),
              SQLITE_OK);
    // The descriptions are joined without a separator, which is enough for the searches below and
    // makes a useful failure message.
    std::string detail;
    while (sqlite3_step(plan) == SQLITE_ROW) detail += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
    sqlite3_finalize(plan);
    // The plan must name the index; a full scan, or the choice of another index, fails here.
    EXPECT_NE(detail.find(c.index), std::string::npos) << detail;
    // SQLite mentions a temporary B-tree when it has to sort or group rows itself. Its absence
    // shows that the index alone supplies the order by recorded_at and the grouping by product_id.
    EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << detail;  // nor sorted afterwards
  }
}

TEST_F(OpeningTest, Version40RunsNoUpgradeStepAndIsSetBackTo38) {
  writeFixture(file(), 40, kVersion3Schema);
  db();
  // The upgrade hook is still called, since the version differs, but no step lies above 40. The
  // first run is checked on its own; the before-open run comes after it.
  EXPECT_EQ(ladderRuns.front(), (Run{"upgrade", 40, 0}));
  // The stamp is brought down to the current version, and the file is not refused for being newer.
  EXPECT_EQ(RawDb(file()).scalar("PRAGMA user_version"), 38);
}

TEST_F(OpeningTest, UpgradedBooleanColumnsHaveNoCheckWhileCreatedOnesDo) {
  // The tables of version 3 have no tracks_stock column, so the one used below is surely the
  // ladder's.
  writeFixture(file(), 3, kVersion3Schema);
  db();
  // Added by the ladder: no CHECK, so 2 is stored, and reads back as true.
  await(db().customStatement(
      "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, tracks_stock) "
      "VALUES ('p', 's', 1, 1, 1, 2)"));
  auto rows = await(db().select(db().localProducts));
  ASSERT_EQ(rows.size(), 1u);
  // The stored 2 is not a proper boolean; the typed read takes it as true.
  EXPECT_TRUE(rows[0].tracksStock);

  TempDir other;
  LadderFlag flag;
  // A second database in an empty folder, with an unused flag, gets its tables from the create
  // hook. The same insert must fail there, which shows that the difference lies in how the column
  // came to be.
  AppDatabase created(AppDatabase::_openConnection({other.path(), other.path()}), {&flag, {}});
  const auto error = failureOf(created.customStatement(
      "INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity, tracks_stock) "
      "VALUES ('p', 's', 1, 1, 1, 2)"));
  EXPECT_NE(error.find("CHECK constraint failed"), std::string::npos) << error;
}

TEST_F(OpeningTest, SecondDatabaseInTheSameProcessRunsNoLadder) {
  db();
  // Drops the runs of the first opening, so that anything found later belongs to the second
  // database.
  ladderRuns.clear();
  // Opened without a flag argument, so it shares the fixture's flag with the first database; that
  // shared flag is what makes the two count as one process.
  auto second = openDatabase();
  await(second->customSelect("SELECT 1"));
  EXPECT_TRUE(ladderRuns.empty());
  EXPECT_TRUE(ladderFlag.ran);
}

TEST_F(OpeningTest, FailedWalPragmaFailsThisObjectForGood) {
  // The connection refuses to change the journal mode.
  auto opener = [inner = AppDatabase::_openConnection({dir.path(), dir.path()})] {
    auto connection = inner();
    // SQLite asks the authorizer while it compiles a statement; a denial makes the preparation
    // fail with the "not authorized" message that the test looks for.
    sqlite3_set_authorizer(
        connection->getHandle(),
        [](void*, int action, const char* a, const char*, const char*, const char*) {
          return action == SQLITE_PRAGMA && std::string_view(a) == "journal_mode" ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    return connection;
  };
  AppDatabase db(opener, {&ladderFlag, {}});
  const auto first = failureOf(db.customSelect("SELECT 1"));
  EXPECT_NE(first.find("not authorized"), std::string::npos) << first;
  // A typed read, a raw statement and an empty transaction must all repeat the very first message.
  // The object remembers the failure of its opening and does not report a new one for each call.
  EXPECT_EQ(failureOf(db.select(db.localProducts)), first);
  EXPECT_EQ(failureOf(db.customStatement("SELECT 1")), first);
  EXPECT_EQ(failureOf(db.transaction([]() -> Task<> { co_return; })), first);
}

TEST_F(OpeningTest, ClosedDatabaseRefusesEveryStatement) {
  db();
  // The closed object stays in the fixture, so the later calls of db() return it and do not open a
  // new one.
  await(db().close());
  for (auto error : {failureOf(db().customSelect("SELECT 1")), failureOf(db().select(db().localSales)),
                     failureOf(db().customStatement("SELECT 1"))}) {
    // One message for the typed and the raw forms alike, so callers can recognise a closed
    // database whichever call they made.
    EXPECT_NE(error.find("closed and cannot be re-opened"), std::string::npos) << error;
  }
  // The safe forms still complete normally.
  await(db()._safeSql("SELECT 1"));
}

TEST_F(OpeningTest, MissingDirectoryFailsTheOpening) {
  // SQLite creates a missing file but not a missing folder, so the opening cannot succeed. The
  // second path exists, which leaves the first as the cause.
  AppDatabase db(AppDatabase::_openConnection({dir.path() / "missing", dir.path()}), {&ladderFlag, {}});
  EXPECT_NE(failureOf(db.customSelect("SELECT 1")), "");
  // The flag stays unset after a failed opening, so a later database in the same process still
  // gets its ladder run.
  EXPECT_FALSE(ladderFlag.ran);
}

// The log's checkpoint and the reads off the UI thread use connections of
// their own to the file: a lock one of them holds for a moment makes a write
// wait for it instead of failing with "database is locked".
TEST_F(OpeningTest, AWriteWaitsForAMomentaryLockOfAnotherConnection) {
  const std::string insert =
      "INSERT INTO swap_transactions (id, store_id, swap_type, direction, created_at) VALUES (?, 's', 'even', 'even', 0)";
  // The first insert also opens the database and runs the ladder. With that done before the lock
  // is taken, the second insert measures only the wait of a write.
  await(db().customInsert(insert, SqlArgs{std::string("first")}, TableSet{"swap_transactions"}));
  // Tells the main thread that the lock is held; without it the second insert could run before the
  // other connection had locked anything.
  std::atomic<bool> locked = false;
  std::thread other([&, path = file().string()] {
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // An immediate transaction takes the write lock at once, whereas a plain BEGIN would wait for
    // its first write and block nobody yet.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    locked = true;
    // The lock is held for 150 ms, long enough for the insert to meet it and short enough to end
    // while the insert is still willing to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(h);
  });
  while (!locked) std::this_thread::yield();
  // A failed expectation does not leave the test, so the join below is reached either way;
  // destroying a thread that is still joinable would end the program.
  EXPECT_NO_THROW(await(db().customInsert(insert, SqlArgs{std::string("second")}, TableSet{"swap_transactions"})));
  other.join();
}

}  // namespace
}  // namespace qiro::test
