// A full first pull of one store into a fresh database: 20,000 products,
// 50,000 sales of 3 lines each and 5,000 customers, served by an in-process
// HTTP backend the way the server answers them (products and sales in pages
// of 500, customers in one answer). Measured in the same run:
//   RawInsert    the baseline: the same rows (and the products' opening stock
//                movements) inserted with raw SQLite prepared statements,
//                one transaction per page, from rows built before the clock
//                starts;
//   FetchOnly    the same requests through the same API client, decoded and
//                dropped (what the transport and the JSON cost by themselves);
//   Pull         the product, sale and customer pulls started together, as a
//                store-pull run starts them;
//   WholeRun     with --with_whole_run only: a forced store-pull run, the
//                other collections not served (404); it includes the
//                attribute pull's one request per product (20,000 here, each
//                answered with one attribute) and the sale-line cost repair.
// Each prints its wall time and its peak memory: the growth of the process's
// resident set above where it stood when the run began (the kernel's high-water
// mark reset just before), the backend's thread included; the time until the
// first products are in the database (first_rows_ms: what a screen watching
// them can show); and, for the runs on the event loop, the longest time the
// loop went without a turn (stall_ms, from a 1 ms timer: the longest task the
// UI thread would run), and the largest the database's write-ahead log grew
// (log_MB: its file never shrinks while the database is open; checkpoints
// that end between writes let it start over from its beginning). Prints the
// ratios against RawInsert at the end. --before=<earlier build of this
// program> runs the two in turns and compares those figures.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/network/api_client.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/table_names.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull/delta_sync.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace {

using namespace qiro;
namespace table = db::table;

constexpr int kProducts = 20'000;
constexpr int kSales = 50'000;
constexpr int kLinesPerSale = 3;
constexpr int kCustomers = 5'000;
constexpr int kPageSize = 500;
constexpr const char* kStore = "store-1";
constexpr std::int64_t kEpoch = 1'772'359'200;  // 2026-03-01 10:00:00 UTC

// ---- the store's records ------------------------------------------------------

std::string serverId(char kind, int i) {
  char out[40];
  std::snprintf(out, sizeof out, "%08x-0000-4000-8000-%012d", static_cast<unsigned>(kind), i);
  return out;
}

std::string isoTime(std::int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

struct ProductRecord {
  std::string id, name, category;
  std::int64_t cost, price, quantity, updated;
};

struct SaleLine {
  std::string productId, productName;
  std::int64_t quantity, unitPrice, cost;
};

struct SaleRecord {
  std::string id, salesperson, customer, method;
  std::int64_t total, recorded;
  std::vector<SaleLine> lines;
};

struct CustomerRecord {
  std::string id, name, phone, email, address;
  std::int64_t debt, created;
};

ProductRecord product(int i) {
  static const std::array<const char*, 4> categories{"Phones", "Accessories", "Chargers", "Cases"};
  return {serverId('p', i), "Product " + std::to_string(i), categories[i % 4], 800 + (i % 900) * 100,
          1200 + (i % 900) * 150, i % 40, kEpoch + i};
}

SaleRecord sale(int i) {
  SaleRecord s{serverId('s', i), serverId('e', i % 6), i % 5 == 0 ? "Client " + std::to_string(i % 5'000) : "",
               i % 3 == 0 ? "mobile_money" : "cash", 0, kEpoch + 60 * i, {}};
  for (int k = 0; k < kLinesPerSale; ++k) {
    const ProductRecord p = product((i * 7 + k * 1'009) % kProducts);
    const SaleLine line{p.id, p.name, 1 + (i + k) % 3, p.price, p.cost};
    s.total += line.quantity * line.unitPrice;
    s.lines.push_back(line);
  }
  return s;
}

CustomerRecord customer(int i) {
  return {serverId('c', i), "Client " + std::to_string(i), "+2376" + std::to_string(70'000'000 + i),
          "client" + std::to_string(i) + "@example.com", "Rue " + std::to_string(i % 300) + ", Douala",
          (i % 7) * 5'000, kEpoch + i};
}

Json toJson(const ProductRecord& p) {
  Json j = Json::object();
  j["id"] = p.id;
  j["storeId"] = kStore;
  j["customName"] = p.name;
  j["minPrice"] = p.price * 9 / 10;
  j["costPrice"] = p.cost;
  j["sellingPrice"] = p.price;
  j["quantity"] = p.quantity;
  j["lowStockThreshold"] = 5;
  j["tracksStock"] = true;
  j["category"] = p.category;
  j["unit"] = "piece";
  j["globalNameEn"] = p.name;
  j["globalNameFr"] = "Produit " + p.name.substr(8);
  j["imageUrl"] = "https://images.example.com/products/" + p.id + ".jpg";
  j["imagePublicId"] = "products/" + p.id;
  j["isActive"] = true;
  j["deletedAt"] = nullptr;
  j["createdAt"] = isoTime(p.updated);
  j["updatedAt"] = isoTime(p.updated);
  return j;
}

Json toJson(const SaleRecord& s) {
  Json items = Json::array();
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const SaleLine& l = s.lines[k];
    Json item = Json::object();
    item["id"] = s.id.substr(0, 30) + std::to_string(k);
    item["productId"] = l.productId;
    item["productName"] = l.productName;
    item["quantity"] = l.quantity;
    item["unitPrice"] = l.unitPrice;
    item["costPrice"] = l.cost;
    item["totalPrice"] = l.quantity * l.unitPrice;
    items.push_back(std::move(item));
  }
  Json j = Json::object();
  j["id"] = s.id;
  j["storeId"] = kStore;
  j["salespersonId"] = s.salesperson;
  j["subtotal"] = s.total;
  j["discountAmount"] = 0;
  j["discountType"] = nullptr;
  j["grandTotal"] = s.total;
  j["totalAmount"] = s.total;
  j["paymentMethod"] = s.method;
  j["customerName"] = s.customer.empty() ? Json(nullptr) : Json(s.customer);
  j["paymentNote"] = nullptr;
  j["belowMinAmount"] = 0;
  j["status"] = "completed";
  j["createdAt"] = isoTime(s.recorded);
  j["items"] = std::move(items);
  return j;
}

Json toJson(const CustomerRecord& c) {
  Json j = Json::object();
  j["id"] = c.id;
  j["storeId"] = kStore;
  j["name"] = c.name;
  j["phone"] = c.phone;
  j["totalDebt"] = c.debt;
  j["trustLevel"] = "good";
  j["notes"] = nullptr;
  j["email"] = c.email;
  j["address"] = c.address;
  j["birthday"] = nullptr;
  j["createdAt"] = isoTime(c.created);
  j["updatedAt"] = isoTime(c.created);
  return j;
}

// One answer body: {"success":true,"data":{<key>:[records], "pagination":..., "delta":...}}.
template <class Record>
std::string answer(const std::string& key, const std::vector<Record>& records, int page, int total) {
  Json list = Json::array();
  for (const Record& r : records) list.push_back(toJson(r));
  Json data = Json::object();
  data[key] = std::move(list);
  data["pagination"] = Json{{"page", page}, {"limit", kPageSize}, {"total", total}};
  data["delta"] = Json{{"cursor", key + "-cursor-1"}, {"applied", false}, {"cursorExpired", false}};
  return Json{{"success", true}, {"data", std::move(data)}}.dump();
}

// Everything the backend serves and the baseline writes, built once.
struct Dataset {
  std::vector<std::vector<ProductRecord>> productPages;
  std::vector<std::vector<SaleRecord>> salePages;
  std::vector<CustomerRecord> customers;
  // Answer bodies; page n (from 1) at index n - 1, an empty page past the end.
  std::vector<std::string> productBodies, saleBodies;
  std::string customerBody, emptyProducts, emptySales;
  std::size_t bytes = 0;

  Dataset() {
    for (int first = 0; first < kProducts; first += kPageSize) {
      auto& page = productPages.emplace_back();
      for (int i = first; i < std::min(first + kPageSize, kProducts); ++i) page.push_back(product(i));
      productBodies.push_back(answer("products", page, static_cast<int>(productPages.size()), kProducts));
    }
    for (int first = 0; first < kSales; first += kPageSize) {
      auto& page = salePages.emplace_back();
      for (int i = first; i < std::min(first + kPageSize, kSales); ++i) page.push_back(sale(i));
      saleBodies.push_back(answer("sales", page, static_cast<int>(salePages.size()), kSales));
    }
    for (int i = 0; i < kCustomers; ++i) customers.push_back(customer(i));
    customerBody = answer("customers", customers, 1, kCustomers);
    emptyProducts = answer("products", std::vector<ProductRecord>{}, 0, kProducts);
    emptySales = answer("sales", std::vector<SaleRecord>{}, 0, kSales);
    for (const auto& b : productBodies) bytes += b.size();
    for (const auto& b : saleBodies) bytes += b.size();
    bytes += customerBody.size();
  }
};

const Dataset& dataset() {
  static const Dataset d;
  return d;
}

// ---- the backend ----------------------------------------------------------------

// A bare answerer on a loopback port, serving from its own thread: GET by
// exact path, the page chosen by the "page" parameter (an empty page past the
// end), any other path 404. The answers go out uncompressed: the HTTP library
// compresses a body typed exactly "application/json" (brotli when the client
// accepts it, about a second per 375 KB page), which the charset parameter
// avoids, so that the run measures the client and not the answerer.
class Backend {
 public:
  Backend() {
    const Dataset& d = dataset();
    pages_["/api/v1/stores/" + std::string(kStore) + "/products"] = {&d.productBodies, &d.emptyProducts};
    pages_["/api/v1/sales"] = {&d.saleBodies, &d.emptySales};
    whole_["/api/v1/stores/" + std::string(kStore) + "/customers"] = &d.customerBody;
    server_.set_tcp_nodelay(true);
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoro::waitFor(storage_.write("access_token", "bench-token"));
    api = std::make_unique<ApiClient>(storage_, "http://127.0.0.1:" + std::to_string(port_) + "/api/v1");
  }
  ~Backend() {
    server_.stop();
    thread_.join();
  }
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  std::unique_ptr<ApiClient> api;

 private:
  struct Paged {
    const std::vector<std::string>* bodies;
    const std::string* empty;
  };

  void serve(const httplib::Request& req, httplib::Response& res) const {
    static const std::string kAttributes = "/product-attributes";
    if (req.path.size() > kAttributes.size() && req.path.ends_with(kAttributes)) {
      res.set_content(R"({"success":true,"data":{"productAttributes":{"categoryId":null,"attributes":{"color":"black"}}}})",
                      kJson);
    } else if (const auto it = whole_.find(req.path); it != whole_.end()) {
      res.set_content(*it->second, kJson);
    } else if (const auto paged = pages_.find(req.path); paged != pages_.end()) {
      const auto& bodies = *paged->second.bodies;
      const int page = req.has_param("page") ? std::stoi(req.get_param_value("page")) : 1;
      const bool inRange = page >= 1 && page <= static_cast<int>(bodies.size());
      res.set_content(inRange ? bodies[static_cast<std::size_t>(page - 1)] : *paged->second.empty, kJson);
    } else {
      res.status = 404;
      res.set_content(R"({"error":{"code":"NOT_FOUND","message":"Not found"}})", kJson);
    }
  }

  static constexpr const char* kJson = "application/json; charset=utf-8";

  std::map<std::string, Paged> pages_;
  std::map<std::string, const std::string*> whole_;
  std::shared_ptr<MemorySecureStore> store_ = std::make_shared<MemorySecureStore>();
  SecureStorageService storage_{store_};
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

Backend& backend() {
  static Backend b;
  return b;
}

// ---- peak memory ----------------------------------------------------------------

// Kilobytes of a "VmRSS:" / "VmHWM:" line of /proc/self/status; 0 when absent.
long statusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}

// The growth of the resident set from construction to its highest point
// since: freed heap is handed back first and the kernel's high-water mark is
// reset (Linux 4.0+; without it the mark is the process's whole-life peak).
class PeakGrowth {
 public:
  PeakGrowth() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    startKb_ = statusKb("VmRSS:");
  }
  double megabytes() const { return static_cast<double>(statusKb("VmHWM:") - startKb_) / 1024.0; }

 private:
  long startKb_ = 0;
};

std::map<std::string, double>& peaks() {
  static std::map<std::string, double> p;
  return p;
}

// Per run: when the first products were in the database, and the longest
// time the event loop went without a turn.
struct RunMarks {
  std::optional<std::chrono::steady_clock::time_point> firstRows;
  double stallMs = 0;
};

RunMarks& currentMarks() {
  static RunMarks m;
  return m;
}

void markFirstRows() {
  if (!currentMarks().firstRows) currentMarks().firstRows = std::chrono::steady_clock::now();
}

// Times the gaps between the turns of the event loop with a 1 ms timer.
class StallWatch {
 public:
  StallWatch() {
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    last_ = std::chrono::steady_clock::now();
    timer_.start();
  }
  ~StallWatch() { turn(); }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

 private:
  void turn() {
    const auto now = std::chrono::steady_clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
    currentMarks().stallMs = std::max(currentMarks().stallMs, gap);
    last_ = now;
  }
  QTimer timer_;
  std::chrono::steady_clock::time_point last_;
};

struct Figures {
  double firstRowsMs = 0;  // best over the repetitions
  double stallMs = 0;      // worst over the repetitions
  double logMb = 0;        // largest over the repetitions
};

std::map<std::string, Figures>& figures() {
  static std::map<std::string, Figures> f;
  return f;
}

void checkRows(benchmark::State& state, bench::DatabasePair& db);

// Runs `body` once per iteration on a fresh database, timing `body` alone;
// with `check`, then verifies the pulled rows (untimed).
template <class Body>
void eachOnFreshDatabase(benchmark::State& state, const std::string& name, Body body, bool check = false) {
  double peak = 0;
  Figures& fig = figures()[name];
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<bench::DatabasePair>();
    const PeakGrowth growth;
    currentMarks() = {};
    // What a screen watching the products hears of: their first commit.
    const Subscription products = db->db->tableUpdates(
        TableUpdateQuery{{std::string(table::kLocalProducts)}, std::nullopt},
        [](const std::vector<TableUpdate>&) { markFirstRows(); });
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    body(*db);
    state.PauseTiming();
    peak = std::max(peak, growth.megabytes());
    if (currentMarks().firstRows) {
      const double first = std::chrono::duration<double, std::milli>(*currentMarks().firstRows - start).count();
      fig.firstRowsMs = fig.firstRowsMs == 0 ? first : std::min(fig.firstRowsMs, first);
      state.counters["first_rows_ms"] = first;
    }
    if (currentMarks().stallMs > 0) {
      fig.stallMs = std::max(fig.stallMs, currentMarks().stallMs);
      state.counters["stall_ms"] = currentMarks().stallMs;
    }
    const double logMb = db->logMegabytes();
    fig.logMb = std::max(fig.logMb, logMb);
    state.counters["log_MB"] = logMb;
    if (check) checkRows(state, *db);
    db.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  peaks()[name] = std::max(peaks()[name], peak);
}

// Fails the benchmark unless the database holds every pulled row.
void checkRows(benchmark::State& state, bench::DatabasePair& db) {
  const std::map<std::string_view, std::int64_t> expected{{table::kLocalProducts, kProducts},
                                                          {table::kLocalSales, kSales},
                                                          {table::kLocalSaleItems, kSales * kLinesPerSale},
                                                          {table::kCustomers, kCustomers}};
  for (const auto& [name, rows] : expected) {
    const std::string sql = "SELECT COUNT(*) AS n FROM " + std::string(name);
    const auto found = QCoro::waitFor(db.db->customSelect(sql)).front().readInt("n");
    if (found != rows) state.SkipWithError(("missing rows in " + std::string(name)).c_str());
  }
}

// ---- the baseline ---------------------------------------------------------------

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the values in order and runs the statement once.
  template <class... Values>
  void run(const Values&... values) {
    sqlite3_reset(s_);
    int i = 0;
    (bind(++i, values), ...);
    sqlite3_step(s_);
  }

 private:
  void bind(int i, const std::string& v) { sqlite3_bind_text(s_, i, v.c_str(), -1, SQLITE_TRANSIENT); }
  void bind(int i, const char* v) { sqlite3_bind_text(s_, i, v, -1, SQLITE_TRANSIENT); }
  void bind(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void bind(int i, const std::optional<std::string>& v) {
    if (v) {
      bind(i, *v);
    } else {
      sqlite3_bind_null(s_, i);
    }
  }
  sqlite3_stmt* s_ = nullptr;
};

std::string insertSql(std::string_view name, const char* columns, int count) {
  std::string marks = "?";
  for (int i = 1; i < count; ++i) marks += ", ?";
  return "INSERT OR REPLACE INTO " + std::string(name) + " (" + columns + ") VALUES (" + marks + ")";
}

template <class Fn>
void inTransaction(sqlite3* db, Fn fn) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  fn();
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void rawInsert(sqlite3* db) {
  const Dataset& d = dataset();
  const std::int64_t nowMs = qiro::clock().nowMillis();
  Statement product(db, insertSql(table::kLocalProducts,
                                  "id, store_id, custom_name, min_price, cost_price, selling_price, quantity, "
                                  "low_stock_threshold, tracks_stock, category, unit, global_name_en, global_name_fr, "
                                  "image_url, image_public_id, is_active, remote_id, sync_status, created_at, "
                                  "updated_at",
                                  20));
  Statement movement(db, insertSql(table::kStockMovements,
                                   "id, store_id, product_id, delta, reason, created_at, sync_status", 7));
  Statement saleRow(db, insertSql(table::kLocalSales,
                                  "id, store_id, salesperson_id, subtotal, discount_amount, grand_total, "
                                  "customer_name, payment_method, below_min_amount, remote_id, sync_status, "
                                  "recorded_at",
                                  12));
  Statement line(db, insertSql(table::kLocalSaleItems,
                               "id, sale_id, product_id, product_name, quantity, unit_price, cost_price, total_price",
                               8));
  Statement customerRow(db, insertSql(table::kCustomers,
                                      "id, store_id, name, phone, total_debt, trust_level, email, address, "
                                      "remote_id, sync_status, created_at, updated_at",
                                      12));
  for (const auto& page : d.productPages) {
    if (&page == &d.productPages[1]) markFirstRows();  // the first page is in
    inTransaction(db, [&] {
      for (const ProductRecord& p : page) {
        product.run(p.id, kStore, p.name, p.price * 9 / 10, p.cost, p.price, p.quantity, std::int64_t{5},
                    std::int64_t{1}, p.category, "piece", p.name, "Produit " + p.name.substr(8),
                    "https://images.example.com/products/" + p.id + ".jpg", "products/" + p.id, std::int64_t{1},
                    p.id, "synced", p.updated, p.updated);
        if (p.quantity > 0) movement.run("opening_" + p.id, kStore, p.id, p.quantity, "opening", nowMs, "synced");
      }
    });
  }
  for (const auto& page : d.salePages) {
    inTransaction(db, [&] {
      for (const SaleRecord& s : page) {
        const std::optional<std::string> customerName =
            s.customer.empty() ? std::nullopt : std::optional<std::string>(s.customer);
        saleRow.run(s.id, kStore, s.salesperson, s.total, std::int64_t{0}, s.total, customerName, s.method,
                    std::int64_t{0}, s.id, "synced", s.recorded);
        for (std::size_t k = 0; k < s.lines.size(); ++k) {
          const SaleLine& l = s.lines[k];
          line.run(s.id + "_" + l.productId + "_" + std::to_string(k), s.id, l.productId, l.productName, l.quantity,
                   l.unitPrice, l.cost, l.quantity * l.unitPrice);
        }
      }
    });
  }
  inTransaction(db, [&] {
    for (const CustomerRecord& c : d.customers) {
      customerRow.run(c.id, kStore, c.name, c.phone, c.debt, "good", c.email, c.address, c.id, "synced", nowMs / 1000,
                      nowMs / 1000);
    }
  });
}

// ---- the runs -------------------------------------------------------------------

Task<> fetchOnly(PullContext& ctx, std::size_t& records) {
  const auto count = [&records](const Json& page, int) -> Task<> {
    records += page.size();
    co_return;
  };
  // Started together, as the pulls are; the sales as on an empty device.
  std::string productPath = apiPath({"stores", kStore, "products"});
  QueryParams noQuery;
  PagePlan productPlan;
  Task<Json> products = fetchPages(ctx, std::move(productPath), std::move(noQuery), "products", productPlan, count);
  QueryParams salesQuery{{"storeId", kStore}};
  PagePlan salesPlan;
  salesPlan.more = [](int, std::size_t) { return true; };
  Task<Json> sales = fetchPages(ctx, "/sales", std::move(salesQuery), "sales", salesPlan, count);
  std::string customerPath = apiPath({"stores", kStore, "customers"});
  const Json customers = co_await fetchJson(ctx, std::move(customerPath));
  records += extractCollection(customers, "customers").size();
  co_await std::move(products);
  co_await std::move(sales);
}

Task<> threePulls(PullContext& ctx) {
  std::array<Task<>, 3> pulls{pullProducts(ctx), pullSales(ctx), pullCustomers(ctx)};
  for (Task<>& t : pulls) co_await std::move(t);
}

void RawInsert(benchmark::State& state) {
  eachOnFreshDatabase(state, "RawInsert", [](bench::DatabasePair& db) { rawInsert(db.raw); });
}

void FetchOnly(benchmark::State& state) {
  Backend& b = backend();
  std::size_t records = 0;
  eachOnFreshDatabase(state, "FetchOnly", [&](bench::DatabasePair& db) {
    DeltaSync delta(db.db->sync());
    PullContext ctx{.db = *db.db, .api = *b.api, .storeId = kStore, .delta = delta, .firstSalePull = true};
    records = 0;
    QCoro::waitFor(fetchOnly(ctx, records));
  });
  if (records != kProducts + kSales + kCustomers) state.SkipWithError("records missing from the answers");
  state.counters["MB_served"] = static_cast<double>(dataset().bytes) / (1024.0 * 1024.0);
}

void Pull(benchmark::State& state) {
  Backend& b = backend();
  eachOnFreshDatabase(state, "Pull", [&](bench::DatabasePair& db) {
    DeltaSync delta(db.db->sync());
    // As a run starts them on a store without products.
    PullContext ctx{.db = *db.db,
                    .api = *b.api,
                    .storeId = kStore,
                    .delta = delta,
                    .firstSalePull = true,
                    .onFirstProductsWritten = [](std::size_t) {}};
    const StallWatch stalls;
    QCoro::waitFor(threePulls(ctx));
  }, true);
}

void WholeRun(benchmark::State& state) {
  Backend& b = backend();
  eachOnFreshDatabase(state, "WholeRun", [&](bench::DatabasePair& db) {
    InitialSyncService service(*b.api, *db.db);
    const StallWatch stalls;
    benchmark::DoNotOptimize(QCoro::waitFor(service.runIfNeeded(kStore, true)));
  }, true);
}

BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(FetchOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(Pull)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (const auto compared = bench::runAgainstEarlierBuild(
          argc, argv, {"Pull / RawInsert = ", "largest log Pull: ", "longest event-loop stall Pull: "})) {
    return *compared;
  }
  // The whole run takes minutes (one request per product): only on demand.
  std::vector<char*> args(argv, argv + argc);
  const auto wholeRun = std::find_if(args.begin() + 1, args.end(),
                                     [](const char* a) { return std::string_view(a) == "--with_whole_run"; });
  if (wholeRun != args.end()) {
    args.erase(wholeRun);
    benchmark::RegisterBenchmark("WholeRun", WholeRun)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1)
        ->UseRealTime();
  }
  int benchArgc = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&benchArgc, args.data());
  dataset();  // built before any timing
  bench::TimeReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("served: %.1f MB of JSON in %zu + %zu pages and 1 answer\n",
              static_cast<double>(dataset().bytes) / (1024.0 * 1024.0), dataset().productBodies.size(),
              dataset().saleBodies.size());
  for (const auto& [name, mb] : peaks()) std::printf("peak memory growth %s: %.1f MB\n", name.c_str(), mb);
  for (const auto& [name, f] : figures()) {
    if (f.firstRowsMs > 0) std::printf("first rows %s: %.0f ms\n", name.c_str(), f.firstRowsMs);
    if (f.stallMs > 0) std::printf("longest event-loop stall %s: %.0f ms\n", name.c_str(), f.stallMs);
    std::printf("largest log %s: %.1f MB\n", name.c_str(), f.logMb);
  }
  const auto firstRows = [](const char* name) { return figures()[name].firstRowsMs; };
  if (firstRows("Pull") > 0 && firstRows("RawInsert") > 0) {
    std::printf("first rows Pull / RawInsert = %.2f\n", firstRows("Pull") / firstRows("RawInsert"));
  }
  for (const char* ours : {"FetchOnly", "Pull", "WholeRun"}) times.printRatio(ours, "RawInsert");
  times.printRatio("FetchOnly", "Pull", "  (share of the pull spent fetching and decoding)");
  return 0;
}
