#pragma once
// Writes a flow of layout nodes (pdf_layout.h) as PDF bytes.
//
// The flow is a list of top-level nodes laid out one under the other across
// the width between the margins. Two ways of putting it on paper:
//   - paged: fixed pages (A4); a node that does not fit in what is left of a
//     page starts the next one. A node taller than a whole page, and a table
//     wherever a page ends, is cut where nothing is lost (pdf_layout.h) and
//     continues on the next pages; only a node that has no such cut (a
//     picture taller than the page) is clipped at the bottom margin. The
//     background is drawn on every page before its content, measured from
//     the page edges. Nodes added with `addAtBottom` are placed together at
//     the bottom of the last page, or of a further page when they do not fit
//     under the rest. A running header is drawn at the top of every page from
//     the second, the content starting under it; a page footer, given the
//     page's number and the number of pages, at the foot of every page, the
//     content ending above it (the pages are laid out twice to know their
//     number).
//   - measured: one page as tall as its content plus the margins (rolls), up
//     to kMaxMeasuredPageHeight; content taller than that continues on
//     further pages of that height, paged as above.
// Page sizes are in points; the writer works at 72 dots per inch.
#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>

#include <functional>

#include "core/pdf/pdf_layout.h"

class QPainter;

namespace qiro::pdf {

// A4 portrait in points.
inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;
// Millimetres to points.
constexpr double mm(double millimetres) { return millimetres * 72.0 / 25.4; }
// The tallest page a measured document gets: 200 inches (5.08 m), the
// largest page side PDF readers and roll printer drivers take.
inline constexpr double kMaxMeasuredPageHeight = 14400;

class Flow {
 public:
  void add(NodePtr node) { nodes_.push_back(std::move(node)); }
  void add(Nodes more) {
    for (auto& n : more) nodes_.push_back(std::move(n));
  }
  void addAtBottom(NodePtr node) { bottom_.push_back(std::move(node)); }
  // Paged documents only.
  void setRunningHeader(NodePtr node) { runningHeader_ = std::move(node); }
  void setPageFooter(std::function<NodePtr(int page, int pages)> footer) { pageFooter_ = std::move(footer); }

  const Nodes& nodes() const { return nodes_; }
  const Nodes& bottom() const { return bottom_; }
  const Node* runningHeader() const { return runningHeader_.get(); }
  const std::function<NodePtr(int page, int pages)>& pageFooter() const { return pageFooter_; }

 private:
  Nodes nodes_;
  Nodes bottom_;
  NodePtr runningHeader_;
  std::function<NodePtr(int page, int pages)> pageFooter_;
};

// Draws what stands behind the content of a page of `pageSize` points.
using PageBackground = std::function<void(QPainter& painter, QSizeF pageSize)>;

struct DocumentInfo {
  QString title;
  QString creator = QStringLiteral("Qiro");
};

// Throws std::runtime_error when the writer cannot be painted on.
QByteArray writePaged(const Flow& flow, QSizeF pageSize, QMarginsF margins, const DocumentFonts& fonts,
                      const PageBackground& background = {}, const DocumentInfo& info = {});
QByteArray writeMeasured(const Flow& flow, double pageWidth, QMarginsF margins, const DocumentFonts& fonts,
                         const DocumentInfo& info = {});

}  // namespace qiro::pdf
