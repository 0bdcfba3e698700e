// Product import from a workbook: a 50,000-row, nine-column XLSX written in
// the run by libxlsxwriter (shared strings, as spreadsheet programs write
// them), read by SpreadsheetParser::parse against a bare loop that unzips
// the same sheet with QuaZip and only collects its cell texts with
// QXmlStreamReader; and the row checks (ProductImportBuilder::build) alone.
// Peak memory of one read each is measured in a child process (the growth
// of its peak resident size over what it had before the read).
//
// Then the import screen itself, on a 20,000-row workbook: the real
// ImportProductsScreen.qml in an offscreen window, from "Choose file" (a
// preset file) through "Continue" to a review drawn with its first rows,
// against SpreadsheetParser::parse of the same file alone (interleaved runs,
// medians), with the longest stall of the UI thread meanwhile (the largest
// gap between the ticks of a 1 ms timer). QIRO_BENCH_SCREEN_RUNS sets the
// number of screen runs (3).
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "run_measures.h"
#include "features/inventory/data/import/product_import.h"

void qml_register_types_Qiro_Inventory();
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();
void qml_register_types_Qiro_Router();

namespace {

using namespace qiro;

constexpr int kRows = 50'000;
constexpr int kPreviewRows = 20'000;
constexpr int kPreviewRuns = 3;

std::string& workbookBytes() {
  static std::string bytes;
  return bytes;
}

// The workbook is written by a program of its own (libxlsxwriter's zip
// functions share their names with QuaZip's, so the two cannot live in one
// process): write_workbook.c.
std::string writeWorkbook(const QString& path, int rows = kRows) {
  const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/bench_import_workbook");
  if (QProcess::execute(writer, {path, QString::number(rows)}) != 0) return {};
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The baseline: the sheet's part unzipped and every <v> and <t> text kept.
std::size_t bareRead(const std::string& bytes) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QuaZip zip(&buffer);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml"))) return 0;
  QuaZipFile file(&zip);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QXmlStreamReader xml(&file);
  std::vector<QString> texts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && (xml.name() == u"v" || xml.name() == u"t")) {
      texts.push_back(xml.readElementText());
    }
  }
  return texts.size();
}

std::size_t ourRead(const std::string& bytes) {
  const auto parsed = SpreadsheetParser::parse(bytes, "catalogue.xlsx");
  return parsed ? parsed->rows.size() : 0;
}

void BareQuaZipReader(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bareRead(workbookBytes()));
}
void SpreadsheetParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ourRead(workbookBytes()));
}
void BuildRows(benchmark::State& state) {
  const auto parsed = SpreadsheetParser::parse(workbookBytes(), "catalogue.xlsx");
  if (!parsed) {
    state.SkipWithError("the workbook did not parse");
    return;
  }
  const ColumnMapping mapping = ColumnMapping::autoDetect(parsed->headers);
  for (auto _ : state) benchmark::DoNotOptimize(ProductImportBuilder::build(*parsed, mapping));
}

BENCHMARK(BareQuaZipReader)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(SpreadsheetParse)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(BuildRows)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

// The growth of the peak resident size over one call of `reader`, in KiB,
// measured in a child so that each read starts from the same state.
long readerPeakGrowthKb(const std::function<std::size_t(const std::string&)>& reader) {
  return bench::peakGrowthKb([&] { benchmark::DoNotOptimize(reader(workbookBytes())); });
}

// ---- The import screen ---------------------------------------------------

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// Spins the event loop until `done`, at most two minutes; false on time-out.
bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > 120'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

struct ScreenRun {
  double toReviewMs = 0;
  double longestStallMs = 0;
  double mappingStallMs = 0;  // of the part up to the column matching
  bool ok = false;
};

// One import of the file at `path` in a fresh screen: "Choose file", then
// "Continue" once the columns are matched, until the review shows its first row.
ScreenRun screenRun(QQmlEngine& engine, const QString& path) {
  ScreenRun run;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Inventory/ImportProductsScreen.qml")));
  std::unique_ptr<QObject> screen(component.create());
  auto* item = qobject_cast<QQuickItem*>(screen.get());
  if (!item) {
    std::printf("the screen did not load: %s\n", component.errorString().toStdString().c_str());
    return run;
  }
  QQuickWindow window;
  window.resize(1280, 720);
  item->setParentItem(window.contentItem());
  item->setSize(QSizeF(1280, 720));
  window.show();
  QObject* state = screen->findChild<QObject*>(QStringLiteral("importProductsState"));
  spinUntil([&] { return window.isExposed(); });

  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  auto idleOn = [&](const char* step) {
    return state->property("step").toString() == QLatin1String(step) && !state->property("busy").toBool();
  };
  QElapsedTimer total;
  total.start();
  sinceTick.start();
  ticks.start();
  // What the file window answers once the user has picked the workbook.
  QMetaObject::invokeMethod(state, "fileChosen", Q_ARG(QUrl, QUrl::fromLocalFile(path)));
  const bool mapped = spinUntil([&] { return idleOn("mapping"); });
  run.mappingStallMs = static_cast<double>(longest) / 1e6;
  QMetaObject::invokeMethod(state, "buildPreview");
  bool drawn = false;
  const auto frames = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
    drawn = drawn || findItem(window.contentItem(), QStringLiteral("importPreviewRow_1")) != nullptr;
  });
  run.ok = mapped && spinUntil([&] { return idleOn("preview") && drawn; });
  run.toReviewMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
  ticks.stop();
  QObject::disconnect(frames);
  run.longestStallMs = static_cast<double>(std::max(longest, sinceTick.nsecsElapsed())) / 1e6;
  item->setParentItem(nullptr);
  return run;
}

using bench::median;

void measureScreen(const QString& path) {
  std::string bytes;
  {
    std::ifstream in(path.toStdString(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::printf("import screen: %d rows x 9 columns, %zu bytes\n", kPreviewRows, bytes.size());
  qml_register_types_Qiro_Inventory();
  qml_register_types_Qiro_Bloc();
  qml_register_types_Qiro_Design();
  qml_register_types_Qiro_Router();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  std::vector<double> screen, parser, stalls;
  const int runs = qEnvironmentVariableIsSet("QIRO_BENCH_SCREEN_RUNS")
                       ? std::max(1, qEnvironmentVariableIntValue("QIRO_BENCH_SCREEN_RUNS"))
                       : kPreviewRuns;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer parse;
    parse.start();
    const std::size_t rows = ourRead(bytes);
    parser.push_back(static_cast<double>(parse.nsecsElapsed()) / 1e6);
    const ScreenRun run = screenRun(engine, path);
    if (!run.ok || rows != static_cast<std::size_t>(kPreviewRows)) {
      std::printf("the review was not reached (%zu rows parsed)\n", rows);
      return;
    }
    screen.push_back(run.toReviewMs);
    stalls.push_back(run.longestStallMs);
    std::printf("  run %d: parser %.1f ms, file to drawn review %.1f ms, longest UI-thread stall %.1f ms "
                "(%.1f ms up to the column matching)\n",
                i + 1, parser.back(), screen.back(), stalls.back(), run.mappingStallMs);
  }
  std::printf("medians: parser %.1f ms, file to drawn review %.1f ms, longest UI-thread stall %.1f ms (max %.1f)\n",
              median(parser), median(screen), median(stalls), *std::max_element(stalls.begin(), stalls.end()));
  std::printf("ScreenToReview / SpreadsheetParse = %.2f\n", median(screen) / median(parser));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  workbookBytes() = writeWorkbook(dir.filePath(QStringLiteral("catalogue.xlsx")));
  std::printf("workbook: %d rows x 9 columns, %zu bytes\n", kRows, workbookBytes().size());
  std::printf("rows read: %zu\n", ourRead(workbookBytes()));
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("best runs: bare reader %.1f ms, SpreadsheetParser::parse %.1f ms, build %.1f ms\n",
              reporter.best("BareQuaZipReader"), reporter.best("SpreadsheetParse"), reporter.best("BuildRows"));
  std::printf("peak memory growth: bare reader %ld KiB, SpreadsheetParser::parse %ld KiB\n",
              readerPeakGrowthKb(bareRead), readerPeakGrowthKb(ourRead));
  reporter.printRatio("SpreadsheetParse", "BareQuaZipReader");
  const QString screenFile = dir.filePath(QStringLiteral("screen.xlsx"));
  if (writeWorkbook(screenFile, kPreviewRows).empty()) {
    std::printf("the screen's workbook could not be written\n");
    return 1;
  }
  measureScreen(screenFile);
  return 0;
}
