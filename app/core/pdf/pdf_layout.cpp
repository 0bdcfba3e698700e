/*
 * Implements the layout nodes: each tells its height at a width and its natural width, paints
 * itself into a rectangle and, for some kinds, divides itself at a page end. Parents ask for sizes
 * again while painting, so measuring must give the same answer for the same width and context.
 * Dividing leaves the original untouched and returns parts that may refer back to it, so the
 * original tree has to outlive them. The factory functions at the end create the nodes; children
 * are dereferenced without a check and must not be null.
 */
#include "core/pdf/pdf_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace qiro::pdf {

namespace pdf_layout_detail {

constexpr const char* kSansFamily = "Noto Sans";
constexpr const char* kMonoFamily = "Liberation Mono";

bool hasFaces(const QString& family, std::initializer_list<const char*> styles) {
  // The family and all the listed styles must be present, so bundled() does not pick a family that
  // lacks one of its two weights.
  if (!QFontDatabase::hasFamily(family)) return false;
  const QStringList available = QFontDatabase::styles(family);
  for (const char* style : styles) {
    if (!available.contains(QString::fromLatin1(style), Qt::CaseInsensitive)) return false;
  }
  return true;
}

bool isMark(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

// Invisible format characters (joiners, direction marks) that may sit
// between the marks of one character: the shaper piles the marks on either
// side of them onto the same letter.
bool isFormat(char32_t c) { return QChar::category(c) == QChar::Other_Format; }

// Line breaks of stored texts become line separators, which the text layout
// breaks at; marks past kMaxMarksPerCharacter on one character are dropped,
// counted across the format characters between them (dropped with them).
QString layoutText(QString content) {
  // The pair goes first: replacing the line feed alone would leave a carriage return in front of
  // the separator.
  content.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  content.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QString kept;
  kept.reserve(content.size());
  int marks = 0;
  for (qsizetype i = 0; i < content.size();) {
    // A character outside the 16-bit range takes two code units, which have to be kept or dropped
    // together. A lone surrogate passes through as one unit.
    const bool pair = content.at(i).isHighSurrogate() && i + 1 < content.size() && content.at(i + 1).isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    const char32_t c = pair ? QChar::surrogateToUcs4(content.at(i), content.at(i + 1)) : content.at(i).unicode();
    if (isMark(c)) {
      ++marks;
    } else if (!isFormat(c)) {
      // Any other character starts a new count. A format character does not, so mark, joiner, mark
      // counts as two marks.
      marks = 0;
    }
    if (marks <= kMaxMarksPerCharacter) kept.append(content.constData() + i, length);
    i += length;
  }
  return kept;
}

// The mark that ends a text cut at its line limit.
const QString kCutMark = QString(QChar(0x2026));

// Whether `content` holds a combining mark.
bool hasMarks(const QString& content) {
  for (qsizetype i = 0; i < content.size(); ++i) {
    const QChar c = content.at(i);
    if (c.isHighSurrogate() && i + 1 < content.size()) {
      if (isMark(QChar::surrogateToUcs4(c, content.at(i + 1)))) return true;
      // Steps over the second unit, already read as part of this pair.
      ++i;
    } else if (isMark(c.unicode())) {
      return true;
    }
  }
  return false;
}

// How far the ink of a laid-out text reaches above its first line (top) and
// below its last (bottom), `height` being the lines' height: marks stacked on
// a letter reach out of the line they belong to.
struct Overhang {
  double top = 0;
  double bottom = 0;
};

Overhang inkOverhang(const QTextLayout& layout, double height) {
  Overhang out;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < std::min(glyphs.size(), positions.size()); ++i) {
      // A glyph's rectangle is relative to its own origin, so it is moved to its place in the
      // layout, where y grows downwards from the top of the first line.
      const QRectF ink = font.boundingRect(glyphs[i]).translated(positions[i]);
      // Glyphs without ink, such as a space, have nothing to reach out with.
      if (ink.isNull()) continue;
      out.top = std::max(out.top, -ink.top());
      out.bottom = std::max(out.bottom, ink.bottom() - height);
    }
  }
  return out;
}

// HAlign::stretch falls under the default: the text gets the full width, but its lines start at
// the left and are not justified.
Qt::Alignment textAlignment(HAlign align) {
  switch (align) {
    case HAlign::center:
      return Qt::AlignHCenter;
    case HAlign::right:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

// Lays `layout` out in lines of `width`; returns the height of the lines.
double breakLines(QTextLayout& layout, double width, HAlign align) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setAlignment(textAlignment(align));
  // Set before the lines are created, because breaking them reads the wrap mode.
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A box whose padding takes up all its width gives its child a width of 0; at least 1 lets the
    // lines still move on through the text.
    line.setLineWidth(std::max(1.0, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

// Centring a width of 40 in a rectangle that starts at 10 and is 100 wide gives 10 + 30 = 40.
// HAlign::stretch is placed like left, as such a child fills the width anyway.
double placeX(const QRectF& rect, double width, HAlign align) {
  switch (align) {
    case HAlign::center:
      return rect.left() + (rect.width() - width) / 2;
    case HAlign::right:
      return rect.right() - width;
    default:
      return rect.left();
  }
}

// Content taller than the rectangle is not held back: centred, a height of 50 in 30 starts 10
// above it.
double placeY(const QRectF& rect, double height, VAlign align) {
  switch (align) {
    case VAlign::center:
      return rect.top() + (rect.height() - height) / 2;
    case VAlign::bottom:
      return rect.bottom() - height;
    default:
      return rect.top();
  }
}

// Another node of the same tree, shared by the parts of a cut container.
class RefNode final : public Node {
 public:
  // Holds a plain reference, so the target must outlive this node. That lets a const split reuse
  // children it cannot give away.
  explicit RefNode(const Node& target) : target_(target) {}
  double heightFor(double width, const Context& ctx) const override { return target_.heightFor(width, ctx); }
  double naturalWidth(const Context& ctx) const override { return target_.naturalWidth(ctx); }
  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    target_.paint(painter, rect, ctx);
  }
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    return target_.split(width, available, page, ctx);
  }
  bool breaksAnywhere() const override { return target_.breaksAnywhere(); }

 private:
  const Node& target_;
};

NodePtr ref(const Node& target) { return std::make_unique<RefNode>(target); }

// A part of a cut node keeps the width its whole was laid out at, whatever
// width it is given, placed in that width as `align` says.
class PlacedNode final : public Node {
 public:
  PlacedNode(NodePtr child, double width, HAlign align) : child_(std::move(child)), width_(width), align_(align) {}
  // The given width is ignored here, in paint and in split, so a text that was cut breaks into
  // lines as it did in the whole node.
  double heightFor(double, const Context& ctx) const override { return child_->heightFor(width_, ctx); }
  // Reports the fixed width as its wish, so a parent that sizes by natural width hands the same
  // width back when it has the room.
  double naturalWidth(const Context&) const override { return width_; }
  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    child_->paint(painter, QRectF(placeX(rect, width_, align_), rect.top(), width_, child_->heightFor(width_, ctx)), ctx);
  }
  std::optional<Parts> split(double, double available, double page, const Context& ctx) const override;
  bool breaksAnywhere() const override { return child_->breaksAnywhere(); }

 private:
  NodePtr child_;
  double width_;
  HAlign align_;
};

NodePtr placed(NodePtr child, double width, HAlign align = HAlign::left) {
  // A missing head or tail stays missing, so callers can pass on either half of a cut without
  // checking it.
  if (!child) return nullptr;
  return std::make_unique<PlacedNode>(std::move(child), width, align);
}

std::optional<Parts> PlacedNode::split(double, double available, double page, const Context& ctx) const {
  auto parts = child_->split(width_, available, page, ctx);
  if (!parts) return std::nullopt;
  return Parts{placed(std::move(parts->head), width_, align_), placed(std::move(parts->tail), width_, align_)};
}

class TextNode final : public Node {
 public:
  TextNode(QString content, TextStyle style)
      : text_(layoutText(std::move(content))), style_(style), marked_(hasMarks(text_)) {}

  // A text with combining marks is as tall as its ink: the marks stacked
  // above its first line or below its last stay inside the node (and so
  // inside the page).
  double heightFor(double width, const Context& ctx) const override {
    // Pagination, parents and paint ask for the same width in turn, and an answer costs a full
    // text layout, so the last one is kept. The key is the width alone: a node must not be
    // measured under contexts whose fonts or resolution differ.
    if (cachedWidth_ && *cachedWidth_ == width) return cachedHeight_;
    QTextLayout layout(shown(width, ctx), font(ctx), ctx.device);
    const double lines = breakLines(layout, width, style_.align);
    // Only text with marks is checked glyph by glyph; for other text the line heights are taken as
    // its full height.
    cachedOverhang_ = marked_ ? inkOverhang(layout, lines) : Overhang{};
    cachedHeight_ = lines + cachedOverhang_.top + cachedOverhang_.bottom;
    cachedWidth_ = width;
    return cachedHeight_;
  }

  double naturalWidth(const Context& ctx) const override {
    if (natural_) return *natural_;
    const QFontMetricsF metrics(font(ctx), ctx.device);
    double widest = 0;
    // Stored lines are measured one by one and the widest counts. An advance of 40.2 becomes 42:
    // 41 after rounding up, and one more.
    for (const QString& line : text_.split(QChar::LineSeparator)) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // A hair more, so that the text laid out at this width stays on one line.
    natural_ = std::ceil(widest) + 1;
    return *natural_;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    // Called for its side effect: it brings cachedOverhang_ up to date for this width, and the
    // text is drawn lower by that overhang.
    heightFor(rect.width(), ctx);
    QTextLayout layout(shown(rect.width(), ctx), font(ctx), ctx.device);
    breakLines(layout, rect.width(), style_.align);
    painter.setPen(style_.color);
    layout.draw(&painter, rect.topLeft() + QPointF(0, cachedOverhang_.top));
  }

  // Cut between two lines: the head keeps the lines that fit, the tail starts
  // with the first line that does not (laid out again from there, it breaks
  // as it did).
  std::optional<Parts> split(double width, double available, double, const Context& ctx) const override {
    const QString whole = shown(width, ctx);
    QTextLayout layout(whole, font(ctx), ctx.device);
    const double lines = breakLines(layout, width, style_.align);
    // The head keeps room for the ink its marks may need.
    const Overhang ink = marked_ ? inkOverhang(layout, lines) : Overhang{};
    const double room = available - ink.top - ink.bottom;
    const int count = layout.lineCount();
    int fitting = 0;
    double y = 0;
    while (fitting < count && y + layout.lineAt(fitting).height() <= room) {
      y += layout.lineAt(fitting).height();
      ++fitting;
    }
    // Either nothing fits or everything does. There is no useful cut, and the caller decides where
    // the whole text goes.
    if (fitting == 0 || fitting == count) return std::nullopt;
    const int cut = layout.lineAt(fitting).textStart();
    QString head = whole.left(cut);
    // The separator that ended the head's last line would open an empty line.
    if (head.endsWith(QChar::LineSeparator)) head.chop(1);
    // The parts hold what is shown, already within the line limit.
    TextStyle partStyle = style_;
    partStyle.maxLines = 0;
    return Parts{std::make_unique<TextNode>(head, partStyle), std::make_unique<TextNode>(whole.mid(cut), partStyle)};
  }

 private:
  QFont font(const Context& ctx) const { return ctx.fonts->font(style_.face, style_.size, style_.letterSpacing); }

  // The text as it is shown at `width`: whole, or within maxLines lines, cut
  // at a character boundary with the mark after the last character kept.
  const QString& shown(double width, const Context& ctx) const {
    // Zero or less means no limit, and then no trial layout is needed.
    if (style_.maxLines <= 0) return text_;
    if (shownWidth_ && *shownWidth_ == width) return shown_;
    // Recorded before the work, because the early return below leaves the full text in shown_,
    // which is the right answer for this width too.
    shownWidth_ = width;
    shown_ = text_;
    const QFont f = font(ctx);
    QTextLayout layout(text_, f, ctx.device);
    breakLines(layout, width, style_.align);
    if (layout.lineCount() <= style_.maxLines) return shown_;
    const QTextLine last = layout.lineAt(style_.maxLines - 1);
    // Starts at the end of the last allowed line and gives up one character at a time. The added
    // mark may itself wrap on to a further line, which is why every try is laid out again.
    qsizetype end = last.textStart() + last.textLength();
    // Grapheme boundaries keep a letter and its marks, or the two halves of a surrogate pair, in
    // one piece.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text_);
    for (;;) {
      QString cut = text_.left(end);
      while (!cut.isEmpty() && (cut.back().isSpace() || cut.back() == QChar::LineSeparator)) cut.chop(1);
      cut += kCutMark;
      QTextLayout trial(cut, f, ctx.device);
      breakLines(trial, width, style_.align);
      shown_ = cut;
      // At an end of 0 the mark stands alone and is accepted whatever the width, so the loop
      // always finishes.
      if (trial.lineCount() <= style_.maxLines || end <= 0) break;
      characters.setPosition(end);
      // Returns -1 when there is no earlier boundary, which becomes 0 for the last try.
      end = characters.toPreviousBoundary();
      if (end < 0) end = 0;
    }
    return shown_;
  }

  QString text_;
  TextStyle style_;
  bool marked_;
  // The const measuring methods write these caches, so one node must not be used from two threads
  // at once.
  mutable std::optional<double> cachedWidth_;
  mutable double cachedHeight_ = 0;
  mutable Overhang cachedOverhang_;
  mutable std::optional<double> natural_;
  mutable std::optional<double> shownWidth_;
  mutable QString shown_;
};

class GapNode final : public Node {
 public:
  explicit GapNode(double size) : size_(size) {}
  double heightFor(double, const Context&) const override { return size_; }
  // The one size serves both directions: it is height between the children of a column and width
  // between the cells of a row.
  double naturalWidth(const Context&) const override { return size_; }
  void paint(QPainter&, const QRectF&, const Context&) const override {}
  // Space at a page break is dropped.
  std::optional<Parts> split(double, double, double, const Context&) const override { return Parts{}; }

 private:
  double size_;
};

// A gap divides into two missing halves, which is a valid cut and not a refusal. In a row each
// half still needs a node to hold its place, so a null becomes a gap of no height.
NodePtr emptyIfNull(NodePtr node) { return node ? std::move(node) : std::make_unique<GapNode>(0); }

class ColumnNode final : public Node {
 public:
  ColumnNode(Nodes children, HAlign align) : children_(std::move(children)), align_(align) {}

  double heightFor(double width, const Context& ctx) const override {
    double total = 0;
    // Children are measured at the width they will be painted at, not at the column's width; a
    // narrower text may need more lines.
    for (const auto& child : children_) total += child->heightFor(childWidth(*child, width, ctx), ctx);
    return total;
  }

  double naturalWidth(const Context& ctx) const override {
    double widest = 0;
    for (const auto& child : children_) widest = std::max(widest, child->naturalWidth(ctx));
    return widest;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    double y = rect.top();
    for (const auto& child : children_) {
      const double w = childWidth(*child, rect.width(), ctx);
      const double h = child->heightFor(w, ctx);
      child->paint(painter, QRectF(placeX(rect, w, align_), y, w, h), ctx);
      y += h;
    }
  }

  // Cut at the first child that does not fit: before it when it would fit on
  // a page of its own and something precedes it, else inside it.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    double y = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const Node& child = *children_[i];
      const double w = childWidth(child, width, ctx);
      const double h = child.heightFor(w, ctx);
      if (y + h <= available) {
        y += h;
        continue;
      }
      std::optional<Parts> cut;
      // A child moves on whole if it would fit on an empty page, has something above it and does
      // not break anywhere. For heights of 30, 50 and 40 with 60 available and a page of 200, the
      // first stays and the other two go to the tail.
      const bool keepWhole = !child.breaksAnywhere() && h <= page && y > 0;
      if (!keepWhole) cut = child.split(w, available - y, page, ctx);
      // Nothing stands above the child and it cannot be cut, so the column cannot be divided here
      // either; the caller may try a fresh page.
      if (!cut && y <= 0) return std::nullopt;
      Nodes head;
      Nodes tail;
      for (std::size_t j = 0; j < i; ++j) {
        // Earlier children go in by reference, fixed at the width they had in the whole column.
        // The part's own natural width may be smaller, and the children must not shift or break
        // differently.
        head.push_back(placed(ref(*children_[j]), childWidth(*children_[j], width, ctx)));
      }
      if (cut) {
        // Both halves may be missing, as for a gap, which then vanishes at the page end.
        if (cut->head) head.push_back(placed(std::move(cut->head), w));
        if (cut->tail) tail.push_back(placed(std::move(cut->tail), w));
      } else {
        tail.push_back(placed(ref(child), w));
      }
      for (std::size_t j = i + 1; j < children_.size(); ++j) {
        tail.push_back(placed(ref(*children_[j]), childWidth(*children_[j], width, ctx)));
      }
      Parts parts;
      if (!head.empty()) parts.head = std::make_unique<ColumnNode>(std::move(head), align_);
      if (!tail.empty()) parts.tail = std::make_unique<ColumnNode>(std::move(tail), align_);
      return parts;
    }
    // Every child fitted, so there is nothing to divide.
    return std::nullopt;
  }

 private:
  double childWidth(const Node& child, double width, const Context& ctx) const {
    // A child with a natural width of 0, such as a rule or a table, gets no width unless the
    // column stretches its children.
    return align_ == HAlign::stretch ? width : std::min(width, child.naturalWidth(ctx));
  }

  Nodes children_;
  HAlign align_;
};

class RowNode final : public Node {
 public:
  RowNode(std::vector<Cell> cells, VAlign align) : cells_(std::move(cells)), align_(align) {}

  double heightFor(double width, const Context& ctx) const override {
    const auto widths = widthsFor(width, ctx);
    double tallest = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) tallest = std::max(tallest, cells_[i].node->heightFor(widths[i], ctx));
    return tallest;
  }

  double naturalWidth(const Context& ctx) const override {
    double total = 0;
    for (const auto& cell : cells_) {
      // A flexible cell counts with its content's natural width here, although widthsFor sizes it
      // by its share.
      total += cell.sizing == Cell::Sizing::fixed ? cell.amount : cell.node->naturalWidth(ctx);
    }
    return total;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    const auto widths = widthsFor(rect.width(), ctx);
    double x = rect.left();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const double h = cells_[i].node->heightFor(widths[i], ctx);
      // The cell gets its own height, not the row's, and the row's alignment decides where it
      // stands between top and bottom.
      cells_[i].node->paint(painter, QRectF(x, placeY(rect, h, align_), widths[i], h), ctx);
      x += widths[i];
    }
  }

  // Every child cut at the same height; the parts are rows of their own,
  // their children at the widths they had and at the top.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    const auto widths = widthsFor(width, ctx);
    std::vector<Cell> head;
    std::vector<Cell> tail;
    bool tailEmpty = true;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Node& node = *cells_[i].node;
      const double w = widths[i];
      if (node.heightFor(w, ctx) <= available) {
        head.push_back(Cell::fixed(placed(ref(node), w), w));
        // A cell that fits whole leaves a gap of no height in the tail, so the cells after it keep
        // their horizontal position.
        tail.push_back(Cell::fixed(std::make_unique<GapNode>(0), w));
        continue;
      }
      auto cut = node.split(w, available, page, ctx);
      // The cells have to part at one height, so a single cell that cannot be cut keeps the row
      // whole.
      if (!cut) return std::nullopt;
      // Stays true while no cell has anything left over; then no tail row is made and the next
      // page does not start with an empty one.
      tailEmpty = tailEmpty && !cut->tail;
      head.push_back(Cell::fixed(placed(emptyIfNull(std::move(cut->head)), w), w));
      tail.push_back(Cell::fixed(placed(emptyIfNull(std::move(cut->tail)), w), w));
    }
    Parts parts;
    parts.head = std::make_unique<RowNode>(std::move(head), VAlign::top);
    if (!tailEmpty) parts.tail = std::make_unique<RowNode>(std::move(tail), VAlign::top);
    return parts;
  }

 private:
  // Fixed cells take their amount first, natural cells what they ask for as far as there is room,
  // and flexible cells share the rest by weight. In a width of 300 with a fixed 60, a natural 40
  // and weights of 1 and 3, the flexible cells get 50 and 150.
  std::vector<double> widthsFor(double width, const Context& ctx) const {
    std::vector<double> widths(cells_.size(), 0);
    double left = width;
    double shares = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i].sizing == Cell::Sizing::fixed) {
        widths[i] = cells_[i].amount;
        left -= widths[i];
      } else if (cells_[i].sizing == Cell::Sizing::flex) {
        shares += cells_[i].amount;
      }
    }
    double naturals = 0;
    std::vector<std::size_t> natural;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i].sizing != Cell::Sizing::natural) continue;
      widths[i] = std::max(0.0, cells_[i].node->naturalWidth(ctx));
      naturals += widths[i];
      natural.push_back(i);
    }
    const bool flexible = shares > 0;
    // Sharing out is needed only when the natural cells ask for more than is left and at least two
    // takers compete, the flexible cells counting as one. A lone natural cell is just clamped
    // further down.
    if (naturals > std::max(0.0, left) && natural.size() + (flexible ? 1 : 0) > 1) {
      // Even shares: the narrowest natural children keep their width, the
      // others (and the flexible ones as one) split what remains.
      std::ranges::sort(natural, [&widths](std::size_t a, std::size_t b) { return widths[a] < widths[b]; });
      double remaining = std::max(0.0, left);
      std::size_t takers = natural.size() + (flexible ? 1 : 0);
      std::size_t k = 0;
      // The widths rise from here on, and granting a small wish raises the share of the others.
      // For wishes of 20, 50 and 60 in 100, the 20 is below 33.3 and leaves 80 for two; the 50 is
      // above 40, so the last two get 40 each.
      for (; k < natural.size() && widths[natural[k]] <= remaining / double(takers); ++k) {
        remaining -= widths[natural[k]];
        --takers;
      }
      for (std::size_t j = k; j < natural.size(); ++j) widths[natural[j]] = remaining / double(takers);
      // The flexible cells together get one share, which is divided by weight below. Without them
      // the natural cells have used up everything.
      left = flexible ? remaining / double(takers) : 0;
    } else {
      for (const std::size_t i : natural) {
        // Fixed cells can take more than the whole width and make `left` negative. The inner
        // maximum keeps the upper bound at 0 or more, as std::clamp requires.
        widths[i] = std::clamp(widths[i], 0.0, std::max(0.0, left));
        left -= widths[i];
      }
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      // A sum of weights of 0 leaves the flexible cells at width 0 and avoids a division by zero.
      if (cells_[i].sizing != Cell::Sizing::flex || shares <= 0) continue;
      widths[i] = std::max(0.0, left) * cells_[i].amount / shares;
    }
    return widths;
  }

  std::vector<Cell> cells_;
  VAlign align_;
};

class BoxNode final : public Node {
 public:
  BoxNode(NodePtr child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}

  double heightFor(double width, const Context& ctx) const override {
    // A fixed height is the outer height, with the padding inside it, and stands whatever the
    // content needs.
    if (style_.height) return *style_.height;
    const double inner = innerWidth(outerWidth(width, ctx));
    return child_->heightFor(childWidth(inner, ctx), ctx) + style_.padding.top() + style_.padding.bottom();
  }

  double naturalWidth(const Context& ctx) const override {
    if (style_.width) return *style_.width;
    return child_->naturalWidth(ctx) + style_.padding.left() + style_.padding.right();
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    const double w = outerWidth(rect.width(), ctx);
    const QRectF outer(rect.left(), rect.top(), w, heightFor(w, ctx));
    const double half = style_.borderWidth / 2;
    // A pen is centred on the outline it draws. Moving the outline in by half the border, 1 for a
    // border of 2, keeps the whole stroke inside the box.
    const QRectF shape = outer.adjusted(half, half, -half, -half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style_.gradient) {
      QLinearGradient gradient(outer.topLeft(), outer.bottomRight());
      gradient.setColorAt(0, style_.gradient->first);
      gradient.setColorAt(1, style_.gradient->second);
      painter.setBrush(gradient);
    } else {
      painter.setBrush(style_.fill);
    }
    // The width is checked because a QPen of width 0 still draws a hairline.
    if (style_.borderWidth > 0 && style_.border.alpha() > 0) {
      painter.setPen(QPen(style_.border, style_.borderWidth));
    } else {
      painter.setPen(Qt::NoPen);
    }
    if (style_.radius > 0) {
      painter.drawRoundedRect(shape, style_.radius, style_.radius);
    } else {
      painter.drawRect(shape);
    }
    // Restored before the child paints, so the box's brush, pen and antialiasing do not reach the
    // content.
    painter.restore();
    const QRectF inner = outer.marginsRemoved(style_.padding);
    const double cw = childWidth(inner.width(), ctx);
    const double ch = child_->heightFor(cw, ctx);
    child_->paint(painter, QRectF(placeX(inner, cw, style_.contentAlign), placeY(inner, ch, style_.contentVAlign), cw, ch),
                  ctx);
  }

  // Each part is a box of its own around its part of the content, at the
  // whole box's width.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    // A part would take on the same fixed height again, so such a box stays whole.
    if (style_.height) return std::nullopt;
    const double pads = style_.padding.top() + style_.padding.bottom();
    // Both parts carry the full padding, so it comes off the available room and off the page
    // alike. Padding of 10 above and 10 below in 100 leaves 80 for the child.
    if (available <= pads) return std::nullopt;
    const double w = outerWidth(width, ctx);
    const double cw = childWidth(innerWidth(w), ctx);
    auto cut = child_->split(cw, available - pads, page - pads, ctx);
    // Without a head the first part would be an empty frame at the foot of the page, so the cut is
    // refused and the box can move on whole.
    if (!cut || !cut->head) return std::nullopt;
    BoxStyle piece = style_;
    piece.width = w;
    // The content is already wrapped at its old width and alignment, so the new box only has to
    // hand it the full inner width.
    piece.contentAlign = HAlign::stretch;
    piece.contentVAlign = VAlign::top;
    Parts parts;
    parts.head = std::make_unique<BoxNode>(placed(std::move(cut->head), cw, style_.contentAlign), piece);
    if (cut->tail) parts.tail = std::make_unique<BoxNode>(placed(std::move(cut->tail), cw, style_.contentAlign), piece);
    return parts;
  }

 private:
  double outerWidth(double given, const Context& ctx) const {
    (void)ctx;
    // A set width is an upper limit that gives way in a narrower place. Without one the box fills
    // the width it is given, even around narrow content.
    return style_.width ? std::min(given, *style_.width) : given;
  }
  double innerWidth(double outer) const {
    return std::max(0.0, outer - style_.padding.left() - style_.padding.right());
  }
  double childWidth(double inner, const Context& ctx) const {
    return style_.contentAlign == HAlign::stretch ? inner : std::min(inner, child_->naturalWidth(ctx));
  }

  NodePtr child_;
  BoxStyle style_;
};

class AlignedNode final : public Node {
 public:
  AlignedNode(NodePtr child, HAlign align) : child_(std::move(child)), align_(align) {}
  double heightFor(double width, const Context& ctx) const override {
    return child_->heightFor(childWidth(width, ctx), ctx);
  }
  double naturalWidth(const Context& ctx) const override { return child_->naturalWidth(ctx); }
  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    const double w = childWidth(rect.width(), ctx);
    child_->paint(painter, QRectF(placeX(rect, w, align_), rect.top(), w, child_->heightFor(w, ctx)), ctx);
  }
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    const double w = childWidth(width, ctx);
    auto cut = child_->split(w, available, page, ctx);
    if (!cut) return std::nullopt;
    // The parts keep the width found for the whole child. Measured anew, a tail with one short
    // line could have a smaller natural width and land at another place.
    return Parts{placed(std::move(cut->head), w, align_), placed(std::move(cut->tail), w, align_)};
  }

 private:
  double childWidth(double width, const Context& ctx) const {
    return align_ == HAlign::stretch ? width : std::min(width, child_->naturalWidth(ctx));
  }
  NodePtr child_;
  HAlign align_;
};

class RuleNode final : public Node {
 public:
  RuleNode(double thickness, QColor color) : thickness_(thickness), color_(color) {}
  double heightFor(double, const Context&) const override { return thickness_; }
  // A rule does not widen its parent. It needs a parent that gives it width, such as a stretching
  // column, and draws nothing at a width of 0.
  double naturalWidth(const Context&) const override { return 0; }
  void paint(QPainter& painter, const QRectF& rect, const Context&) const override {
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), thickness_), color_);
  }

 private:
  double thickness_;
  QColor color_;
};

class RectNode final : public Node {
 public:
  RectNode(double width, double height, QColor color) : width_(width), height_(height), color_(color) {}
  double heightFor(double, const Context&) const override { return height_; }
  double naturalWidth(const Context&) const override { return width_; }
  void paint(QPainter& painter, const QRectF& rect, const Context&) const override {
    // The width gives way in a narrow place; the height does not, since the parent has already
    // counted it.
    painter.fillRect(QRectF(rect.left(), rect.top(), std::min(width_, rect.width()), height_), color_);
  }

 private:
  double width_;
  double height_;
  QColor color_;
};

class ImageNode final : public Node {
 public:
  ImageNode(QImage picture, double height, std::optional<double> width)
      : picture_(std::move(picture)), height_(height), width_(width) {}
  double heightFor(double, const Context&) const override { return height_; }
  // Without a set width, 1e9 is a bound so large that the height alone decides the scale. A null
  // picture has a natural width of 0 but still takes up its height.
  double naturalWidth(const Context&) const override { return fitted(width_.value_or(1e9)).width(); }
  void paint(QPainter& painter, const QRectF& rect, const Context&) const override {
    if (picture_.isNull()) return;
    const QSizeF size = fitted(width_ ? std::min(*width_, rect.width()) : rect.width());
    // The fitted picture is centred both ways; what it does not fill of the node's height stays
    // blank above and below.
    const QRectF target(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (height_ - size.height()) / 2,
                        size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
    painter.restore();
  }

 private:
  // The picture scaled to fit `maxWidth` × height, proportions kept.
  QSizeF fitted(double maxWidth) const {
    if (picture_.isNull() || picture_.width() <= 0 || picture_.height() <= 0) return {0, 0};
    // The smaller scale wins, so neither side overruns. A picture of 200 × 100 with a height of 50
    // and a width of at most 80 takes min(0.5, 0.4) and becomes 80 × 40.
    const double scale = std::min(height_ / picture_.height(), maxWidth / picture_.width());
    return {picture_.width() * scale, picture_.height() * scale};
  }

  QImage picture_;
  double height_;
  std::optional<double> width_;
};

class TableRowNode final : public Node {
 public:
  TableRowNode(Nodes cells, TableRowStyle style) : cells_(std::move(cells)), style_(std::move(style)) {}

  double heightFor(double width, const Context& ctx) const override {
    const auto widths = widthsFor(width);
    double tallest = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      tallest = std::max(tallest, cells_[i]->heightFor(innerWidth(widths[i]), ctx));
    }
    // The lines and the padding add to the tallest cell, so they take room of their own and are
    // not drawn over the content.
    return style_.topLine + style_.cellPadding.top() + tallest + style_.cellPadding.bottom() + style_.bottomLine;
  }

  double naturalWidth(const Context&) const override { return 0; }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    const double h = heightFor(rect.width(), ctx);
    const QRectF outer(rect.left(), rect.top(), rect.width(), h);
    if (style_.fill.alpha() > 0) painter.fillRect(outer, style_.fill);
    if (style_.topLine > 0) painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), style_.topLine), style_.topLineColor);
    if (style_.bottomLine > 0) {
      painter.fillRect(QRectF(outer.left(), outer.bottom() - style_.bottomLine, outer.width(), style_.bottomLine),
                       style_.bottomLineColor);
    }
    const auto widths = widthsFor(rect.width());
    double x = outer.left();
    const double y = outer.top() + style_.topLine + style_.cellPadding.top();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const double w = innerWidth(widths[i]);
      cells_[i]->paint(painter, QRectF(x + style_.cellPadding.left(), y, w, cells_[i]->heightFor(w, ctx)), ctx);
      x += widths[i];
    }
  }

  // Each part is a row of the same style, every cell cut at the same height.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    // What a row takes besides its cells, and each part has it in full. Lines of 1 and 1 with
    // padding of 4 and 4 make 10, so 50 available leaves 40 for the cells.
    const double chrome = style_.topLine + style_.cellPadding.top() + style_.cellPadding.bottom() + style_.bottomLine;
    if (available <= chrome) return std::nullopt;
    const auto widths = widthsFor(width);
    Nodes head;
    Nodes tail;
    bool tailEmpty = true;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const double w = innerWidth(widths[i]);
      if (cells_[i]->heightFor(w, ctx) <= available - chrome) {
        head.push_back(placed(ref(*cells_[i]), w));
        // Widths are matched to cells by index, so a finished cell needs something in its place to
        // keep the later columns in line.
        tail.push_back(std::make_unique<GapNode>(0));
        continue;
      }
      auto cut = cells_[i]->split(w, available - chrome, page - chrome, ctx);
      if (!cut) return std::nullopt;
      tailEmpty = tailEmpty && !cut->tail;
      head.push_back(placed(emptyIfNull(std::move(cut->head)), w));
      tail.push_back(placed(emptyIfNull(std::move(cut->tail)), w));
    }
    Parts parts;
    parts.head = std::make_unique<TableRowNode>(std::move(head), style_);
    if (!tailEmpty) parts.tail = std::make_unique<TableRowNode>(std::move(tail), style_);
    return parts;
  }

 private:
  std::vector<double> widthsFor(double width) const {
    double total = 0;
    // All ratios count in the total, even those past the last cell, while a cell without a ratio
    // gets no width. Ratios of 2, 1 and 1 over 400 give 200, 100 and 100.
    for (double r : style_.ratios) total += r;
    std::vector<double> widths(cells_.size(), 0);
    for (std::size_t i = 0; i < cells_.size() && i < style_.ratios.size(); ++i) {
      widths[i] = total > 0 ? width * style_.ratios[i] / total : 0;
    }
    return widths;
  }
  double innerWidth(double cellWidth) const {
    return std::max(0.0, cellWidth - style_.cellPadding.left() - style_.cellPadding.right());
  }

  Nodes cells_;
  TableRowStyle style_;
};

class TableNode final : public Node {
 public:
  TableNode(NodePtr header, Nodes rows)
      : header_(std::move(header)), owned_(std::move(rows)), rows_(owned_), heights_(std::make_shared<Heights>()) {
    // These are views into owned_, which is declared before rows_ so that it is filled first.
    // Tables cut from this one look into the same storage and must not outlive it.
    heights_->all = rows_;
  }

  double heightFor(double width, const Context& ctx) const override {
    return header_->heightFor(width, ctx) + rowsHeight(0, rows_.size(), width, ctx);
  }
  double naturalWidth(const Context&) const override { return 0; }
  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    double y = rect.top();
    const double hh = header_->heightFor(rect.width(), ctx);
    header_->paint(painter, QRectF(rect.left(), y, rect.width(), hh), ctx);
    y += hh;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const double h = rowsHeight(i, i + 1, rect.width(), ctx);
      rows_[i]->paint(painter, QRectF(rect.left(), y, rect.width(), h), ctx);
      y += h;
    }
  }
  bool breaksAnywhere() const override { return true; }

  // The head: the header and the rows that fit (at least one; a first row
  // taller than a page under the header is cut). The tail: the header again
  // over the rest. Both are runs of this table's rows, sharing their
  // heights: a long table is cut page after page without going over the
  // rows that follow each time.
  std::optional<Parts> split(double width, double available, double page, const Context& ctx) const override {
    const double hh = header_->heightFor(width, ctx);
    double y = hh;
    std::size_t fitting = 0;
    // With a header of 20, rows of 30 and 100 available, two rows reach 80 and a third would reach
    // 110, so two rows stay.
    while (fitting < rows_.size() && y + rowsHeight(fitting, fitting + 1, width, ctx) <= available) {
      y += rowsHeight(fitting, fitting + 1, width, ctx);
      ++fitting;
    }
    // Also the way out for a table without rows, so rows_.front() below always has a row to
    // return.
    if (fitting == rows_.size()) return std::nullopt;
    Parts parts;
    if (fitting > 0) {
      // std::make_unique cannot reach the private constructor, hence the plain new. The runs share
      // heights_ and differ in their span and starting index.
      parts.head = std::unique_ptr<TableNode>(new TableNode(ref(*header_), rows_.first(fitting), heights_, first_));
      parts.tail = std::unique_ptr<TableNode>(
          new TableNode(ref(*header_), rows_.subspan(fitting), heights_, first_ + fitting));
      return parts;
    }
    const double firstRow = rows_.front()->heightFor(width, ctx);
    // The first row does not fit here but would fit under the header on an empty page. Refusing
    // the cut lets the caller move the table there whole.
    if (hh + firstRow <= page) return std::nullopt;
    // Both parts repeat the header, so its height comes off the available room and off the page.
    auto cut = rows_.front()->split(width, available - hh, page - hh, ctx);
    if (!cut || !cut->head) return std::nullopt;
    Nodes head;
    head.push_back(std::move(cut->head));
    Nodes tail;
    if (cut->tail) tail.push_back(std::move(cut->tail));
    for (std::size_t i = 1; i < rows_.size(); ++i) tail.push_back(ref(*rows_[i]));
    // A cut row is not among the shared heights, so these two are tables in their own right with
    // sums of their own. The untouched rows go in by reference.
    parts.head = std::make_unique<TableNode>(ref(*header_), std::move(head));
    if (!tail.empty()) parts.tail = std::make_unique<TableNode>(ref(*header_), std::move(tail));
    return parts;
  }

 private:
  // The rows' heights at one width, as running sums over the whole table
  // the runs were cut from.
  struct Heights {
    std::span<const NodePtr> all;
    double width = -1;
    // Compared by address only, to notice that another context is in use.
    const Context* ctx = nullptr;
    std::vector<double> sums;  // sums[i]: the height of rows [0, i)
  };

  TableNode(NodePtr header, std::span<const NodePtr> rows, std::shared_ptr<Heights> heights, std::size_t first)
      : header_(std::move(header)), rows_(rows), heights_(std::move(heights)), first_(first) {}

  // The height of this run's rows [from, to) at `width`.
  double rowsHeight(std::size_t from, std::size_t to, double width, const Context& ctx) const {
    Heights& h = *heights_;
    // The sums are built once for a width and a context and then serve every run cut from the
    // table. A change of either, or a list that is not filled yet, rebuilds them for all rows.
    if (h.width != width || h.ctx != &ctx || h.sums.size() != h.all.size() + 1) {
      h.width = width;
      h.ctx = &ctx;
      h.sums.assign(1, 0);
      h.sums.reserve(h.all.size() + 1);
      for (const NodePtr& row : h.all) h.sums.push_back(h.sums.back() + row->heightFor(width, ctx));
    }
    // Rows of 10, 20 and 15 give sums of 0, 10, 30 and 45. For a run that starts at row 1, its
    // rows [0, 2) are 45 - 10 = 35 high.
    return h.sums[first_ + to] - h.sums[first_ + from];
  }

  NodePtr header_;
  Nodes owned_;  // the rows, for a table made from them
  std::span<const NodePtr> rows_;
  std::shared_ptr<Heights> heights_;
  std::size_t first_ = 0;  // where this run starts among heights_->all
};

}  // namespace pdf_layout_detail

// The answer of nodes that cannot be cut, such as rules and images. Pagination then moves them on
// whole, or clips them when they stand on a fresh page.
std::optional<Parts> Node::split(double, double, double, const Context&) const { return std::nullopt; }

DocumentFonts DocumentFonts::bundled() {
  using namespace pdf_layout_detail;
  DocumentFonts fonts;
  const QString sans = QString::fromLatin1(kSansFamily);
  // Left empty when a face is missing, which font() takes as the sign to fall back.
  if (hasFaces(sans, {"Regular", "Bold"})) fonts.sans = sans;
  const QString mono = QString::fromLatin1(kMonoFamily);
  if (hasFaces(mono, {"Regular", "Bold"})) fonts.mono = mono;
  return fonts;
}

QFont DocumentFonts::font(Face face, double size, double letterSpacing) const {
  const bool fixed = face == Face::mono || face == Face::monoBold;
  QFont f;
  if (fixed) {
    f.setFamily(mono.isEmpty() ? QStringLiteral("Courier") : mono);
    // Asks Qt for another typewriter-like font in case the named family is not installed.
    f.setStyleHint(QFont::TypeWriter);
  } else if (!sans.isEmpty()) {
    // With no family set, the font stays the application's default.
    f.setFamily(sans);
  }
  f.setPointSizeF(size);
  f.setBold(face == Face::bold || face == Face::monoBold);
  if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setKerning(true);
  return f;
}

NodePtr text(QString content, TextStyle style) {
  return std::make_unique<pdf_layout_detail::TextNode>(std::move(content), style);
}
NodePtr gap(double size) { return std::make_unique<pdf_layout_detail::GapNode>(size); }
NodePtr column(Nodes children, HAlign align) {
  return std::make_unique<pdf_layout_detail::ColumnNode>(std::move(children), align);
}
NodePtr aligned(NodePtr child, HAlign align) {
  return std::make_unique<pdf_layout_detail::AlignedNode>(std::move(child), align);
}
NodePtr row(std::vector<Cell> cells, VAlign align) {
  return std::make_unique<pdf_layout_detail::RowNode>(std::move(cells), align);
}
NodePtr spread(NodePtr left, NodePtr right, VAlign align) {
  std::vector<Cell> cells;
  // The right side gets its natural width and the left side the rest: in 200, a right side of 50
  // leaves 150. A right side that asks for 250 is held to an even share, so both get 100.
  cells.push_back(Cell::flex(std::move(left)));
  cells.push_back(Cell::natural(std::move(right)));
  return row(std::move(cells), align);
}
NodePtr box(NodePtr child, BoxStyle style) {
  return std::make_unique<pdf_layout_detail::BoxNode>(std::move(child), std::move(style));
}
NodePtr rule(double thickness, QColor color) { return std::make_unique<pdf_layout_detail::RuleNode>(thickness, color); }
NodePtr rect(double width, double height, QColor color) {
  return std::make_unique<pdf_layout_detail::RectNode>(width, height, color);
}
NodePtr image(QImage picture, double height, std::optional<double> width) {
  return std::make_unique<pdf_layout_detail::ImageNode>(std::move(picture), height, width);
}
NodePtr tableRow(Nodes cells, TableRowStyle style) {
  return std::make_unique<pdf_layout_detail::TableRowNode>(std::move(cells), std::move(style));
}
NodePtr table(NodePtr header, Nodes rows) {
  return std::make_unique<pdf_layout_detail::TableNode>(std::move(header), std::move(rows));
}

}  // namespace qiro::pdf
