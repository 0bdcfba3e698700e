#pragma once
// A small export answer and what the writer tests share: running a build to
// its end with its progress, reading files back, and `unzip -p`.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <filesystem>
#include <vector>

#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "features/settings/data/export/data_export_service.h"
#include "support/test_support.h"

namespace qiro::settings::testing {

inline QByteArray fileBytes(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One member of the zip archive at `path`, as `unzip -p` reads it.
inline QString unzipMember(const std::filesystem::path& path, const QString& member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QString::fromStdString(path.string()), member});
  unzip.waitForFinished(30000);
  return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Two products (one priced as the text 1500), one sale, a customer whose
// name holds a comma and a quote, a profile, and an empty expenses list.
inline Json smallExportAnswer() {
  return Json{
      {"exportedAt", "2024-03-05T10:00:00"},
      {"profile", Json{{"fullName", "Awa Ngono"}, {"phone", "+237670000001"}, {"email", nullptr},
                       {"createdAt", "2024-01-02T08:00:00"}, {"pinHash", "secret"}}},
      {"stores", Json::array({Json{{"id", "s1"}, {"name", "Boutique Akwa"}, {"category", "phones"},
                                   {"city", "Douala"}, {"currency", "XAF"}, {"createdAt", "2024-01-02T08:00:00"}}})},
      {"products", Json::array({Json{{"storeId", "s1"}, {"name", "Rice 5kg"}, {"category", "food"},
                                     {"costPrice", 3000}, {"sellingPrice", 3500.5}, {"quantity", 20},
                                     {"unit", "bag"}},
                                Json{{"storeId", "s1"}, {"name", "Oil"}, {"category", nullptr},
                                     {"costPrice", "1500"}, {"sellingPrice", "cheap"}, {"quantity", true},
                                     {"unit", Json{{"a", 1}}}}})},
      {"customers", Json::array({Json{{"storeId", "s1"}, {"name", "Fotso, \"Marie\""}, {"phone", 237699000000},
                                      {"totalDebt", 6000}, {"createdAt", "soon"}}})},
      {"sales", Json::array({Json{{"storeId", "s1"}, {"recordedAt", "2024-03-05T09:30:00"}, {"subtotal", 7000},
                                  {"discountAmount", 0}, {"grandTotal", 7000}, {"paymentMethod", "cash"}}})},
      {"expenses", Json::array()},
  };
}

struct BuildRun {
  Result<std::filesystem::path> file = fail(ErrorKind::Permanent, "not run");
  std::vector<ExportProgress> progress;
  std::vector<double> fractions() const {
    std::vector<double> out;
    for (const auto& p : progress) out.push_back(p.fraction);
    return out;
  }
};

inline BuildRun runBuild(const DataExportService& service, ExportFormat format, const std::vector<ExportTable>& tables,
                         ExportPdfProducer pdf = {}) {
  BuildRun run;
  run.file = test::run(service.build(std::move(pdf), exportDateFormatter(), format,
                                     [&run](const ExportProgress& p) { run.progress.push_back(p); }, tables));
  return run;
}

}  // namespace qiro::settings::testing
