#pragma once
// The layout layer of printed documents (receipts, credit notes, invoices).
//
// Units: every length is in points (1/72 inch). Documents are written by a
// QPdfWriter set to 72 dots per inch, so one device unit is one point and a
// font's point size is its pixel size.
//
// A document is a tree of nodes. A node answers two questions before it is
// drawn: how tall it is when given a width (`heightFor`) and how wide it
// would like to be when nothing constrains it (`naturalWidth`, texts: their
// longest line). Containers (columns, rows, boxes) ask their children; the
// page flow (pdf_document.h) stacks top-level nodes and breaks pages between
// them. A node taller than a whole page is cut (`split`) where a cut loses
// nothing: between two lines of a text, between the children of a column or
// two rows of a table; each part of a cut row or box is drawn as a row or box
// of its own. A table (`table`) breaks between its rows wherever the page
// ends and repeats its header row on each page.
//
// Nodes hold no painter state: the same tree can be measured and drawn more
// than once (a roll page is measured first to learn its height).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace qiro::pdf {

// The faces a document uses: the theme's sans serif in two weights and a
// fixed-width face for amounts and references.
enum class Face { regular, bold, mono, monoBold };

// The families the faces come from. An empty `sans` means the theme could
// not be had: texts then use the writer's default font. An empty `mono` uses
// the platform's Courier.
struct DocumentFonts {
  QString sans;
  QString mono;

  // "Noto Sans" (regular and bold) and "Liberation Mono" when the font
  // database has them (the application registers its bundled files at start).
  static DocumentFonts bundled();
  QFont font(Face face, double size, double letterSpacing = 0) const;
};

enum class HAlign { stretch, left, center, right };
enum class VAlign { top, center, bottom };

struct TextStyle {
  Face face = Face::regular;
  double size = 10;
  QColor color = Qt::black;
  double letterSpacing = 0;
  HAlign align = HAlign::left;  // stretch reads as left
  // Above 0: at most this many lines; a longer text shows its first lines,
  // the last ending in "…" where it was cut.
  int maxLines = 0;
};

// What nodes need to measure and draw: the fonts and the device whose
// resolution the text is shaped for.
struct Context {
  const DocumentFonts* fonts = nullptr;
  QPaintDevice* device = nullptr;
};

class Node;
using NodePtr = std::unique_ptr<Node>;
using Nodes = std::vector<NodePtr>;

// The two parts of a node cut at a page break. Either may be empty (nothing
// on that side). The parts may refer to the cut node's children: they live
// no longer than the node they were cut from.
struct Parts {
  NodePtr head;
  NodePtr tail;
};

class Node {
 public:
  virtual ~Node() = default;
  virtual double heightFor(double width, const Context& ctx) const = 0;
  virtual double naturalWidth(const Context& ctx) const = 0;
  virtual void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const = 0;
  // Cuts the node laid out at `width` so that its head is at most `available`
  // tall and not empty. `page` is the height of a whole page: a part that
  // fits on a page is moved whole rather than cut. Nothing when no cut fits
  // (the default: images, rules, fixed-height boxes).
  virtual std::optional<Parts> split(double width, double available, double page, const Context& ctx) const;
  // Whether the page flow may cut the node wherever a page ends (tables), and
  // not only when it is taller than a whole page.
  virtual bool breaksAnywhere() const { return false; }
};

// Builds a vector of nodes from move-only arguments.
template <class... N>
Nodes nodes(N&&... n) {
  Nodes out;
  out.reserve(sizeof...(n));
  (out.push_back(std::forward<N>(n)), ...);
  return out;
}

// A text wrapped at word boundaries to the width it is given. A character
// keeps at most kMaxMarksPerCharacter combining marks: a taller stack would
// reach out of its line, over the texts above it and off the page.
inline constexpr int kMaxMarksPerCharacter = 4;
NodePtr text(QString content, TextStyle style);
// Empty space: `size` tall in a column, `size` wide in a row.
NodePtr gap(double size);
// Children stacked top to bottom. Each child is stretched to the column's
// width, or given its natural width and placed left, centred or right.
NodePtr column(Nodes children, HAlign align = HAlign::stretch);
// One child placed at its natural width (capped by the width given).
NodePtr aligned(NodePtr child, HAlign align);

// A child of a row: a fixed width, a share of the width left after the fixed
// and natural children (`flex`), or its natural width.
struct Cell {
  enum class Sizing { fixed, flex, natural };
  NodePtr node;
  Sizing sizing = Sizing::natural;
  double amount = 0;  // width for fixed, share for flex
  static Cell fixed(NodePtr n, double width) { return {std::move(n), Sizing::fixed, width}; }
  static Cell flex(NodePtr n, double share = 1) { return {std::move(n), Sizing::flex, share}; }
  static Cell natural(NodePtr n) { return {std::move(n), Sizing::natural, 0}; }
};
// Children side by side, as tall as the tallest; each aligned vertically.
// When the natural children need more than the fixed ones leave, the natural
// children and the flexible ones (as one) share it evenly, a natural child
// taking no more than its natural width, so that no child is squeezed to
// nothing.
NodePtr row(std::vector<Cell> cells, VAlign align = VAlign::top);
// Two children pushed apart: `left` takes what `right` leaves.
NodePtr spread(NodePtr left, NodePtr right, VAlign align = VAlign::top);

struct BoxStyle {
  QColor fill = Qt::transparent;
  // A linear gradient from the top-left to the bottom-right corner, drawn
  // instead of `fill` when both colours are set.
  std::optional<std::pair<QColor, QColor>> gradient;
  QColor border = Qt::transparent;
  double borderWidth = 0;
  double radius = 0;
  QMarginsF padding;
  std::optional<double> width;   // fixed outer width; natural width otherwise
  std::optional<double> height;  // fixed outer height; the content's otherwise
  HAlign contentAlign = HAlign::stretch;
  VAlign contentVAlign = VAlign::top;
};
// A child inside padding, over a filled (or gradient), bordered, rounded box.
NodePtr box(NodePtr child, BoxStyle style);

// A horizontal line across the width, `thickness` tall.
NodePtr rule(double thickness, QColor color);
// A filled rectangle of a fixed size (bars, vertical dividers).
NodePtr rect(double width, double height, QColor color);
// An image scaled to fit `height` (and `width` when given), keeping its
// proportions, centred in the space it is given.
NodePtr image(QImage picture, double height, std::optional<double> width = std::nullopt);

// One row of a table: cells sharing the width by `ratios`, each padded; a
// fill behind the row and optional lines along its top and bottom edges.
struct TableRowStyle {
  std::vector<double> ratios;
  QMarginsF cellPadding;
  QColor fill = Qt::transparent;
  double topLine = 0;
  QColor topLineColor;
  double bottomLine = 0;
  QColor bottomLineColor;
};
NodePtr tableRow(Nodes cells, TableRowStyle style);

// A header row over rows, stacked. Pages break between rows wherever the page
// ends (a row taller than a page is cut between its lines); each page the
// table continues on starts with the header row again.
NodePtr table(NodePtr header, Nodes rows);

}  // namespace qiro::pdf
