#include "core/pdf/pdf_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qiro::pdf {

namespace pdf_layout_detail {

constexpr const char* kSansFamily = "Noto Sans";
constexpr const char* kMonoFamily = "Liberation Mono";

bool hasFaces(const QString& family, std::initializer_list<const char*> styles) {
  if (!QFontDatabase::hasFamily(family)) return false;
  const QStringList available = QFontDatabase::styles(family);
  for (const char* style : styles) {
    if (!available.contains(QString::fromLatin1(style), Qt::CaseInsensitive)) return false;
  }
  return true;
}

// Line breaks of stored texts become line separators, which the text layout
// breaks at.
QString layoutText(QString content) {
  content.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  content.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return content;
}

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
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1.0, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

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

class TextNode final : public Node {
 public:
  TextNode(QString content, TextStyle style) : text_(layoutText(std::move(content))), style_(style) {}

  double heightFor(double width, const Context& ctx) const override {
    if (cachedWidth_ && *cachedWidth_ == width) return cachedHeight_;
    QTextLayout layout(text_, font(ctx), ctx.device);
    cachedHeight_ = breakLines(layout, width, style_.align);
    cachedWidth_ = width;
    return cachedHeight_;
  }

  double naturalWidth(const Context& ctx) const override {
    if (natural_) return *natural_;
    const QFontMetricsF metrics(font(ctx), ctx.device);
    double widest = 0;
    for (const QString& line : text_.split(QChar::LineSeparator)) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // A hair more, so that the text laid out at this width stays on one line.
    natural_ = std::ceil(widest) + 1;
    return *natural_;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    QTextLayout layout(text_, font(ctx), ctx.device);
    breakLines(layout, rect.width(), style_.align);
    painter.setPen(style_.color);
    layout.draw(&painter, rect.topLeft());
  }

 private:
  QFont font(const Context& ctx) const { return ctx.fonts->font(style_.face, style_.size, style_.letterSpacing); }

  QString text_;
  TextStyle style_;
  mutable std::optional<double> cachedWidth_;
  mutable double cachedHeight_ = 0;
  mutable std::optional<double> natural_;
};

class GapNode final : public Node {
 public:
  explicit GapNode(double size) : size_(size) {}
  double heightFor(double, const Context&) const override { return size_; }
  double naturalWidth(const Context&) const override { return size_; }
  void paint(QPainter&, const QRectF&, const Context&) const override {}

 private:
  double size_;
};

class ColumnNode final : public Node {
 public:
  ColumnNode(Nodes children, HAlign align) : children_(std::move(children)), align_(align) {}

  double heightFor(double width, const Context& ctx) const override {
    double total = 0;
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

 private:
  double childWidth(const Node& child, double width, const Context& ctx) const {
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
      total += cell.sizing == Cell::Sizing::fixed ? cell.amount : cell.node->naturalWidth(ctx);
    }
    return total;
  }

  void paint(QPainter& painter, const QRectF& rect, const Context& ctx) const override {
    const auto widths = widthsFor(rect.width(), ctx);
    double x = rect.left();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const double h = cells_[i].node->heightFor(widths[i], ctx);
      cells_[i].node->paint(painter, QRectF(x, placeY(rect, h, align_), widths[i], h), ctx);
      x += widths[i];
    }
  }

 private:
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
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i].sizing != Cell::Sizing::natural) continue;
      widths[i] = std::clamp(cells_[i].node->naturalWidth(ctx), 0.0, std::max(0.0, left));
      left -= widths[i];
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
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
    painter.restore();
    const QRectF inner = outer.marginsRemoved(style_.padding);
    const double cw = childWidth(inner.width(), ctx);
    const double ch = child_->heightFor(cw, ctx);
    child_->paint(painter, QRectF(placeX(inner, cw, style_.contentAlign), placeY(inner, ch, style_.contentVAlign), cw, ch),
                  ctx);
  }

 private:
  double outerWidth(double given, const Context& ctx) const {
    (void)ctx;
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
  double naturalWidth(const Context&) const override { return fitted(width_.value_or(1e9)).width(); }
  void paint(QPainter& painter, const QRectF& rect, const Context&) const override {
    if (picture_.isNull()) return;
    const QSizeF size = fitted(width_ ? std::min(*width_, rect.width()) : rect.width());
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

 private:
  std::vector<double> widthsFor(double width) const {
    double total = 0;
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

}  // namespace pdf_layout_detail

DocumentFonts DocumentFonts::bundled() {
  using namespace pdf_layout_detail;
  DocumentFonts fonts;
  const QString sans = QString::fromLatin1(kSansFamily);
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
    f.setStyleHint(QFont::TypeWriter);
  } else if (!sans.isEmpty()) {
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

}  // namespace qiro::pdf
