// Invoice rendering: an A4 invoice of 200 lines through
// InvoiceService::generate (layout, measuring, pagination, the pay-into
// block) against a bare QPdfWriter loop that draws the same texts with the
// same fonts, one drawText per cell and a new page when the column is full,
// in the same run. Prints milliseconds per document and ours / bare.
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
  r.subtotal = total;
  r.grandTotal = total;
  return r;
}

void OurInvoice(benchmark::State& state) {
  const auto request = invoice();
  documents::InvoiceService service;
  for (auto _ : state) {
    QByteArray pdf = QCoro::waitFor(service.generate(request));
    benchmark::DoNotOptimize(pdf);
  }
}

// The same texts, drawn cell by cell at fixed places.
void BareWriter(benchmark::State& state) {
  const auto request = invoice();
  const auto fonts = pdf::DocumentFonts::bundled();
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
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
    draw("Subtotal", pdf::Face::regular, 9.5, 320, y);
    draw("TOTAL", pdf::Face::bold, 11.5, 320, y + 20);
    draw(documents::money("FCFA", request.grandTotal), pdf::Face::monoBold, 11.5, 480, y + 20);
    draw("PAY INTO", pdf::Face::bold, 9, 34, y + 50);
    draw(*request.paymentMethodLabel, pdf::Face::bold, 11, 34, y + 66);
    for (std::size_t i = 0; i < request.paymentAccountLines.size(); ++i) {
      draw(request.paymentAccountLines[i], pdf::Face::regular, 10, 34, y + 82 + 14 * static_cast<double>(i));
    }
    painter.end();
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BareWriter)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(OurInvoice)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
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
  if (ours > 0 && bare > 0) std::printf("best runs: bare writer %.2f ms/document, ours %.2f ms/document\n", bare, ours);
  reporter.printRatio("OurInvoice", "BareWriter");
  return 0;
}
