// Product import from a workbook: a 50,000-row, nine-column XLSX written in
// the run by libxlsxwriter (shared strings, as spreadsheet programs write
// them), read by SpreadsheetParser::parse against a bare loop that unzips
// the same sheet with QuaZip and only collects its cell texts with
// QXmlStreamReader; and the row checks (ProductImportBuilder::build) alone.
// Peak memory of one read each is measured in a child process (the growth
// of its peak resident size over what it had before the read).
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "features/inventory/data/import/product_import.h"

namespace {

using namespace qiro;

constexpr int kRows = 50'000;

std::string& workbookBytes() {
  static std::string bytes;
  return bytes;
}

// The workbook is written by a program of its own (libxlsxwriter's zip
// functions share their names with QuaZip's, so the two cannot live in one
// process): write_workbook.c.
std::string writeWorkbook(const QString& path) {
  const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/bench_import_workbook");
  if (QProcess::execute(writer, {path, QString::number(kRows)}) != 0) return {};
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

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// The growth of the peak resident size over one call of `reader`, in KiB,
// measured in a child so that each read starts from the same state.
long peakGrowthKb(const std::function<std::size_t(const std::string&)>& reader) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = statusKb("VmRSS:");
    benchmark::DoNotOptimize(reader(workbookBytes()));
    const long growth = statusKb("VmHWM:") - before;
    (void)!write(pipeFds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipeFds[1]);
  long growth = -1;
  (void)!read(pipeFds[0], &growth, sizeof growth);
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
              peakGrowthKb(bareRead), peakGrowthKb(ourRead));
  reporter.printRatio("SpreadsheetParse", "BareQuaZipReader");
  return 0;
}
