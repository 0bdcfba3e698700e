/*
 * Lays a flow out on pages and paints it through a PDF writer into a byte array. Both entry points
 * measure nodes first and paint afterwards, at the same width and with the same context, so a node
 * is painted at its planned height. writePaged takes a plan from paginate, repeats it while the
 * footer needs more room, then paints page by page. writeMeasured adds up the heights for one page
 * and hands over to writePaged when that page would be too tall. The writer is prepared before any
 * measuring, since fonts are measured on it.
 */
#include "core/pdf/pdf_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <vector>
#include <stdexcept>

namespace qiro::pdf {

namespace pdf_document_detail {

QPageSize pointPageSize(QSizeF size) {
  // ExactMatch keeps the size as given; a fuzzy match could swap it for a standard size a few
  // points away.
  return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

// A writer at 72 dots per inch, without margins of its own, into `buffer`.
void prepareWriter(QPdfWriter& writer, QSizeF pageSize, const DocumentInfo& info) {
  // At this resolution one painter unit is one point, so node sizes need no conversion.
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

// A node (or a part of one) at its place on a page.
struct Placement {
  const Node* node = nullptr;
  double y = 0;
  double height = 0;
  bool clipped = false;  // no cut fitted: drawn cut at the bottom margin
};

// Where every node goes, page by page; `parts` owns the parts of cut nodes.
struct Plan {
  std::vector<std::vector<Placement>> pages;
  // Placements hold bare pointers into these, so the parts must live until painting ends.
  std::vector<NodePtr> parts;
};

struct Pagination {
  const Flow& flow;
  double width = 0;
  double top = 0;           // the content's top on the first page
  double headerHeight = 0;  // the running header's, from the second page
  double bottom = 0;        // the bottom margin's edge
  const Context& ctx;
};

Plan paginate(const Pagination& p, double footerHeight) {
  Plan plan;
  plan.pages.emplace_back();
  // With a bottom of 800, a footer of 30, a top of 40 and a header of 20, the limit is 770. Later
  // pages then hold 710, while the first, which has no running header, holds 730.
  const double limit = p.bottom - footerHeight;
  // The height a page from the second has for content.
  const double pageSpace = limit - p.top - p.headerHeight;
  double y = p.top;
  bool pageHasContent = false;
  auto nextPage = [&] {
    plan.pages.emplace_back();
    y = p.top + p.headerHeight;
    pageHasContent = false;
  };
  auto place = [&](const Node* node, double h, bool clipped) {
    plan.pages.back().push_back(Placement{node, y, h, clipped});
    y += h;
    // Nodes of no height do not count: a page holding nothing else is still treated as fresh.
    pageHasContent = pageHasContent || h > 0;
  };
  auto keep = [&plan](NodePtr part) {
    plan.parts.push_back(std::move(part));
    // The list may grow and move its owning pointers, but the nodes stay where they are, so this
    // pointer remains valid.
    return plan.parts.back().get();
  };
  auto flowNode = [&](const Node* piece) {
    // A round places the piece, goes on with its tail on a new page, or opens a fresh page for it.
    // A fresh page is not left before something is placed on it, which is what ends the loop.
    for (;;) {
      const double h = piece->heightFor(p.width, p.ctx);
      if (y + h <= limit) {
        place(piece, h, false);
        return;
      }
      if (piece->breaksAnywhere() || h > pageSpace) {
        auto parts = piece->split(p.width, limit - y, pageSpace, p.ctx);
        const double headHeight = parts && parts->head ? parts->head->heightFor(p.width, p.ctx) : 0;
        // A head of no height would make no progress, so it is treated as no cut.
        if (headHeight > 0) {
          place(keep(std::move(parts->head)), headHeight, false);
          if (!parts->tail) return;
          nextPage();
          piece = keep(std::move(parts->tail));
          continue;
        }
      }
      if (pageHasContent) {
        nextPage();
        continue;
      }
      // This leaves y below the limit, so whatever follows starts a new page.
      place(piece, h, true);
      return;
    }
  };
  for (const auto& node : p.flow.nodes()) flowNode(node.get());

  double bottomHeight = 0;
  for (const auto& node : p.flow.bottom()) bottomHeight += node->heightFor(p.width, p.ctx);
  if (bottomHeight > pageSpace) {
    // Too tall to stand together at the foot of a page: it follows the rest.
    for (const auto& node : p.flow.bottom()) flowNode(node.get());
  } else if (!p.flow.bottom().empty()) {
    if (y + bottomHeight > limit) nextPage();
    y = limit - bottomHeight;
    for (const auto& node : p.flow.bottom()) place(node.get(), node->heightFor(p.width, p.ctx), false);
  }
  return plan;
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

  QPainter painter;
  beginOrThrow(painter, writer);
  const Node* runningHeader = flow.runningHeader();
  const double headerHeight = runningHeader ? runningHeader->heightFor(width, ctx) : 0;
  const auto& footer = flow.pageFooter();
  // The height kept free at the foot of the pages for a document of `pages`.
  auto footerHeight = [&](int pages) {
    if (!footer) return 0.0;
    double tallest = 0;
    // The first and the last page's footers are measured, and the taller one sets the room kept on
    // every page.
    for (const int page : {1, pages}) {
      if (const NodePtr node = footer(page, pages)) tallest = std::max(tallest, node->heightFor(width, ctx));
    }
    return tallest;
  };
  const Pagination pagination{.flow = flow,
                              .width = width,
                              .top = margins.top(),
                              .headerHeight = headerHeight,
                              .bottom = pageSize.height() - margins.bottom(),
                              .ctx = ctx};
  double reserved = footerHeight(1);
  Plan plan = paginate(pagination, reserved);
  // A longer count of pages may need a taller footer; then the pages are laid
  // out again under it.
  for (int pass = 0; pass < 3 && footer; ++pass) {
    const double needed = footerHeight(int(plan.pages.size()));
    // The reserved height only grows, and the loop ends as soon as the footer fits under it.
    if (needed <= reserved) break;
    reserved = needed;
    plan = paginate(pagination, reserved);
  }

  const double limit = pagination.bottom - reserved;
  const int pages = int(plan.pages.size());
  for (int p = 0; p < pages; ++p) {
    // The writer opens the first page itself when painting begins.
    if (p > 0 && !writer.newPage()) throw std::runtime_error("the PDF writer could not start a page");
    if (background) {
      painter.save();
      background(painter, pageSize);
      painter.restore();
    }
    if (runningHeader && p > 0) {
      runningHeader->paint(painter, QRectF(margins.left(), margins.top(), width, headerHeight), ctx);
    }
    for (const Placement& item : plan.pages[std::size_t(p)]) {
      painter.save();
      // The clip is undone by the restore below, so the footer is drawn in full.
      if (item.clipped) painter.setClipRect(QRectF(0, 0, pageSize.width(), limit));
      item.node->paint(painter, QRectF(margins.left(), item.y, width, item.height), ctx);
      painter.restore();
    }
    if (footer) {
      if (const NodePtr node = footer(p + 1, pages)) {
        const double h = node->heightFor(width, ctx);
        node->paint(painter, QRectF(margins.left(), pagination.bottom - h, width, h), ctx);
      }
    }
  }
  // Ending the painter writes the rest of the document, so it has to come before the buffer is
  // closed.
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
  // The height is not known yet. A square page will do for measuring, which depends on the
  // resolution and not on the page size.
  prepareWriter(writer, QSizeF(pageWidth, pageWidth), info);
  const Context ctx{&fonts, &writer};
  const double width = pageWidth - margins.left() - margins.right();

  double contentHeight = 0;
  for (const auto& node : flow.nodes()) contentHeight += node->heightFor(width, ctx);
  for (const auto& node : flow.bottom()) contentHeight += node->heightFor(width, ctx);
  // Rounded up so that a fraction of a point does not cut the content: 10 + 120.3 + 10 gives 141.
  const double pageHeight = std::ceil(margins.top() + contentHeight + margins.bottom());
  if (pageHeight > kMaxMeasuredPageHeight) {
    buffer.close();
    // Nothing has been painted yet, so the work starts over with a writer and buffer of its own.
    return writePaged(flow, QSizeF(pageWidth, kMaxMeasuredPageHeight), margins, fonts, {}, info);
  }
  // Must come before the painter begins, because that opens the page with the layout set at that
  // moment.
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
