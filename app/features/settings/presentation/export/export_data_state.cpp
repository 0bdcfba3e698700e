#include "features/settings/presentation/export/export_data_state.h"

#include <QFile>
#include <QSaveFile>
#include <QVariantMap>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/design/palette.h"
#include "core/network/http_client.h"
#include "core/utils/log.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/presentation/export/export_texts.h"

namespace qiro::settings {

namespace export_data_state_detail {

constexpr double kFetching = 0.02;
constexpr double kAnswered = 0.1;
// Without the answer's length, the bytes received fill half of the fetching
// stage's share at this many, and more of it with every byte after.
constexpr double kHalfShareBytes = 8.0 * 1024 * 1024;
// A smaller move of the bar is not shown: a large answer arrives in
// thousands of pieces.
constexpr double kShownStep = 0.002;
constexpr const char* kLogTag = "export";

struct FormatTile {
  ExportFormat format;
  const char* key;
  std::string_view name;
  std::string_view description;
  char32_t icon;  // Material icon font
};

constexpr char32_t kPictureAsPdf = 0xE415;
constexpr char32_t kTableChart = 0xE265;
constexpr char32_t kDescription = 0xE873;
constexpr char32_t kRadioUnchecked = 0xE836;

constexpr FormatTile kTiles[] = {
    {ExportFormat::pdf, "pdf", "exportDataPdfName", "exportDataPdfDescription", kPictureAsPdf},
    {ExportFormat::excel, "excel", "exportDataExcelName", "exportDataExcelDescription", kTableChart},
    {ExportFormat::csv, "csv", "exportDataCsvName", "exportDataCsvDescription", kDescription},
};

const FormatTile& tileOf(ExportFormat format) {
  for (const FormatTile& tile : kTiles) {
    if (tile.format == format) return tile;
  }
  return kTiles[1];
}

// Where the bar stands while the answer arrives: within the fetching
// stage's share, [kFetching, kAnswered), the part of the answer received
// when its length is known; otherwise a part that grows with every byte and
// never reaches the end of the share. The whole answer is no position of
// its own: kAnswered follows it.
std::optional<double> fetchedFraction(std::int64_t received, std::int64_t total) {
  if (received <= 0 || (total > 0 && received >= total)) return std::nullopt;
  const double got = static_cast<double>(received);
  const double part = total > 0 ? got / static_cast<double>(total) : got / (got + kHalfShareBytes);
  return kFetching + (kAnswered - kFetching) * part;
}

// The export answer: the body, or its `data` member when the body is the
// usual {"data": ...} envelope.
const Json& answerOf(const Json& body) {
  if (body.is_object()) {
    const auto it = body.find("data");
    if (it != body.end() && it->is_object()) return *it;
  }
  return body;
}

// The same, taken out of the body.
Json takeAnswer(Json body) {
  if (body.is_object()) {
    const auto it = body.find("data");
    if (it != body.end() && it->is_object()) return std::move(*it);
  }
  return body;
}

}  // namespace export_data_state_detail

ExportDataState::ExportDataState(QObject* parent) : ExportDataState(SettingsServices::inForce(), {}, parent) {}

ExportDataState::ExportDataState(SettingsServices services, DataExportOptions exportOptions, QObject* parent)
    : QObject(parent), services_(std::move(services)), exportOptions_(std::move(exportOptions)) {
  // The format names and the stage line are written here: they follow the language.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &ExportDataState::changed);
}

ExportDataState::~ExportDataState() = default;

Language ExportDataState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

QString ExportDataState::text(std::string_view key) const {
  return l10n::featureText(kExportDataTexts, key, language());
}

QVariant ExportDataState::pdfBuilder() const { return QVariant::fromValue(builder_); }

void ExportDataState::setPdfBuilder(const QVariant& builder) {
  builder_ = builder.canConvert<ExportPdfBuilder>() ? builder.value<ExportPdfBuilder>() : ExportPdfBuilder{};
  emit changed();
}

QString ExportDataState::format() const { return QString::fromLatin1(export_data_state_detail::tileOf(format_).key); }

QVariantList ExportDataState::formats() const {
  QVariantList out;
  for (const auto& tile : export_data_state_detail::kTiles) {
    out << QVariantMap{{"key", QString::fromLatin1(tile.key)},
                       {"name", text(tile.name)},
                       {"description", text(tile.description)},
                       {"icon", design::glyphText(tile.icon)},
                       {"selected", tile.format == format_}};
  }
  return out;
}

QString ExportDataState::unselectedGlyph() { return design::glyphText(export_data_state_detail::kRadioUnchecked); }

QString ExportDataState::status() const {
  if (!error_.isEmpty()) return QStringLiteral("error");
  if (file_) return QStringLiteral("file");
  if (progress_) return QStringLiteral("progress");
  return {};
}

QString ExportDataState::percentText() const {
  return QString::number(static_cast<int>(std::lround(progress() * 100))) + QLatin1Char('%');
}

QString ExportDataState::stageLabel() const {
  if (!progress_) return {};
  switch (progress_->stage) {
    case ExportStage::fetching:
      return text("exportDataStageFetching");
    case ExportStage::building:
      return text("exportDataStageBuilding");
    case ExportStage::writing:
      return text("exportDataStageWriting");
    case ExportStage::done:
      return text("exportDataStageDone");
  }
  return {};
}

QString ExportDataState::readableSize(std::int64_t bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (bytes < 1024 * 1024) return QString::number(bytes / 1024.0, 'f', 0) + QStringLiteral(" KB");
  return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString ExportDataState::fileText() const {
  if (!file_) return {};
  std::error_code ec;
  const auto size = std::filesystem::file_size(*file_, ec);
  return readableSize(ec ? 0 : static_cast<std::int64_t>(size)) + QStringLiteral(" · ") +
         text(export_data_state_detail::tileOf(fileFormat_).name);
}

void ExportDataState::selectFormat(const QString& key) {
  if (running_) return;
  for (const auto& tile : export_data_state_detail::kTiles) {
    if (key == QLatin1String(tile.key)) {
      design::haptics().perform(design::HapticKind::selection);
      format_ = tile.format;
      file_.reset();
      emit changed();
      return;
    }
  }
}

void ExportDataState::exportAnother() {
  file_.reset();
  emit changed();
}

void ExportDataState::run() {
  if (running_) return;
  detach(runExport());
}

void ExportDataState::fail() {
  error_ = text("exportDataError");
  running_ = false;
  progress_.reset();
  emit changed();
}

Task<> ExportDataState::runExport() {
  namespace d = export_data_state_detail;
  if (running_) co_return;
  const auto alive = life_.watch();
  const Language lang = language();
  const ExportFormat format = format_;
  design::haptics().perform(design::HapticKind::medium);
  running_ = true;
  error_.clear();
  file_.reset();
  progress_ = ExportProgress{d::kFetching, ExportStage::fetching};
  emit changed();

  // The owner's alone; the backend refuses anybody else too.
  if (!services_.http || !services_.auth || services_.auth->role() != QLatin1String("owner")) {
    fail();
    co_return;
  }
  // The bar moves within the fetching stage as the answer arrives, only
  // forward (a repetition after a token refresh starts again from 0).
  HttpRequest request;
  request.path = "/account/export";
  request.onReceiveProgress = [this, alive](std::int64_t received, std::int64_t total) {
    if (!alive || !progress_ || progress_->stage != ExportStage::fetching) return;
    const std::optional<double> fraction = d::fetchedFraction(received, total);
    if (!fraction || *fraction < progress_->fraction + d::kShownStep) return;
    progress_ = ExportProgress{*fraction, ExportStage::fetching};
    emit changed();
  };
  HttpResult answered = co_await services_.http->send(std::move(request));
  if (!alive) co_return;
  if (!answered || !d::answerOf(answered->data).is_object()) {
    if (!answered) logLine(d::kLogTag, std::string("the export could not be fetched: ") + answered.error().what());
    fail();
    co_return;
  }
  // A large account's answer is moved, never copied, on this thread; its
  // tables are made on the thread pool.
  auto answer = std::make_shared<const Json>(d::takeAnswer(std::move(answered->data)));
  progress_ = ExportProgress{d::kAnswered, ExportStage::building};
  emit changed();
  std::function<std::vector<ExportTable>()> makeTables = [answer, lang] { return buildExportTables(*answer, lang); };
  std::vector<ExportTable> tables = co_await onWorker(std::move(makeTables));
  if (!alive) co_return;

  ExportPdfBuilder builder = builder_;
  ExportPdfProducer producer = [builder, answer, lang]() -> Task<Result<ExportBytes>> {
    if (!builder.build) co_return qiro::fail(ErrorKind::InvalidInput, "no PDF report builder");
    co_return co_await builder.build(*answer, lang);
  };
  auto onProgress = [this, alive](const ExportProgress& report) {
    if (!alive) return;
    progress_ = report;
    emit changed();
  };
  const DataExportService service(exportOptions_);
  const auto written = co_await service.build(std::move(producer), exportDateFormatter(), format,
                                              std::move(onProgress), std::move(tables));
  releaseOnWorker(std::move(answer));
  if (!alive) co_return;
  if (!written) {
    logLine(d::kLogTag, "the export could not be made: " + written.error().message);
    fail();
    co_return;
  }
  design::haptics().perform(design::HapticKind::heavy);
  file_ = *written;
  fileFormat_ = format;
  running_ = false;
  emit changed();
}

void ExportDataState::share() {
  if (!file_) return;
  emit saveRequested(text("exportDataSaveTitle"), QString::fromStdString(file_->filename().string()),
                     QUrl::fromLocalFile(QString::fromStdString(file_->string())));
}

bool ExportDataState::saveTo(const QUrl& target) {
  namespace d = export_data_state_detail;
  if (!file_ || target.isEmpty()) return false;
  const QString destination = target.isLocalFile() ? target.toLocalFile() : target.toString();
  QFile source(QString::fromStdString(file_->string()));
  // Copied under a temporary name beside the chosen file, which is replaced
  // only once the copy is complete.
  QSaveFile out(destination);
  QByteArray bytes;
  const bool read = source.open(QIODevice::ReadOnly) && !(bytes = source.readAll()).isEmpty();
  if (!read || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    logLine(d::kLogTag, "the export could not be saved: " +
                            (read ? out.errorString() : source.errorString()).toStdString());
    if (out.isOpen()) out.cancelWriting();
    emit message(l10n::SnackText::key("exportDataSaveFailed"), QColor::fromRgba(design::palette::error));
    return false;
  }
  emit message(l10n::SnackText::key("exportDataSaved"), QColor());
  return true;
}

}  // namespace qiro::settings
