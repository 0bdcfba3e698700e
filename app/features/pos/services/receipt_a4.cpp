// The A4 receipt and credit note: a branded page (band, faint grid and
// watermark behind every page), the header once at the top of the first
// page, the template's blocks in its order, and the footer after the last
// block. The items table continues on as many pages as it needs; its header
// row is printed once.
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/pdf/pdf_document.h"
#include "core/utils/clock.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/receipt_layouts.h"

namespace qiro::documents {

namespace receipt_a4_detail {

using namespace pdf;
using settings::ReceiptBlock;
namespace pal = palette;

// Page margins in points. The top one is 0, so the flow begins at the paper's edge and build()
// itself makes room for the band with its first gap.
constexpr double kMarginLeft = 34;
constexpr double kMarginTop = 0;
constexpr double kMarginRight = 34;
constexpr double kMarginBottom = 40;
// Outer width of the totals box; its 12 pt padding on both sides leaves 236 pt for the rows.
constexpr double kTotalsWidth = 260;

// QPainter::rotate() takes degrees, while the angles below are written in radians.
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Paints what lies behind the content. It works in page coordinates, from the paper's top left
// corner and regardless of the margins. The grid and the watermark change opacity, pen and
// transform, so each is wrapped in save() and restore(); without them the rotation and the faint
// opacity would carry over to whatever the painter draws next.
void drawBackground(QPainter& painter, QSizeF page, const DocumentFonts& fonts) {
  // The band along the top edge: six equal segments.
  const QColor band[] = {pal::accent, pal::amber, pal::green, pal::ink, pal::accent, pal::amber};
  // The division, the loop's limit and the number of colours must stay at the same six.
  const double segment = page.width() / 6;
  for (int i = 0; i < 6; ++i) painter.fillRect(QRectF(i * segment, 0, segment, 6), band[i]);

  // The faint grid: 5 rows of 4 squares, 40 pt each with 3 pt around each,
  // its top 40 pt above the page and its right side 200 pt from the right edge.
  constexpr double cell = 46;
  // The position before rotation: 184 pt wide and 230 pt high, so its centre lies 292 pt from the
  // right edge and 75 pt below the top.
  const QRectF grid(page.width() - 200 - 4 * cell, -40, 4 * cell, 5 * cell);
  painter.save();
  painter.setOpacity(0.028);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moving the origin to the centre, turning, then moving back by half the size makes the grid
  // turn about its own centre. Rotating first would swing it around the page's corner. 0.785
  // radians is about 45 degrees.
  painter.translate(grid.center());
  painter.rotate(degrees(0.785));
  painter.translate(-grid.width() / 2, -grid.height() / 2);
  painter.setPen(QPen(pal::accent, 2));
  painter.setBrush(Qt::NoBrush);
  for (int r = 0; r < 5; ++r) {
    // Each square starts 3 pt inside its 46 pt cell, so neighbours are 6 pt apart: the first
    // column begins at 3, the second at 49.
    for (int c = 0; c < 4; ++c) painter.drawRect(QRectF(c * cell + 3, r * cell + 3, 40, 40));
  }
  painter.restore();

  // The watermark: its left side 18 pt left of the page, its bottom 60 pt
  // above the bottom edge.
  painter.save();
  const QFont font = fonts.font(Face::bold, 90, 4);
  // Measured for the painter's own device, so the width and height match the resolution at which
  // the word is drawn.
  const QFontMetricsF metrics(font, painter.device());
  const QString word = QStringLiteral("QIRO");
  const double w = metrics.horizontalAdvance(word);
  const double h = metrics.height();
  // The box before rotation, its height taken from the font. The negative left side lets the word
  // start off the paper.
  const QRectF area(-18, page.height() - 60 - h, w, h);
  painter.setOpacity(0.04);
  painter.setFont(font);
  painter.setPen(pal::ink);
  painter.translate(area.center());
  // A negative angle turns counter-clockwise, so the word climbs to the right by about 11.5
  // degrees.
  painter.rotate(degrees(-0.2));
  // drawText() places the baseline, not the top. Adding the ascent to the top of the centred box
  // puts the text inside it: with a height of 120 and an ascent of 90, the baseline falls 30 below
  // the centre.
  painter.drawText(QPointF(-w / 2, -h / 2 + metrics.ascent()), word);
  painter.restore();
}

// Lays out one prepared receipt. The constructor settles the tax, build() walks the template's
// blocks, and the other methods return nodes or add to the flow they are given. It holds
// references into the prepared receipt, which must outlive it.
class A4Receipt {
 public:
  explicit A4Receipt(const PreparedReceipt& r) : r_(r), s_(r.strings), in_(r.in) {
    // A missing rate counts as 0 and one outside 0 to 100 is pulled to the nearer end, so 120
    // becomes 100. The clamped rate is used for the amount and is also the one printed beside it,
    // so the two agree.
    const double p = std::clamp(in_.taxPercent.value_or(0.0), 0.0, 100.0);
    taxPercent_ = p;
    tax_ = includedTax(in_.grandTotal, p);
  }

  QByteArray build() {
    Flow flow;
    // With no top margin, these 16 pt keep the header clear of the band, which is 6 pt high.
    flow.add(gap(16));
    flow.add(header());
    if (const auto note = present(in_.receiptTemplate.headerNote)) {
      flow.add(gap(10));
      flow.add(label(*note, Face::regular, 10, pal::muted, HAlign::center));
    }
    flow.add(gap(12));
    const auto& layout = in_.receiptTemplate;
    // The date, the payment method and the reference share one strip, so two blocks of the
    // template lead to a single print. It stands where receiptMeta is when that block shows, else
    // where paymentMethod is. With both shown and paymentMethod listed first, nothing prints at
    // paymentMethod and the whole strip comes at receiptMeta.
    const bool metaStrip = layout.shows(ReceiptBlock::receiptMeta) || layout.shows(ReceiptBlock::paymentMethod);
    const ReceiptBlock stripPlace =
        layout.shows(ReceiptBlock::receiptMeta) ? ReceiptBlock::receiptMeta : ReceiptBlock::paymentMethod;
    bool stripDone = false;
    for (const ReceiptBlock block : layout.blocks) {
      // `metaStrip` is needed because stripPlace falls back to paymentMethod even when neither
      // block shows. `stripDone` keeps a block listed twice from printing the strip again; the
      // repeat goes to addBlock(), which prints nothing for it.
      if (block == stripPlace && metaStrip && !stripDone) {
        flow.add(meta());
        stripDone = true;
        continue;
      }
      addBlock(flow, block);
    }
    flow.add(gap(22));
    flow.add(footer());
    // A copy for the callback to capture by value, so the painter does not depend on this object.
    const DocumentFonts fonts = r_.fonts;
    return writePaged(flow, QSizeF(kA4Width, kA4Height),
                      QMarginsF(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom), fonts,
                      [fonts](QPainter& painter, QSizeF page) { drawBackground(painter, page, fonts); },
                      DocumentInfo{.title = qs(in_.isRefund ? s_.creditNoteTitle : s_.receiptTitle)});
  }

 private:
  // The box is 72 × 48 with 6 pt of padding on each side, hence the subtractions for the image: 36
  // high and 60 wide. A null logo is replaced by the word.
  NodePtr brandBox() const {
    NodePtr inside = r_.productLogo.isNull()
                         ? label("QIRO", Face::bold, 18, pal::accent, HAlign::left, 1.4)
                         : image(r_.productLogo, 48 - 12, 72.0 - 12);
    return box(std::move(inside), BoxStyle{.gradient = std::make_pair(withOpacity(pal::accent, 0.12),
                                                                      withOpacity(pal::amber, 0.08)),
                                           .radius = 10,
                                           .padding = QMarginsF(6, 6, 6, 6),
                                           .width = 72,
                                           .height = 48,
                                           .contentAlign = HAlign::center,
                                           .contentVAlign = VAlign::center});
  }

  NodePtr storeColumn() const {
    Nodes lines;
    lines.push_back(label(in_.storeName, Face::bold, 20, pal::ink));
    if (in_.storeAddress && !in_.storeAddress->empty()) {
      lines.push_back(label(*in_.storeAddress, Face::regular, 10, pal::muted));
    }
    if (const auto phone = present(in_.storePhone)) lines.push_back(label(*phone, Face::regular, 10, pal::muted));
    lines.push_back(gap(3));
    // Three dashes of 8 pt with 3 pt between them and 6 pt after take 36 pt; the tagline gets the
    // rest of the row.
    std::vector<Cell> mark;
    mark.push_back(Cell::natural(rect(8, 2, pal::accent)));
    mark.push_back(Cell::fixed(gap(3), 3));
    mark.push_back(Cell::natural(rect(8, 2, pal::amber)));
    mark.push_back(Cell::fixed(gap(3), 3));
    mark.push_back(Cell::natural(rect(8, 2, pal::green)));
    mark.push_back(Cell::fixed(gap(6), 6));
    mark.push_back(Cell::flex(label(s_.tagline, Face::bold, 9, pal::accent)));
    lines.push_back(row(std::move(mark), VAlign::center));
    return column(std::move(lines));
  }

  NodePtr header() const {
    // A refund changes the title and its colour; the rest of the header is the same for both
    // documents.
    NodePtr heading = documentHeading(brandBox(), storeColumn(), in_.isRefund ? s_.creditNoteTitle : s_.receiptTitle,
                                      in_.isRefund ? pal::accent : pal::ink, 1.8, in_.receiptNumber);
    return column(nodes(std::move(heading), gap(12), rule(1, pal::rule)));
  }

  NodePtr metaCell(std::string_view title, std::string_view value, Face face, QColor colour) const {
    return column(nodes(label(title, Face::regular, 8.5, pal::muted), gap(2), label(value, face, 10.5, colour)));
  }

  // With both blocks shown the strip reads date, method, reference, with a divider on each side of
  // the method. With only receiptMeta it holds the date and the reference without a divider, and
  // with only paymentMethod a single cell.
  NodePtr meta() const {
    const auto& layout = in_.receiptTemplate;
    const bool withMeta = layout.shows(ReceiptBlock::receiptMeta);
    const bool withPayment = layout.shows(ReceiptBlock::paymentMethod);
    std::vector<Cell> cells;
    // Takes 21 pt of the row: a 1 pt line with 10 pt on each side.
    auto divider = [&cells] {
      cells.push_back(Cell::fixed(gap(10), 10));
      cells.push_back(Cell::natural(rect(1, 32, pal::rule)));
      cells.push_back(Cell::fixed(gap(10), 10));
    };
    if (withMeta) {
      cells.push_back(
          Cell::flex(metaCell("Date", dayMonthYearTime(in_.recordedAt, r_.french), Face::bold, pal::ink)));
    }
    if (withPayment) {
      if (withMeta) divider();
      // A sale without a recorded method is shown as cash, in the wording of the strings; a
      // recorded one is printed in capitals.
      const auto method = in_.paymentMethod ? qs(*in_.paymentMethod).toUpper().toStdString() : std::string(s_.cashText);
      cells.push_back(Cell::flex(metaCell(s_.paymentLabel, method, Face::bold, pal::accent)));
      if (withMeta) divider();
    }
    if (withMeta) {
      // Only the end of the sale's id, at most 12 characters, so that it fits the cell.
      cells.push_back(Cell::flex(metaCell("Reference", lastCharacters(in_.saleId, 12), Face::monoBold, pal::ink)));
    }
    return box(row(std::move(cells), VAlign::center), BoxStyle{.fill = pal::panel,
                                                               .border = pal::rule,
                                                               .borderWidth = 1,
                                                               .radius = 10,
                                                               .padding = QMarginsF(14, 10, 14, 10)});
  }

  NodePtr labelled(std::string_view name, const std::string& value) const {
    return label(std::string(name) + ": " + value, Face::regular, 10, pal::muted);
  }

  // Adds the table row by row, not as one node, which lets the flow break pages between lines.
  void addItems(Flow& flow) const {
    flow.add(gap(16));
    // Relative column widths for name, quantity, unit price and total. They add up to 8.8, so the
    // name gets about 48% and the quantity about 11%. The header and the lines must use the same
    // ratios or the columns would not line up.
    const std::vector<double> ratios{4.2, 1, 1.8, 1.8};
    // A table without items is just its header, which then draws the closing line itself.
    // Otherwise the last item draws it.
    const bool lastIsHeader = in_.items.empty();
    auto head = [&](std::string_view t, HAlign a) { return label(t, Face::bold, 9, pal::ink, a, 0.6); };
    NodePtr headerRow = tableRow(nodes(head(s_.itemHeader, HAlign::left), head(s_.qtyHeader, HAlign::center),
                                       head(s_.unitPriceHeader, HAlign::right), head("Total", HAlign::right)),
                                 TableRowStyle{.ratios = ratios,
                                               .cellPadding = QMarginsF(8, 8, 8, 8),
                                               .fill = pal::panel,
                                               .topLine = 1.4,
                                               .topLineColor = pal::accent,
                                               .bottomLine = lastIsHeader ? 0.8 : 0,
                                               .bottomLineColor = pal::rule});
    if (lastIsHeader) {
      flow.add(std::move(headerRow));
      return;
    }
    const bool identifiers = in_.receiptTemplate.shows(ReceiptBlock::itemIdentifiers);
    for (std::size_t i = 0; i < in_.items.size(); ++i) {
      const auto& item = in_.items[i];
      Nodes name;
      name.push_back(label(item.productName, Face::regular, 10.5, pal::ink));
      if (identifiers) {
        // The line under the name appears only when the receipt has an identifier for this item,
        // so items with and without one can stand in the same table.
        if (const auto id = r_.identifierFor(item)) {
          name.push_back(label(std::string(s_.identifierLabel) + ": " + *id, Face::mono, 8.5, pal::muted));
        }
      }
      const bool last = i + 1 == in_.items.size();
      // Rows draw a thin line on top, and the last one also a thicker one below, so no border is
      // drawn twice between neighbours. The index counts from 0, so the tint falls on the second,
      // fourth and sixth rows.
      NodePtr line = tableRow(nodes(column(std::move(name)),
                                    label(std::to_string(item.quantity), Face::mono, 10, pal::ink, HAlign::center),
                                    label(r_.money(item.unitPrice), Face::mono, 9.5, pal::muted, HAlign::right),
                                    label(r_.money(item.totalPrice), Face::monoBold, 10, pal::ink, HAlign::right)),
                              TableRowStyle{.ratios = ratios,
                                            .cellPadding = QMarginsF(8, 7, 8, 7),
                                            .fill = i % 2 == 1 ? withOpacity(pal::panel, 0.5) : QColor(Qt::transparent),
                                            .topLine = 0.5,
                                            .topLineColor = pal::rule,
                                            .bottomLine = last ? 0.8 : 0,
                                            .bottomLineColor = pal::rule});
      // The header row stays with the first line.
      if (i == 0) {
        // One column makes a single flow node of the two. The header is moved away here, which is
        // sound because this branch runs once; it must not be used in later rounds.
        flow.add(column(nodes(std::move(headerRow), std::move(line))));
      } else {
        flow.add(std::move(line));
      }
    }
  }

  // The label takes its natural width and the value fills the rest from the right, 8 pt apart.
  // `large` marks the main total, in bold at 11.5 pt.
  NodePtr totalRow(std::string_view name, std::string_view value, QColor labelColour, QColor valueColour,
                   bool large = false) const {
    const double size = large ? 11.5 : 9.5;
    std::vector<Cell> cells;
    cells.push_back(Cell::natural(label(name, large ? Face::bold : Face::regular, size, labelColour)));
    cells.push_back(Cell::fixed(gap(8), 8));
    cells.push_back(Cell::flex(label(value, large ? Face::monoBold : Face::mono, size, valueColour, HAlign::right)));
    return column(nodes(gap(2), row(std::move(cells), VAlign::top), gap(2)));
  }

  NodePtr totals() const {
    Nodes rows;
    rows.push_back(totalRow(s_.subtotalLabel, r_.money(r_.subtotal), pal::muted, pal::ink));
    // A discount of 0 prints no row. The minus sign is text put before the formatted amount, so
    // the discount is expected as a positive number; the refunded total below does the same.
    if (r_.discount >= 1) {
      rows.push_back(totalRow(s_.discountLabel, "- " + r_.money(r_.discount), pal::accent, pal::accent));
    }
    // No row when the tax comes to 0, as it does for a missing rate. The label falls back to
    // "Tax", and the clamped rate follows in brackets.
    if (tax_ > 0) {
      const std::string name = present(in_.taxLabel).value_or("Tax") + " (" + percentTwoDecimals(taxPercent_) + "%)";
      rows.push_back(totalRow(name, r_.money(tax_), pal::muted, pal::ink));
    }
    rows.push_back(gap(5));
    rows.push_back(rule(1, pal::rule));
    rows.push_back(gap(7));
    if (in_.isRefund) {
      rows.push_back(totalRow(s_.refundedTotal, "- " + r_.money(in_.grandTotal), pal::accent, pal::accent, true));
      rows.push_back(gap(6));
      rows.push_back(rule(1, pal::rule));
      rows.push_back(gap(6));
      // Without a refund date the moment of printing is used, so two prints of such a credit note
      // can show different times.
      const DateTime refundedAt = in_.refundedAt.value_or(DateTime::now());
      rows.push_back(totalRow(s_.refundedOnLabel, dayMonthYearTime(refundedAt, false, " - "), pal::muted, pal::ink));
      if (const auto reason = present(in_.refundReason)) {
        rows.push_back(gap(4));
        rows.push_back(totalRow(s_.reasonLabel, *reason, pal::muted, pal::ink));
      }
    } else {
      rows.push_back(totalRow("TOTAL", r_.money(in_.grandTotal), pal::ink, pal::ink, true));
    }
    const auto& layout = in_.receiptTemplate;
    // Three conditions: a balance was given, it is above 0, and the template shows the block. The
    // warranty below likewise needs both its text and its block. Both rows stand under the total,
    // wherever their blocks are listed.
    if (in_.balanceDue && *in_.balanceDue > 0 && layout.shows(ReceiptBlock::balanceDue)) {
      rows.push_back(gap(4));
      rows.push_back(totalRow(s_.balanceDueLabel, r_.money(*in_.balanceDue), pal::muted, pal::ink));
    }
    if (const auto warranty = present(in_.warrantyText); warranty && layout.shows(ReceiptBlock::warranty)) {
      rows.push_back(gap(4));
      rows.push_back(totalRow(s_.warrantyLabel, *warranty, pal::muted, pal::ink));
    }
    return aligned(box(column(std::move(rows)), BoxStyle{.fill = pal::panel,
                                                         .border = pal::rule,
                                                         .borderWidth = 1,
                                                         .radius = 10,
                                                         .padding = QMarginsF(12, 12, 12, 12),
                                                         .width = kTotalsWidth}),
                   HAlign::right);
  }

  // Prints one block at its place in the template. Blocks that depend on data add their gap inside
  // the test, so an absent customer or logo leaves no blank space. The switch has no default: a
  // block added to the enum without a case here would print nothing.
  void addBlock(Flow& flow, ReceiptBlock block) const {
    const auto& layout = in_.receiptTemplate;
    switch (block) {
      case ReceiptBlock::logo:
        if (!r_.storeLogo.isNull()) {
          flow.add(image(r_.storeLogo, 44));
          flow.add(gap(10));
        }
        break;
      case ReceiptBlock::customerName:
        if (const auto name = present(in_.customerName)) {
          std::vector<Cell> cells;
          cells.push_back(Cell::natural(label(std::string(s_.billedTo) + ": ", Face::regular, 10, pal::muted)));
          cells.push_back(Cell::flex(label(*name, Face::bold, 10.5, pal::ink)));
          flow.add(gap(10));
          // Aligned at the bottom because the two labels differ in size, 10 and 10.5 pt.
          flow.add(row(std::move(cells), VAlign::bottom));
        }
        break;
      case ReceiptBlock::customerPhone:
        if (const auto phone = present(in_.customerPhone)) {
          flow.add(gap(4));
          flow.add(labelled(s_.phoneLabel, *phone));
        }
        break;
      case ReceiptBlock::customerAddress:
        if (const auto address = present(in_.customerAddress)) {
          flow.add(gap(4));
          flow.add(labelled(s_.addressLabel, *address));
        }
        break;
      case ReceiptBlock::servedBy:
        if (const auto who = present(in_.servedBy)) {
          flow.add(gap(4));
          flow.add(labelled(s_.servedByLabel, *who));
        }
        break;
      case ReceiptBlock::items:
        addItems(flow);
        break;
      case ReceiptBlock::totals:
        flow.add(gap(14));
        flow.add(totals());
        break;
      case ReceiptBlock::customNotes:
        // This gap is added even when there are no custom lines. Two lines add 2 pt after each and
        // 8 pt at the end, 22 pt of space in total besides the text.
        flow.add(gap(10));
        if (!layout.customLines.empty()) {
          for (const auto& line : layout.customLines) {
            flow.add(label(line.text, line.emphasise ? Face::bold : Face::regular, 9, pal::muted, HAlign::center));
            flow.add(gap(2));
          }
          flow.add(gap(8));
        }
        break;
      case ReceiptBlock::thanks:
        flow.add(gap(8));
        flow.add(label(s_.thanksText, Face::bold, 12, pal::ink, HAlign::center));
        break;
      case ReceiptBlock::branding:
        flow.add(gap(3));
        flow.add(label(s_.poweredBy, Face::bold, 9, pal::accent, HAlign::center));
        break;
      // Printed elsewhere: store details in the header, identifiers in the
      // table, warranty and balance in the totals box, the payment method in
      // the meta strip.
      case ReceiptBlock::storeDetails:
      case ReceiptBlock::itemIdentifiers:
      case ReceiptBlock::warranty:
      case ReceiptBlock::balanceDue:
      case ReceiptBlock::paymentMethod:
      case ReceiptBlock::receiptMeta:
        break;
    }
  }

  // The rule and the coloured bars print with or without a note. The six bars touch, giving a
  // strip 144 pt wide that repeats the colours of the top band in the same order.
  NodePtr footer() const {
    Nodes parts;
    parts.push_back(rule(1, pal::rule));
    parts.push_back(gap(14));
    std::vector<Cell> bars;
    for (const QColor& c : {pal::accent, pal::amber, pal::green, pal::ink, pal::accent, pal::amber}) {
      bars.push_back(Cell::natural(rect(24, 3, c)));
    }
    parts.push_back(aligned(row(std::move(bars)), HAlign::center));
    if (const auto note = present(in_.receiptTemplate.footerNote)) {
      parts.push_back(gap(10));
      parts.push_back(label(*note, Face::regular, 9, pal::muted, HAlign::center));
    }
    return column(std::move(parts));
  }

  const PreparedReceipt& r_;
  const ReceiptStrings& s_;
  const ReceiptRequest& in_;
  // Both are set in the constructor and only read afterwards, by totals().
  double taxPercent_ = 0;
  std::int64_t tax_ = 0;
};

}  // namespace receipt_a4_detail

QByteArray buildA4Receipt(const PreparedReceipt& receipt) { return receipt_a4_detail::A4Receipt(receipt).build(); }

}  // namespace qiro::documents
