// Invoices. Rendering: an A4 invoice of 200 lines through
// InvoiceService::generate (layout, measuring, pagination, the pay-into
// block) against a bare QPdfWriter loop that draws the same texts with the
// same fonts, one drawText per cell and a new page when the column is full,
// in the same run. Prints milliseconds per document and ours / bare.
// Settling: a 50-line invoice (50 stock-tracked products) settled through
// the invoice book (one transaction: the status read, the sale, its lines
// at cost, its entry, 50 movements with their counts and entries, the
// handsets looked for, the invoice paid and its entry) against raw SQLite
// prepared statements reading and writing the same rows. Prints
// milliseconds per settlement and ours / raw.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "core/storage/database/stores/product_store.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/invoices/data/invoice_repository.h"
#include "core/utils/task.h"
#include "core/pdf/pdf_layout.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/invoice_service.h"

namespace {

using namespace qiro;

constexpr int kLines = 200;

documents::InvoiceRequest invoice() {
  documents::InvoiceRequest r;
  r.currencySymbol = "FCFA";
  r.customerName = "Ama Mensah";
  r.invoiceNumber = "INV-2026-0042";
  r.issuedAt = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});
  r.dueDate = DateTime::local({.year = 2026, .month = 12, .day = 19});
  r.languageCode = "en";
  r.storeAddress = "Rue Joss, Douala";
  r.storeName = "Boutique Akwa";
  r.storePhone = "+237670000001";
  r.paymentMethodLabel = "MTN Mobile Money";
  r.paymentAccountLines = {"Boutique Akwa", "670 00 00 01"};
  std::int64_t total = 0;
  for (int i = 1; i <= kLines; ++i) {
    documents::InvoiceLineItem item{.description = "Article numero " + std::to_string(i),
                                    .quantity = 1 + i % 3,
                                    .unitPrice = 1500 + 100 * i};
    total += item.quantity * item.unitPrice;
    r.items.push_back(item);
  }
  // With no discount or tax in the request, the subtotal and the grand total are the same sum of
  // the lines.
  r.subtotal = total;
  r.grandTotal = total;
  return r;
}

void OurInvoice(benchmark::State& state) {
  const auto request = invoice();
  documents::InvoiceService service;
  for (auto _ : state) {
    // generate returns a coroutine task; waitFor blocks until it has finished, so the whole
    // document falls inside the timed iteration.
    QByteArray pdf = QCoro::waitFor(service.generate(request));
    benchmark::DoNotOptimize(pdf);
  }
}

// The same texts, drawn cell by cell at fixed places.
void BareWriter(benchmark::State& state) {
  const auto request = invoice();
  // Loaded ahead of the loop, so the baseline's time covers choosing a face and drawing with it,
  // but not fetching the fonts.
  const auto fonts = pdf::DocumentFonts::bundled();
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one unit is one point, and with the margins at zero the coordinates
    // below count from the page corner. A4 is then about 595 by 842 units, which leaves room under
    // the limit of 800 used for rows.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    auto draw = [&](const std::string& text, pdf::Face face, double size, double x, double y) {
      painter.setFont(fonts.font(face, size));
      painter.drawText(QPointF(x, y), QString::fromStdString(text));
    };
    double y = 40;
    draw(request.storeName, pdf::Face::bold, 20, 34, y);
    draw("INVOICE", pdf::Face::bold, 10, 480, y);
    y += 24;
    draw(request.invoiceNumber, pdf::Face::monoBold, 9, 450, y);
    y += 30;
    for (const char* h : {"Item", "Qty", "Unit price", "Total"}) draw(h, pdf::Face::bold, 9, 34, y);
    y += 24;
    for (const auto& item : request.items) {
      // Rows start at y = 118 on the first page and at 40 on later ones, 28 apart. That gives 25
      // rows, then 28 a page, so 200 lines take 8 pages with 7 rows on the last.
      if (y > 800) {
        writer.newPage();
        y = 40;
      }
      draw(item.description, pdf::Face::regular, 10.5, 40, y);
      draw(std::to_string(item.quantity), pdf::Face::mono, 10, 300, y);
      draw(documents::money("FCFA", item.unitPrice), pdf::Face::mono, 9.5, 380, y);
      draw(documents::money("FCFA", item.quantity * item.unitPrice), pdf::Face::monoBold, 10, 480, y);
      y += 28;
    }
    // The closing block has no page check of its own. After 200 lines y stands at 236 and the last
    // account line lands at 332, well inside the page; another kLines could end lower down.
    draw("Subtotal", pdf::Face::regular, 9.5, 320, y);
    draw("TOTAL", pdf::Face::bold, 11.5, 320, y + 20);
    draw(documents::money("FCFA", request.grandTotal), pdf::Face::monoBold, 11.5, 480, y + 20);
    draw("PAY INTO", pdf::Face::bold, 9, 34, y + 50);
    // The label is an optional, dereferenced without a check, so invoice() must go on setting it.
    draw(*request.paymentMethodLabel, pdf::Face::bold, 11, 34, y + 66);
    for (std::size_t i = 0; i < request.paymentAccountLines.size(); ++i) {
      draw(request.paymentAccountLines[i], pdf::Face::regular, 10, 34, y + 82 + 14 * static_cast<double>(i));
    }
    // Ending the painter completes the PDF in the buffer. Left to the destructor, that would
    // happen after bytes had been handed to DoNotOptimize, with the document still unfinished.
    painter.end();
    benchmark::DoNotOptimize(bytes);
  }
}

// Wall-clock time is reported, so waiting and work on other threads count as well as the CPU time
// of this one.
BENCHMARK(BareWriter)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(OurInvoice)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

// ---- settling ----

constexpr int kSettleLines = 50;

// The members are built in the order of declaration, after the base that supplies db: units takes
// passports and book takes units, so the order must stay as it is.
struct SettleFixture : bench::DatabasePair {
  DevicePassportRepository passports{*db};
  ProductUnitRepository units{*db, passports, [] {}};
  invoices::InvoiceRepository book{*db, units, [] {}};
  int next = 0;

  SettleFixture() {
    for (int i = 0; i < kSettleLines; ++i) {
      // Each invoice line sells 2 pieces, so a million in stock keeps the counts far away from the
      // floor of zero in the raw UPDATE.
      const LocalProductsCompanion p{.id = "p" + std::to_string(i), .storeId = "store-1", .costPrice = 800,
                                     .sellingPrice = 1200, .quantity = 1'000'000, .tracksStock = true};
      QCoro::waitFor(db->products().insertProduct(p));
    }
  }
  // A new unpaid invoice of 50 lines; its id.
  std::string issue() {
    invoices::IssueRequest r;
    r.storeId = "store-1";
    r.currency = "XAF";
    for (int i = 0; i < kSettleLines; ++i) {
      r.lines.push_back(invoices::InvoiceLine{.id = "l" + std::to_string(i), .productId = "p" + std::to_string(i),
                                              .itemName = "Article " + std::to_string(i), .quantity = 2,
                                              .unitPrice = 1200});
    }
    // The invoice comes to 50 x 2 x 1200 = 120,000. Only its id is handed on, and both settling
    // paths look the rest up in the database.
    return QCoro::waitFor(book.issue(std::move(r))).id;
  }
};

// Created on first use and then shared, so both settling benchmarks work on one database, and a
// run limited to the rendering ones does not build it.
SettleFixture& settleFixture() {
  static SettleFixture f;
  return f;
}

void OurSettle(benchmark::State& state) {
  auto& f = settleFixture();
  std::string id;
  // Issuing sits in the preparing callable, apart from the settling, because each settlement needs
  // an invoice that is still unpaid.
  bench::timeAfterReset(state, [&] { id = f.issue(); }, [&] {
    auto sale = QCoro::waitFor(f.book.settle(id, std::nullopt));
    benchmark::DoNotOptimize(sale);
  });
}

// Holds the prepared statements for one benchmark run, so SQL is parsed in the constructor and not
// per settlement. Each statement has to be reset after use before it can be bound again.
struct RawSettle {
  sqlite3* db;
  sqlite3_stmt *invoice, *items, *cost, *sale, *line, *queue, *findMovement, *movement, *count, *held, *units,
      *paid;

  explicit RawSettle(sqlite3* handle) : db(handle) {
    // settle reads the columns of this and the next query by number, so it depends on the column
    // order of the two tables.
    prepare(invoice, "SELECT * FROM invoices WHERE id = ?");
    prepare(items, "SELECT * FROM invoice_items WHERE invoice_id = ? ORDER BY rowid");
    prepare(cost, "SELECT cost_price FROM local_products WHERE id = ?");
    prepare(sale,
            "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, discount_amount, grand_total, "
            "customer_name, payment_method, payment_note, below_min_amount, sync_status, recorded_at) "
            "VALUES (?, ?, NULL, ?, 0, ?, NULL, 'cash', ?, 0, 'pending_create', ?)");
    prepare(line,
            "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
            "total_price, item_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'product')");
    // A second entry with the same id replaces the payload of the first and leaves its status,
    // attempts and creation time alone.
    prepare(queue,
            "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, created_at) "
            "VALUES (?, ?, ?, ?, ?, 'pending', 0, ?) ON CONFLICT(id) DO UPDATE SET payload = excluded.payload");
    prepare(findMovement, "SELECT id FROM stock_movements WHERE id = ? LIMIT 1");
    prepare(movement,
            "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, "
            "created_by, sync_status) VALUES (?, ?, ?, NULL, ?, 'sale', ?, NULL, ?, NULL, 'pending_create')");
    // The bound value is a signed change: 1,000,000 with -2 becomes 999,998, while a count of 1
    // with -2 stops at 0.
    prepare(count,
            "UPDATE local_products SET quantity = MAX(quantity + ?, 0), updated_at = ? WHERE id = ? AND store_id = ?");
    prepare(held,
            "SELECT DISTINCT i.unit_id FROM invoice_items i JOIN invoices v ON v.id = i.invoice_id WHERE v.store_id = ? "
            "AND v.status = 'unpaid' AND i.unit_id IS NOT NULL AND i.unit_id <> ''");
    prepare(units, "SELECT * FROM product_units WHERE product_id = ? AND status = 'in_stock'");
    // The condition on the status makes the update a no-op for an invoice that has already been
    // paid.
    prepare(paid,
            "UPDATE invoices SET status = 'paid', sale_id = ?, settled_at = ?, updated_at = ? WHERE id = ? AND "
            "status = 'unpaid'");
  }
  ~RawSettle() {
    // Finalizing a null statement does nothing, so one that failed to prepare, which SQLite leaves
    // null, may stay in this list.
    for (auto* s : {invoice, items, cost, sale, line, queue, findMovement, movement, count, held, units, paid}) {
      sqlite3_finalize(s);
    }
  }
  void prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  static void text(sqlite3_stmt* s, int i, const std::string& v) { bench::bindText(s, i, v); }
  // The entity and operation are bound without a copy, so callers must pass strings that outlive
  // the step; those below are literals.
  void enqueue(const std::string& id, const char* entity, const char* operation, const std::string& local,
               const std::string& payload) {
    text(queue, 1, id);
    sqlite3_bind_text(queue, 2, entity, -1, SQLITE_STATIC);
    sqlite3_bind_text(queue, 3, operation, -1, SQLITE_STATIC);
    text(queue, 4, local);
    text(queue, 5, payload);
    sqlite3_bind_int64(queue, 6, qiro::clock().nowSeconds());
    bench::stepOnce(queue);
  }

  // Settles one issued invoice in a single transaction: it reads the invoice and its lines, writes
  // the sale, then the movements and counts, does the handset lookups and marks the invoice paid
  // last. A settlement that writes all 50 movements queues 52 entries: the sale, the movements and
  // the invoice.
  void settle(const std::string& invoiceId, int n) {
    const std::string store = "store-1";
    const std::string saleId = "raw-sale-" + std::to_string(n);
    // Kept in milliseconds for the movements and the invoice, and divided by 1000 for the sale and
    // the product rows, which take seconds.
    const std::int64_t now = qiro::clock().nowMillis();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    text(invoice, 1, invoiceId);
    sqlite3_step(invoice);
    // The value has to be read before the reset, after which the row is gone.
    const std::int64_t subtotal = sqlite3_column_int64(invoice, 7);  // subtotal
    sqlite3_reset(invoice);
    struct Item {
      std::string id, product, name;
      std::int64_t quantity, price;
    };
    // The lines are copied out first, because column text is valid only until the next step and
    // the list is walked three more times below.
    std::vector<Item> lines;
    text(items, 1, invoiceId);
    while (sqlite3_step(items) == SQLITE_ROW) {
      lines.push_back({bench::columnText(items, 0), bench::columnText(items, 2), bench::columnText(items, 3),
                       sqlite3_column_int64(items, 4), sqlite3_column_int64(items, 5)});
    }
    sqlite3_reset(items);
    text(sale, 1, saleId);
    text(sale, 2, store);
    sqlite3_bind_int64(sale, 3, subtotal);
    sqlite3_bind_int64(sale, 4, subtotal);
    text(sale, 5, "INV");
    sqlite3_bind_int64(sale, 6, now / 1000);
    bench::stepOnce(sale);
    for (const Item& l : lines) {
      text(cost, 1, l.product);
      sqlite3_step(cost);
      // The cost is read from the product at the time of the sale and stored on the sale line, so
      // a later change of the product's cost leaves this line as it was.
      const std::int64_t unitCost = sqlite3_column_int64(cost, 0);
      sqlite3_reset(cost);
      text(line, 1, saleId + "_" + l.id);
      text(line, 2, saleId);
      text(line, 3, l.product);
      text(line, 4, l.name);
      sqlite3_bind_int64(line, 5, l.quantity);
      sqlite3_bind_int64(line, 6, l.price);
      sqlite3_bind_int64(line, 7, unitCost);
      sqlite3_bind_int64(line, 8, l.quantity * l.price);
      bench::stepOnce(line);
    }
    enqueue("sync_" + saleId, "sale", "create", saleId, R"({"storeId":"store-1","paymentMethod":"cash"})");
    for (const Item& l : lines) {
      // The id is built from the sale and the product, so the lookup can tell whether this sale
      // has already moved this product.
      const std::string id = "sale_" + saleId + "_" + l.product;
      text(findMovement, 1, id);
      const bool exists = sqlite3_step(findMovement) == SQLITE_ROW;
      sqlite3_reset(findMovement);
      // Skips the count and the queue entry along with the movement, so stock is not taken twice
      // for one sale and product.
      if (exists) continue;
      text(movement, 1, id);
      text(movement, 2, store);
      text(movement, 3, l.product);
      sqlite3_bind_int64(movement, 4, -l.quantity);
      text(movement, 5, saleId);
      sqlite3_bind_int64(movement, 6, now);
      bench::stepOnce(movement);
      sqlite3_bind_int64(count, 1, -l.quantity);
      sqlite3_bind_int64(count, 2, now / 1000);
      text(count, 3, l.product);
      text(count, 4, store);
      bench::stepOnce(count);
      enqueue("stock_movement_" + id, "stock_movement", "create", id, R"({"storeId":"store-1"})");
    }
    text(held, 1, store);
    // The empty body is intended: stepping makes SQLite produce the rows, and that reading is the
    // cost to be measured. The same goes for the units loop below, which runs one query per line.
    while (sqlite3_step(held) == SQLITE_ROW) {
    }
    sqlite3_reset(held);
    for (const Item& l : lines) {
      text(units, 1, l.product);
      while (sqlite3_step(units) == SQLITE_ROW) {
      }
      sqlite3_reset(units);
    }
    text(paid, 1, saleId);
    sqlite3_bind_int64(paid, 2, now);
    sqlite3_bind_int64(paid, 3, now);
    text(paid, 4, invoiceId);
    bench::stepOnce(paid);
    enqueue("invoice_settle_" + invoiceId, "invoice", "settle", invoiceId, R"({"storeId":"store-1"})");
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

void RawSettleInvoice(benchmark::State& state) {
  auto& f = settleFixture();
  // Local to the benchmark, so the statements are finalized on return, while the static fixture
  // and its connection are still alive.
  RawSettle statements(f.raw);
  std::string id;
  int n = 0;
  bench::timeAfterReset(state, [&] { id = f.issue(); }, [&] { statements.settle(id, ++n); });
}

// A fixed 20 iterations in 3 repetitions means 60 settlements per side, so both add the same
// number of invoices instead of a number that depends on speed.
BENCHMARK(RawSettleInvoice)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();
BENCHMARK(OurSettle)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is constructed, so the variable has to be
  // set before that. A value from the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The bundled faces, as the application registers them at start.
  const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/../bundle/data/assets/fonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
    QFontDatabase::addApplicationFont(fonts.filePath(f));
  }
  bench::initializeInterleaved(argc, argv);
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.best("OurInvoice"), bare = reporter.best("BareWriter");
  // A benchmark left out by a filter has no time to show, so the line is printed only when both
  // sides have one.
  if (ours > 0 && bare > 0) std::printf("best runs: bare writer %.2f ms/document, ours %.2f ms/document\n", bare, ours);
  reporter.printRatio("OurInvoice", "BareWriter");
  const double settled = reporter.best("OurSettle"), raw = reporter.best("RawSettleInvoice");
  if (settled > 0 && raw > 0) std::printf("best runs: raw SQLite %.2f ms/settlement, ours %.2f ms/settlement\n", raw, settled);
  reporter.printRatio("OurSettle", "RawSettleInvoice");
  return 0;
}
