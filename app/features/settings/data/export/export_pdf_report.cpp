/*
 * Turns the JSON answer of an account export into the bytes of a paged PDF. The tables come ready
 * from buildExportTables; each cell is formatted to text first, because the column widths are
 * worked out from those texts before a grid row is made. The rows are layout nodes that report
 * their height, paint themselves and can be cut, and they go into one flow that writePaged lays
 * out and draws. Building and drawing block, so the task at the end runs them on a worker and
 * hands the result back.
 */
#include "features/settings/data/export/export_pdf_report.h"

#include "core/utils/on_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "core/utils/currency.h"
#include "core/utils/task.h"

namespace qiro::settings {

namespace export_pdf_report_detail {

using namespace qiro::pdf;

constexpr double kMarginX = 28;
constexpr double kMarginY = 32;
constexpr double kLogo = 34;
constexpr double kLogoRadius = 8;
constexpr double kLogoGap = 10;
constexpr double kTitleSize = 22;
constexpr double kSectionSize = 14;
constexpr double kSmallSize = 10;
constexpr double kCellSize = 9;
// Padding on each side of a cell: the text gets 8 points less than its column, and a row is 6
// points taller than its tallest cell.
constexpr double kPadX = 4;
constexpr double kPadY = 3;
constexpr double kLine = 1;
// How many characters of a column's texts count when the columns share the
// width: long texts wrap inside their cell instead of widening it without end.
constexpr int kWidestCounted = 40;
// The least weight of a column, so that one whose texts are all empty still gets some width and
// the weights never add up to zero.
constexpr int kNarrowestCounted = 4;
// Rows looked at per table when sharing the width; a longer text further down does not widen its
// column, it wraps.
constexpr std::size_t kRowsMeasured = 500;
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);

QString inLang(Language language, const char* english, const char* french) {
  return QString::fromUtf8(language == Language::french ? french : english);
}

// A node drawn by another node that owns it (a cell left whole when its row
// is cut).
class BorrowedNode final : public Node {
 public:
  // Keeps a reference, so the row that owns the cell must outlive the parts cut from it.
  explicit BorrowedNode(const Node& node) : node_(node) {}
  double heightFor(double width, const Context& ctx) const override { return node_.heightFor(width, ctx); }
  double naturalWidth(const Context& ctx) const override { return node_.naturalWidth(ctx); }
  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    node_.paint(painter, rect, ctx);
  }
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    return node_.split(width, available, page, ctx);
  }

 private:
  const Node& node_;
};

// One row of the report's grid: a cell per column, sharing the width by the
// table's column shares, padded, centred vertically, with 1-point lines
// around and between the cells (a row draws its own top and bottom line, so
// two rows meet on one line). A row taller than a page is cut between the
// lines of its cells, each part drawn as a row of its own.
class GridRow final : public Node {
 public:
  // The shares are one object held by the header, the body rows and the parts cut from them, which
  // keeps the vertical lines aligned down the table.
  GridRow(Nodes cells, std::shared_ptr<const std::vector<double>> shares, bool header)
      : cells_(std::move(cells)), shares_(std::move(shares)), header_(header) {}

  // Measures with the same text width as paint and split; if the three differed, text would spill
  // out of its row or be cut in the wrong place.
  double heightFor(double width, const Context& ctx) const override {
    return contentHeight(width, ctx) + 2 * kPadY;
  }

  double naturalWidth(const Context& ctx) const override {
    double total = 0;
    for (const auto& cell : cells_) total += (cell ? cell->naturalWidth(ctx) : 0) + 2 * kPadX;
    return total;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    if (header_) painter.fillRect(rect, kHeaderFill);
    // Height left between the paddings, in which each cell is centred: in a row 30 points high it
    // is 24, so a text 12 high starts 6 below the padding. A cell taller than that starts at the
    // padding, not above it.
    const double inner = rect.height() - 2 * kPadY;
    double x = rect.left();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const double w = cellWidth(i, rect.width());
      if (cells_[i]) {
        const double textWidth = std::max(1.0, w - 2 * kPadX);
        const double h = cells_[i]->heightFor(textWidth, ctx);
        cells_[i]->paint(painter, QRectF(x + kPadX, rect.top() + kPadY + std::max(0.0, (inner - h) / 2), textWidth, h),
                         ctx);
      }
      x += w;
    }
    // The lines come last, over the header's fill, and the painter gets its former pen back for
    // whatever is drawn next.
    painter.save();
    painter.setPen(QPen(Qt::black, kLine));
    painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
    painter.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()));
    x = rect.left();
    // Runs one step past the last cell, as n cells need n + 1 vertical lines.
    for (std::size_t i = 0; i <= cells_.size(); ++i) {
      painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
      if (i < cells_.size()) x += cellWidth(i, rect.width());
    }
    painter.restore();
  }

  // Cuts the row at `available` points by cutting each cell by itself. Both parts have an entry
  // for every column, null where a cell has nothing there, so that the columns stay in place.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    const double innerAvailable = available - 2 * kPadY;
    const double innerPage = page - 2 * kPadY;
    // Less room than the padding takes holds no text at all.
    if (innerAvailable <= 0) return std::nullopt;
    Nodes heads;
    Nodes tails;
    bool anyHead = false;
    bool anyTail = false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Node* cell = cells_[i].get();
      const double textWidth = std::max(1.0, cellWidth(i, width) - 2 * kPadX);
      if (!cell) {
        heads.push_back(nullptr);
        tails.push_back(nullptr);
      } else if (cell->heightFor(textWidth, ctx) <= innerAvailable) {
        // The cell fits whole in the first part and leaves its place in the second one empty.
        heads.push_back(std::make_unique<BorrowedNode>(*cell));
        tails.push_back(nullptr);
        anyHead = true;
      } else if (auto parts = cell->split(textWidth, innerAvailable, innerPage, ctx)) {
        anyHead = anyHead || parts->head != nullptr;
        anyTail = anyTail || parts->tail != nullptr;
        heads.push_back(std::move(parts->head));
        tails.push_back(std::move(parts->tail));
      } else {
        // The cell can be neither fitted nor cut here, so it moves whole to the second part.
        heads.push_back(nullptr);
        tails.push_back(std::make_unique<BorrowedNode>(*cell));
        anyTail = true;
      }
    }
    // Without a head nothing would go on this page, and without a tail nothing would be left for
    // the next, so a cut is reported only when both parts hold something.
    if (!anyHead || !anyTail) return std::nullopt;
    return Parts{std::make_unique<GridRow>(std::move(heads), shares_, header_),
                 std::make_unique<GridRow>(std::move(tails), shares_, header_)};
  }

 private:
  // A share of 0.2 in a row 500 points wide gives 100 points, of which 92 are for the text. A cell
  // beyond the known columns gets no width.
  double cellWidth(std::size_t i, double width) const {
    return i < shares_->size() ? (*shares_)[i] * width : 0;
  }
  double contentHeight(double width, const Context& ctx) const {
    double tallest = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (!cells_[i]) continue;
      // The floor of one point keeps a very narrow column from asking for a text layout of zero or
      // negative width.
      tallest = std::max(tallest, cells_[i]->heightFor(std::max(1.0, cellWidth(i, width) - 2 * kPadX), ctx));
    }
    return tallest;
  }

  Nodes cells_;
  std::shared_ptr<const std::vector<double>> shares_;
  bool header_;
};

// The columns' shares of the width, by the length of their texts.
std::shared_ptr<const std::vector<double>> columnShares(const std::vector<QStringList>& rows, std::size_t columns) {
  // A column weighs as much as its longest measured text, held between 4 and 40 characters.
  // Longest texts of 10, 60 and 2 give the weights 10, 40 and 4, so the shares are 10/54, 40/54
  // and 4/54.
  std::vector<double> weights(columns, kNarrowestCounted);
  for (const QStringList& row : rows) {
    for (std::size_t c = 0; c < columns && c < static_cast<std::size_t>(row.size()); ++c) {
      int longest = 0;
      for (const QString& word : row[static_cast<qsizetype>(c)].split(QLatin1Char(' '))) {
        longest = std::max(longest, static_cast<int>(word.size()));
      }
      const int length = std::max(longest, std::min(static_cast<int>(row[static_cast<qsizetype>(c)].size()),
                                                    kWidestCounted));
      weights[c] = std::max(weights[c], static_cast<double>(std::min(length, kWidestCounted)));
    }
  }
  double total = 0;
  for (double w : weights) total += w;
  auto shares = std::make_shared<std::vector<double>>();
  // Dividing by the total makes the shares add up to 1, so the cells fill the row's width.
  for (double w : weights) shares->push_back(w / total);
  return shares;
}

// The currency of each store of the answer, by its id.
std::map<std::string, std::string> storeCurrencies(const Json& answer) {
  std::map<std::string, std::string> out;
  if (!answer.is_object()) return out;
  const auto it = answer.find("stores");
  if (it == answer.end()) return out;
  auto take = [&out](const Json& store) {
    if (!store.is_object()) return;
    const auto id = store.find("id");
    const auto currency = store.find("currency");
    // A store without both members as text is left out; its rows are then written in the current
    // store's currency.
    if (id == store.end() || currency == store.end() || !id->is_string() || !currency->is_string()) return;
    // emplace keeps the first currency when an id comes twice.
    out.emplace(id->get<std::string>(), currency->get<std::string>());
  };
  // The stores may come as a single object or as a list, the two forms the tables accept as well.
  if (it->is_object()) take(*it);
  if (it->is_array()) {
    for (const Json& store : *it) take(store);
  }
  return out;
}

// Tells a listed code, in any letter case, from one that is not, so that a store with an unlisted
// code falls back to the current store's currency and not to the default one.
bool isKnownCurrency(const std::string& code) {
  std::string upper = code;
  // The cast matters: std::toupper is undefined for a negative char, which a byte outside ASCII
  // can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const QiroCurrency& currency : supportedCurrencies) {
    if (currency.code == upper) return true;
  }
  return false;
}

// The icon scaled to cover a square of `side` points, its corners rounded,
// drawn at four pixels a point.
std::optional<QImage> roundedLogo(const QString& path) {
  // QImage and not QPixmap, because this runs on a pool thread, where QPixmap is not generally
  // usable.
  QImage source;
  if (path.isEmpty() || !source.load(path) || source.isNull()) return std::nullopt;
  constexpr int kScale = 4;
  const int side = static_cast<int>(kLogo * kScale);
  QImage logo(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without this the corners outside the clip would show
  // them.
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, side, side), kLogoRadius * kScale, kLogoRadius * kScale);
  painter.setClipPath(clip);
  // The shorter side is scaled to the square and the longer one hangs over evenly: a 200 x 100
  // icon becomes 272 x 136 and is drawn at x = -68, so its middle shows in the 136-pixel square.
  const QImage cover = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  painter.drawImage(QPointF((side - cover.width()) / 2.0, (side - cover.height()) / 2.0), cover);
  // The painter has to let go of the image before it is handed out.
  painter.end();
  return logo;
}

TextStyle styleOf(Face face, double size, QColor color = Qt::black, HAlign align = HAlign::left) {
  TextStyle style;
  style.face = face;
  style.size = size;
  style.color = color;
  style.align = align;
  return style;
}

}  // namespace export_pdf_report_detail

QString bundledLauncherIcon() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets/launcher/icon.png"));
}

// Does the whole job in the calling thread. A missing logo or an unreadable date only changes the
// page, while a font or drawing exception and an empty document come back as an error.
Result<ExportBytes> buildExportPdf(const Json& answer, Language language, const ExportReportOptions& options) {
  namespace d = export_pdf_report_detail;
  using namespace qiro::pdf;
  const ExportDateFormatter date = exportDateFormatter();
  const ExportMoneyFormatter currentMoney = exportMoneyFormatter(options.currencyCode);
  std::map<std::string, ExportMoneyFormatter> moneyByStore;
  for (const auto& [id, code] : d::storeCurrencies(answer)) {
    // One formatter for each store, made once and not again for each row.
    if (d::isKnownCurrency(code)) moneyByStore.emplace(id, exportMoneyFormatter(code));
  }
  const QString title = d::inLang(language, "Qiro, Data Export", "Qiro, Export de données");

  QString generated;
  if (answer.is_object() && answer.contains("exportedAt") && !answer["exportedAt"].is_null()) {
    const Json& exportedAt = answer["exportedAt"];
    const auto parsed = parseExportDateTime(exportedAt);
    // A time that cannot be read is printed as it stands; when there is none, the line ends after
    // its label.
    generated = parsed ? date(*parsed) : exportPlainText(exportedAt);
  }

  Flow flow;
  std::vector<Cell> titleCells;
  if (auto logo = d::roundedLogo(options.iconPath)) {
    titleCells.push_back(Cell::fixed(image(*logo, d::kLogo, d::kLogo), d::kLogo));
    titleCells.push_back(Cell::fixed(gap(d::kLogoGap), d::kLogoGap));
  }
  titleCells.push_back(Cell::flex(pdf::text(title, d::styleOf(Face::bold, d::kTitleSize))));
  flow.add(row(std::move(titleCells), VAlign::center));
  flow.add(gap(4));
  flow.add(pdf::text(d::inLang(language, "Generated ", "Généré le ") + generated,
                d::styleOf(Face::regular, d::kSmallSize, d::kGrey)));

  for (const ExportTable& table : buildExportTables(answer, language)) {
    flow.add(gap(16));
    flow.add(pdf::text(table.title + QStringLiteral(" (") + QString::number(table.rows.size()) + QLatin1Char(')'),
                  d::styleOf(Face::bold, d::kSectionSize)));
    flow.add(gap(6));
    // An empty table gets its title with a count of 0 and this one word, but no grid.
    if (table.rows.empty()) {
      flow.add(pdf::text(d::inLang(language, "None", "Aucun"), d::styleOf(Face::regular, d::kSmallSize, d::kGrey)));
      continue;
    }
    std::vector<QStringList> texts;
    texts.reserve(table.rows.size() + 1);
    QStringList headers;
    for (const ResolvedColumn& column : table.columns) headers << column.header;
    // The headers take index 0 so that they are measured with the rows; the rows therefore start
    // at index 1 below.
    texts.push_back(headers);
    for (const Json& r : table.rows) {
      // Points at this formatter or into the map, which no longer changes, so no formatter is
      // copied for a row.
      const ExportMoneyFormatter* money = &currentMoney;
      // `storeId` is not a column of any table; it is read from the raw row just to choose the
      // currency.
      if (const Json* store = exportCellValue(r, "storeId"); store && store->is_string()) {
        const auto found = moneyByStore.find(store->get<std::string>());
        if (found != moneyByStore.end()) money = &found->second;
      }
      QStringList cells;
      for (const ResolvedColumn& column : table.columns) {
        cells << formatExportCell(exportCellValue(r, column.key), column.type, date, *money);
      }
      texts.push_back(std::move(cells));
    }
    // The headers and at most 500 rows; the std::min covers a shorter table.
    const std::vector<QStringList> measured(texts.begin(),
                                            texts.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(texts.size(), d::kRowsMeasured + 1)));
    const auto shares = d::columnShares(measured, table.columns.size());
    Nodes headerCells;
    for (const QString& header : headers) {
      headerCells.push_back(pdf::text(header, d::styleOf(Face::bold, d::kCellSize, Qt::black, HAlign::center)));
    }
    Nodes rows;
    rows.reserve(texts.size() - 1);
    for (std::size_t i = 1; i < texts.size(); ++i) {
      Nodes cells;
      for (const QString& cell : texts[i]) cells.push_back(pdf::text(cell, d::styleOf(Face::regular, d::kCellSize)));
      rows.push_back(std::make_unique<d::GridRow>(std::move(cells), shares, false));
    }
    flow.add(pdf::table(std::make_unique<d::GridRow>(std::move(headerCells), shares, true), std::move(rows)));
  }

  flow.setRunningHeader(column(nodes(pdf::text(title, d::styleOf(Face::regular, 9, d::kGrey, HAlign::right)), gap(8))));
  const QString of = d::inLang(language, " of ", " sur ");
  // `of` is captured by copy because the flow keeps the callback and calls it while the pages are
  // written.
  flow.setPageFooter([of](int page, int pages) {
    return column(nodes(gap(8), pdf::text(QStringLiteral("Page ") + QString::number(page) + of + QString::number(pages),
                                     d::styleOf(Face::regular, 9, d::kGrey, HAlign::center))));
  });

  // Loading the fonts and writing the pages may throw; callers expect a Result, so the exception
  // is turned into one here.
  try {
    const DocumentFonts fonts = DocumentFonts::bundled();
    QByteArray bytes = writePaged(flow, QSizeF(kA4Width, kA4Height), QMarginsF(d::kMarginX, d::kMarginY, d::kMarginX,
                                                                                 d::kMarginY),
                                  fonts, {}, DocumentInfo{title});
    if (bytes.isEmpty()) return fail(ErrorKind::Permanent, "the PDF report came out empty");
    return ExportBytes{std::move(bytes)};
  } catch (const std::exception& e) {
    return fail(ErrorKind::Permanent, std::string("the PDF report could not be written: ") + e.what());
  }
}

namespace export_pdf_report_detail {
// Laid out and drawn on the thread pool: a large account's report takes
// seconds, which the window must not wait through.
Task<Result<ExportBytes>> reportTask(Json answer, Language language, std::string currencyCode) {
  // Shared because std::function needs a callable that can be copied, and a copy must not
  // duplicate the whole answer. The pointer also lets the lambda empty the answer although its
  // captures are const.
  auto held = std::make_shared<Json>(std::move(answer));
  // The icon's path is found here, before the work goes to the pool; the image itself is loaded
  // there.
  std::function<Result<ExportBytes>()> draw = [held, language, options = ExportReportOptions{
                                                                   std::move(currencyCode), bundledLauncherIcon()}] {
    Result<ExportBytes> bytes = buildExportPdf(*held, language, options);
    *held = Json();  // let go of it here, not on the window's thread
    return bytes;
  };
  co_return co_await onWorker(std::move(draw));
}
}  // namespace export_pdf_report_detail

ExportPdfBuilder reportBuilderFor(std::string currencyCode) {
  ExportPdfBuilder builder;
  // The task takes its arguments by value, as it may outlive this call. The currency code is
  // copied for each call, so one builder can make several reports.
  builder.build = [currencyCode = std::move(currencyCode)](Json answer, Language language) {
    return export_pdf_report_detail::reportTask(std::move(answer), language, currencyCode);
  };
  return builder;
}

}  // namespace qiro::settings
