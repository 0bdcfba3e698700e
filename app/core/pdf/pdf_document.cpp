#include "core/pdf/pdf_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>

namespace qiro::pdf {

namespace pdf_document_detail {

QPageSize pointPageSize(QSizeF size) {
  return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

// A writer at 72 dots per inch, without margins of its own, into `buffer`.
void prepareWriter(QPdfWriter& writer, QSizeF pageSize, const DocumentInfo& info) {
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(pointPageSize(pageSize), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer.setTitle(info.title);
  writer.setCreator(info.creator);
}

void beginOrThrow(QPainter& painter, QPdfWriter& writer) {
  if (!painter.begin(&writer)) throw std::runtime_error("the PDF writer could not be painted on");
}

void endOrThrow(QPainter& painter) {
  if (!painter.end()) throw std::runtime_error("the PDF document could not be finished");
}

}  // namespace pdf_document_detail

QByteArray writePaged(const Flow& flow, QSizeF pageSize, QMarginsF margins, const DocumentFonts& fonts,
                      const PageBackground& background, const DocumentInfo& info) {
  using namespace pdf_document_detail;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  prepareWriter(writer, pageSize, info);
  const Context ctx{&fonts, &writer};
  const double width = pageSize.width() - margins.left() - margins.right();
  const double top = margins.top();
  const double limit = pageSize.height() - margins.bottom();

  QPainter painter;
  beginOrThrow(painter, writer);
  auto startPage = [&] {
    if (!background) return;
    painter.save();
    background(painter, pageSize);
    painter.restore();
  };
  auto nextPage = [&] {
    if (!writer.newPage()) throw std::runtime_error("the PDF writer could not start a page");
    startPage();
  };
  startPage();
  double y = top;
  bool pageHasContent = false;
  for (const auto& node : flow.nodes()) {
    const double h = node->heightFor(width, ctx);
    if (pageHasContent && y + h > limit) {
      nextPage();
      y = top;
      pageHasContent = false;
    }
    painter.save();
    if (y + h > limit) painter.setClipRect(QRectF(0, 0, pageSize.width(), limit));
    node->paint(painter, QRectF(margins.left(), y, width, h), ctx);
    painter.restore();
    y += h;
    pageHasContent = pageHasContent || h > 0;
  }
  double bottomHeight = 0;
  for (const auto& node : flow.bottom()) bottomHeight += node->heightFor(width, ctx);
  if (!flow.bottom().empty()) {
    if (y + bottomHeight > limit) nextPage();
    double by = limit - bottomHeight;
    for (const auto& node : flow.bottom()) {
      const double h = node->heightFor(width, ctx);
      node->paint(painter, QRectF(margins.left(), by, width, h), ctx);
      by += h;
    }
  }
  endOrThrow(painter);
  buffer.close();
  return bytes;
}

QByteArray writeMeasured(const Flow& flow, double pageWidth, QMarginsF margins, const DocumentFonts& fonts,
                         const DocumentInfo& info) {
  using namespace pdf_document_detail;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  prepareWriter(writer, QSizeF(pageWidth, pageWidth), info);
  const Context ctx{&fonts, &writer};
  const double width = pageWidth - margins.left() - margins.right();

  double contentHeight = 0;
  for (const auto& node : flow.nodes()) contentHeight += node->heightFor(width, ctx);
  for (const auto& node : flow.bottom()) contentHeight += node->heightFor(width, ctx);
  const double pageHeight = std::ceil(margins.top() + contentHeight + margins.bottom());
  prepareWriter(writer, QSizeF(pageWidth, pageHeight), info);

  QPainter painter;
  beginOrThrow(painter, writer);
  double y = margins.top();
  auto place = [&](const Nodes& list) {
    for (const auto& node : list) {
      const double h = node->heightFor(width, ctx);
      node->paint(painter, QRectF(margins.left(), y, width, h), ctx);
      y += h;
    }
  };
  place(flow.nodes());
  place(flow.bottom());
  endOrThrow(painter);
  buffer.close();
  return bytes;
}

}  // namespace qiro::pdf
