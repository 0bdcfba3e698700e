// The roll receipt and credit note (58 mm or 80 mm thermal paper): one page
// as tall as its content, black text and two greys, the template's blocks in
// its order under the store's name.
#include <QColor>

#include "core/pdf/pdf_document.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/receipt_layouts.h"

namespace qiro::documents {

namespace receipt_roll_detail {

using namespace pdf;
using settings::ReceiptBlock;

constexpr double kMargin = 11.34;  // 4 mm
const QColor kBlack(Qt::black);

class RollReceipt {
 public:
  // Keeps references to the prepared receipt, its strings and its request, so all three must
  // outlive this object. The tax is worked out here once, from the grand total; a missing rate
  // counts as 0.
  explicit RollReceipt(const PreparedReceipt& r) : r_(r), s_(r.strings), in_(r.in) {
    // The roll uses the rate as given, unclamped.
    tax_ = includedTax(in_.grandTotal, in_.taxPercent.value_or(0.0));
  }

  // Lays the page out from top to bottom: store name, header note, credit note title and a rule,
  // then the template's blocks, then refund reason and footer note. The template orders the blocks
  // alone; what stands around them keeps its place whatever the template says.
  QByteArray build() {
    Flow flow;
    flow.add(rollLabel(in_.storeName, Face::bold, 13, kBlack, HAlign::center));
    if (const auto note = present(in_.receiptTemplate.headerNote)) {
      flow.add(rollLabel(*note, Face::regular, 8, kBlack, HAlign::center));
    }
    if (in_.isRefund) {
      // Upper-cased as Qt text rather than byte by byte, because an accented French letter takes
      // several bytes in a std::string.
      const std::string title = "*** " + qs(s_.creditNoteTitle).toUpper().toStdString() + " ***";
      flow.add(rollLabel(title, Face::bold, 10, kBlack, HAlign::center));
    }
    addRule(flow);
    for (const ReceiptBlock block : in_.receiptTemplate.blocks) addBlock(flow, block);
    if (in_.isRefund) {
      if (const auto reason = present(in_.refundReason)) {
        flow.add(gap(2));
        flow.add(rollLabel(std::string(s_.reasonLabel) + ": " + *reason, Face::regular, 8, kBlack));
      }
    }
    if (const auto note = present(in_.receiptTemplate.footerNote)) {
      flow.add(rollLabel(*note, Face::regular, 8, kBlack, HAlign::center));
    }
    // Every paper but 58 mm is given the 80 mm width; generateReceipt has already sent A4
    // elsewhere. With 4 mm of margin on both sides, 50 mm or 72 mm is left for the content.
    const double width = in_.receiptTemplate.paper == settings::ReceiptPaper::mm58 ? mm(58) : mm(80);
    return writeMeasured(flow, width, QMarginsF(kMargin, kMargin, kMargin, kMargin), r_.fonts,
                         DocumentInfo{.title = qs(in_.isRefund ? s_.creditNoteTitle : s_.receiptTitle)});
  }

 private:
  static void addRule(Flow& flow) { flow.add(rollRule()); }

  // The value's colour comes before the label's, the reverse of the order in which the texts are
  // passed.
  static NodePtr kv(std::string_view name, std::string_view value, double size = 8.5, bool bold = false,
                    QColor valueColour = kBlack, QColor labelColour = kBlack, double valueSize = 0) {
    return rollPair(name, value, size, bold, valueColour, labelColour, valueSize);
  }

  // Prints one group per sale line: name, optional identifier, then quantity and amounts. Whether
  // identifiers show is asked of the template once, wherever itemIdentifiers stands among its
  // blocks.
  void addItems(Flow& flow) const {
    addRule(flow);
    const bool identifiers = in_.receiptTemplate.shows(ReceiptBlock::itemIdentifiers);
    for (const auto& item : in_.items) {
      Nodes parts;
      parts.push_back(rollLabel(item.productName, Face::regular, 8.5, kBlack));
      if (identifiers) {
        // A line without an identifier under either of its keys gets no identifier row, not an
        // empty one.
        if (const auto id = r_.identifierFor(item)) {
          parts.push_back(rollLabel(std::string(s_.identifierLabel) + ": " + *id, Face::regular, 7, palette::rollGrey));
        }
      }
      // Two pieces at 1500 with a line total of 3000 read "2 x 1500" on the left and 3000 on the
      // right, each amount formatted by money(). The right side is the stored line total, not a
      // product worked out here.
      const std::string each = std::to_string(item.quantity) + " x " + r_.money(item.unitPrice);
      parts.push_back(kv(each, r_.money(item.totalPrice), 8, false, kBlack, palette::rollGrey, 8.5));
      parts.push_back(gap(2));
      // The parts go in as one column, so the flow receives a sale line as a single node.
      flow.add(column(std::move(parts)));
    }
  }

  // Prints the amounts prepared by generateReceipt without adding them up again. The tax is a part
  // of the grand total, so its row is information and not a further charge.
  void addTotals(Flow& flow) const {
    addRule(flow);
    flow.add(kv(s_.subtotalLabel, r_.money(r_.subtotal)));
    // The minus sign is text put before a positive amount: a discount of 1000 prints as "- 1000"
    // in the store's money format.
    if (r_.discount >= 1) flow.add(kv(s_.discountLabel, "- " + r_.money(r_.discount)));
    if (tax_ > 0) flow.add(kv(present(in_.taxLabel).value_or("Tax"), r_.money(tax_)));
    flow.add(gap(2));
    flow.add(kv(in_.isRefund ? s_.refundedTotal : "TOTAL", r_.money(in_.grandTotal), 11, true));
  }

  // Adds one template block to the flow. A block whose data is absent adds nothing, so the blocks
  // around it close up.
  void addBlock(Flow& flow, ReceiptBlock block) const {
    const auto& layout = in_.receiptTemplate;
    switch (block) {
      case ReceiptBlock::logo:
        if (!r_.storeLogo.isNull()) flow.add(image(r_.storeLogo, 36));
        break;
      case ReceiptBlock::storeDetails:
        if (in_.storeAddress && !in_.storeAddress->empty()) {
          flow.add(rollLabel(*in_.storeAddress, Face::regular, 8, kBlack, HAlign::center));
        }
        if (const auto phone = present(in_.storePhone)) {
          flow.add(rollLabel(*phone, Face::regular, 8, kBlack, HAlign::center));
        }
        break;
      case ReceiptBlock::receiptMeta:
        // Whole, wrapping on a narrow roll: a cut number names another receipt.
        flow.add(kv("Reference", in_.receiptNumber, 8));
        flow.add(kv("Date", slashedDateTime(in_.recordedAt), 8));
        break;
      case ReceiptBlock::servedBy:
        if (const auto v = present(in_.servedBy)) flow.add(kv(s_.servedByLabel, *v, 8));
        break;
      case ReceiptBlock::customerName:
        if (const auto v = present(in_.customerName)) flow.add(kv(s_.billedTo, *v, 8));
        break;
      case ReceiptBlock::customerPhone:
        if (const auto v = present(in_.customerPhone)) flow.add(kv(s_.phoneLabel, *v, 8));
        break;
      case ReceiptBlock::customerAddress:
        if (const auto v = present(in_.customerAddress)) flow.add(kv(s_.addressLabel, *v, 8));
        break;
      case ReceiptBlock::items:
        addItems(flow);
        break;
      case ReceiptBlock::warranty:
        if (const auto v = present(in_.warrantyText)) flow.add(kv(s_.warrantyLabel, *v, 8));
        break;
      case ReceiptBlock::totals:
        addTotals(flow);
        break;
      case ReceiptBlock::paymentMethod: {
        // Absence alone selects the cash wording; a stored method such as "mobile" prints as
        // "MOBILE".
        const auto method =
            in_.paymentMethod ? qs(*in_.paymentMethod).toUpper().toStdString() : std::string(s_.cashText);
        flow.add(gap(2));
        flow.add(kv(s_.paymentLabel, method, 8));
        break;
      }
      case ReceiptBlock::balanceDue:
        // A missing, zero or negative balance prints no row.
        if (in_.balanceDue && *in_.balanceDue > 0) {
          flow.add(kv(s_.balanceDueLabel, r_.money(*in_.balanceDue), 9, true));
        }
        break;
      case ReceiptBlock::customNotes:
        for (const auto& line : layout.customLines) {
          flow.add(rollLabel(line.text, line.emphasise ? Face::bold : Face::regular, 8, kBlack, HAlign::center));
        }
        break;
      case ReceiptBlock::thanks:
        // A footer note closes the receipt instead.
        if (!present(layout.footerNote)) flow.add(rollLabel(s_.thanksText, Face::bold, 9, kBlack, HAlign::center));
        break;
      case ReceiptBlock::branding:
        flow.add(gap(2));
        flow.add(rollLabel(s_.poweredBy, Face::regular, 7, palette::rollGrey, HAlign::center));
        break;
      // Not a block of its own: addItems reads it as a switch for the row under each product name.
      // The empty case keeps it from printing anything here.
      case ReceiptBlock::itemIdentifiers:
        break;
    }
  }

  const PreparedReceipt& r_;
  const ReceiptStrings& s_;
  const ReceiptRequest& in_;
  std::int64_t tax_ = 0;
};

}  // namespace receipt_roll_detail

QByteArray buildThermalReceipt(const PreparedReceipt& receipt) {
  // The temporary RollReceipt lives until build() has returned the bytes, so its references into
  // the receipt hold throughout.
  return receipt_roll_detail::RollReceipt(receipt).build();
}

}  // namespace qiro::documents
