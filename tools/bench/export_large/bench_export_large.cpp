// The large store's data export end to end: the development backend, seeded
// with the demo account and the large store (20,000 more products and 50,000
// more sales of 3 lines), answers GET /account/export; the answer is decoded,
// made into the ten tables and written as CSV, as a workbook and as the PDF
// report, as the export screen has it done. The baseline, in the same run:
// the same rows appended to one string as bare cell texts. Prints each
// stage's median, the ratios to the baseline and the peak memory growth of
// one whole export (answer to file) in a child process.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/utils/task.h"
#include "run_measures.h"
#include "dev_backend.h"
#include "features/settings/data/export/data_export_service.h"
#include "features/settings/data/export/export_pdf_report.h"

namespace {

using namespace qiro;
using namespace qiro::settings;

constexpr int kRuns = 3;

using bench::median;
using bench::peakGrowthKb;
using bench::timedMs;

// Every row of the answer's lists as bare cell texts (strings as they are,
// anything else in its JSON form), appended to one string.
std::size_t bareCells(const Json& answer) {
  std::string out;
  for (const auto& [key, list] : answer.items()) {
    if (!list.is_array()) continue;
    for (const Json& row : list) {
      if (!row.is_object()) continue;
      bool first = true;
      for (const auto& [k, v] : row.items()) {
        if (!first) out += ',';
        first = false;
        out += v.is_string() ? v.get_ref<const std::string&>() : v.dump();
      }
      out += "\r\n";
    }
  }
  return out.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  bench::addBundleFonts();

  devbackend::Options options;
  options.demoData = devbackend::allDemoData();
  options.demoData.insert(devbackend::DemoData::largeStore);
  options.log = [](const std::string&) {};
  QElapsedTimer seeding;
  seeding.start();
  devbackend::DevBackend backend(options);
  const auto port = backend.start();
  if (!port) {
    std::fprintf(stderr, "the backend could not start\n");
    return 1;
  }
  std::printf("backend seeded and started in %.1f s\n", static_cast<double>(seeding.elapsed()) / 1000);

  httplib::Client client("127.0.0.1", *port);
  client.set_read_timeout(600, 0);
  const Json login = {{"phone", devbackend::demo::kOwnerPhone}, {"pin", devbackend::demo::kOwnerPin}};
  const auto signedIn = client.Post("/api/v1/auth/login", login.dump(), "application/json");
  if (!signedIn || signedIn->status != 200) {
    std::fprintf(stderr, "the owner could not sign in\n");
    return 1;
  }
  const std::string token = Json::parse(signedIn->body)["data"]["accessToken"].get<std::string>();
  const httplib::Headers headers = {{"Authorization", "Bearer " + token}};

  std::string body;
  auto fetch = [&] {
    const auto answered = client.Get("/api/v1/account/export", headers);
    body = answered && answered->status == 200 ? answered->body : std::string();
  };
  Json answer;
  // The answer is the body, or its `data` member in the usual envelope.
  auto decode = [&] {
    answer = Json::parse(body);
    if (answer.is_object() && answer.contains("data") && answer["data"].is_object()) {
      Json data = std::move(answer["data"]);
      answer = std::move(data);
    }
  };
  std::vector<ExportTable> tables;
  auto makeTables = [&] { tables = buildExportTables(answer, Language::english); };
  const auto date = exportDateFormatter();
  auto csv = [&] { (void)QCoro::waitFor(DataExportService::buildCsv(tables, {}, date)); };
  auto excel = [&] { (void)QCoro::waitFor(DataExportService::buildExcel(tables, {}, date)); };
  auto pdf = [&] { (void)buildExportPdf(answer, Language::english, ExportReportOptions{"XAF", {}}); };
  auto bare = [&] { (void)bareCells(answer); };

  const char* names[] = {"backend answer", "decode", "tables", "CSV writer", "XLSX writer", "PDF report", "bare cells"};
  std::vector<double> times[7];
  for (int run = 0; run < kRuns; ++run) {
    times[0].push_back(timedMs(fetch));
    times[1].push_back(timedMs(decode));
    times[2].push_back(timedMs(makeTables));
    times[6].push_back(timedMs(bare));
    times[3].push_back(timedMs(csv));
    times[4].push_back(timedMs(excel));
    if (run == 0) times[5].push_back(timedMs(pdf));  // one run: it is the longest
  }
  if (body.empty()) {
    std::fprintf(stderr, "the backend gave no export\n");
    return 1;
  }
  std::size_t rows = 0;
  for (const auto& t : tables) rows += t.rows.size();
  std::printf("answer: %.1f MB, %zu rows in the ten tables; medians of %d runs\n",
              static_cast<double>(body.size()) / 1e6, rows, kRuns);
  const double baseline = median(times[6]);
  for (int i = 0; i < 7; ++i) {
    const double ms = median(times[i]);
    std::printf("%-15s %9.1f ms  ratio to the bare cells %.2f\n", names[i], ms, baseline > 0 ? ms / baseline : 0.0);
  }
  const double ahead = median(times[0]) + median(times[1]) + median(times[2]);
  for (int i : {3, 4, 5}) {
    std::printf("whole %s export: %.1f s\n", names[i], (ahead + median(times[i])) / 1000);
  }
  const long peakOurs = peakGrowthKb([&] {
    fetch();
    decode();
    makeTables();
    excel();
  });
  const long peakBare = peakGrowthKb(bare);
  std::printf("peak memory growth: whole XLSX export %ld KiB, bare cells %ld KiB\n", peakOurs, peakBare);
  return 0;
}
