// The receipt of a credit payment: a card layout on A4, and on a roll (one
// page as tall as its content) lines as the roll receipt prints them, the
// payment method by its name. Of the template it reads the paper, the notes,
// the custom lines and the paymentMethod, customNotes, thanks and branding
// blocks; the amounts print as given.
#include "features/pos/services/payment_receipt.h"

#include <algorithm>

#include "core/models/payment_method.h"
#include "core/pdf/pdf_document.h"
#include "core/utils/text.h"
#include "features/pos/services/document_parts.h"
#include "features/pos/services/document_text.h"

namespace qiro::documents {

namespace payment_receipt_detail {

using namespace pdf;
using settings::ReceiptBlock;
namespace pal = palette;

// One row of the balance card: the label takes its natural width, 8 pt stay free, and the value
// gets the rest, pushed to the right edge. `large` moves both sides together from 9.5 pt regular
// to 11.5 pt bold, for the line that closes the card. The 2 pt above and below belong to the row,
// so two stacked rows stand 4 pt apart.
NodePtr totalRow(std::string_view name, std::string_view value, QColor colourOfLabel, QColor colourOfValue,
                 bool large = false) {
  const double size = large ? 11.5 : 9.5;
  std::vector<Cell> cells;
  cells.push_back(Cell::natural(label(name, large ? Face::bold : Face::regular, size, colourOfLabel)));
  cells.push_back(Cell::fixed(gap(8), 8));
  cells.push_back(Cell::flex(label(value, large ? Face::monoBold : Face::mono, size, colourOfValue, HAlign::right)));
  return column(nodes(gap(2), row(std::move(cells), VAlign::top), gap(2)));
}

// The name of a payment method given by its id, whatever its case ("MOMO_MTN"
// is MTN Mobile Money); a text that names no method prints as it is.
std::string methodName(std::string_view method, bool french) {
  // Compared in lower case and without outer spaces, so " MOMO_MTN " is looked up as "momo_mtn".
  const std::string id = text::lowerAscii(text::trimmedView(method));
  // Two ids are accepted by hand next to those listed in paymentMethods, so they reach the lookup
  // below whether or not the table holds them.
  const bool known = id == "mtn_momo" || id == "orange_money" ||
                     std::ranges::any_of(paymentMethods, [&id](const PaymentMethodInfo& info) { return info.id == id; });
  // Unknown text leaves here, before the lookup by id, and keeps its own case: " Cheque " prints
  // as "Cheque".
  if (!known) return text::trimmed(method);
  return std::string(paymentMethodLabel(recordedPaymentMethodFromId(id), french ? Language::french : Language::english));
}

// Builds one receipt from one request. build() chooses the layout by paper: for A4 the private
// methods each return a node that build() adds to the flow, while buildRoll() fills a flow of its
// own. The order of the flow.add calls is the order on paper.
class PaymentReceipt {
 public:
  // Keeps references to the request and to the strings of its language, not copies, so the request
  // must outlive this object.
  explicit PaymentReceipt(const PaymentReceiptRequest& in)
      : in_(in), s_(ReceiptStrings::forLocale(in.languageCode)), fonts_(DocumentFonts::bundled()) {}

  QByteArray build() const {
    // Any paper other than A4 is treated as a roll; the code below can count on A4.
    if (in_.receiptTemplate.paper != settings::ReceiptPaper::a4) return buildRoll();
    Flow flow;
    std::vector<Cell> band;
    // The colour band is ordinary flow content: four flexible cells share the width between the
    // margins, and it prints once, at the start. The A4 sale receipt paints its band as a page
    // background instead.
    for (const QColor& c : {pal::accent, pal::amber, pal::green, pal::ink}) band.push_back(Cell::flex(rule(6, c)));
    flow.add(row(std::move(band)));
    flow.add(gap(16));
    flow.add(header());
    // The gap is added together with the note, so a missing note leaves no hole. The optional
    // parts below follow the same pattern.
    if (const auto note = present(in_.receiptTemplate.headerNote)) {
      flow.add(gap(10));
      flow.add(label(*note, Face::regular, 10, pal::muted, HAlign::center));
    }
    flow.add(gap(16));
    flow.add(rule(1, pal::rule));
    flow.add(gap(14));
    flow.add(customerLine());
    flow.add(gap(18));
    flow.add(amountCard());
    flow.add(gap(16));
    flow.add(balanceCard());
    flow.add(gap(24));
    flow.add(closing());
    const DocumentInfo info{.title = qs(s_.paymentReceiptTitle)};
    // The empty argument is the place of the background painter, so pages carry nothing but the
    // flow.
    return writePaged(flow, QSizeF(kA4Width, kA4Height), QMarginsF(34, 24, 34, 40), fonts_, {}, info);
  }

 private:
  // On a roll: black lines under the store's name, each amount on its line.
  QByteArray buildRoll() const {
    const QColor black(Qt::black);
    const auto& layout = in_.receiptTemplate;
    Flow flow;
    flow.add(rollLabel(in_.storeName, Face::bold, 13, black, HAlign::center));
    if (!in_.storeAddress.empty()) flow.add(rollLabel(in_.storeAddress, Face::regular, 8, black, HAlign::center));
    if (const auto phone = present(in_.storePhone)) flow.add(rollLabel(*phone, Face::regular, 8, black, HAlign::center));
    if (const auto note = present(layout.headerNote)) {
      flow.add(rollLabel(*note, Face::regular, 8, black, HAlign::center));
    }
    flow.add(gap(2));
    // Upper-cased as a QString because its toUpper() also converts accented letters ("ç" to "Ç"),
    // which a byte-wise conversion of UTF-8 would miss.
    flow.add(rollLabel(qs(s_.paymentReceiptTitle).toUpper().toStdString(), Face::bold, 10, black, HAlign::center));
    flow.add(rollRule());
    flow.add(rollPair("Reference", in_.receiptNumber, 8));
    flow.add(rollPair("Date", slashedDateTime(in_.paidAt), 8));
    flow.add(rollPair(s_.billedTo, in_.customerName, 8));
    flow.add(rollRule());
    flow.add(rollPair(s_.amountPaidLabel, money(in_.amountPaid), 11, true));
    // Needs both a recorded method and the template's consent; either one missing drops the line.
    if (!in_.paymentMethod.empty() && layout.shows(ReceiptBlock::paymentMethod)) {
      flow.add(rollPair(s_.paymentLabel, methodName(in_.paymentMethod, in_.languageCode == "fr"), 8));
    }
    flow.add(rollRule());
    flow.add(rollPair(s_.originalCreditLabel, money(in_.originalAmount)));
    flow.add(rollPair(s_.previouslyPaidLabel, money(in_.previouslyPaid)));
    flow.add(gap(2));
    // Below 1 means zero or negative, so an overpaid credit prints as settled and not as a
    // negative balance. With 10000 owed, 4000 paid before and 6000 now, the request carries 0 and
    // the settled line prints; a balance of 1 still prints as an amount. balanceCard() applies the
    // same test, so keep the two alike.
    if (in_.remainingBalance < 1) {
      flow.add(rollLabel(s_.fullySettled, Face::bold, 9, black, HAlign::center));
    } else {
      flow.add(rollPair(s_.remainingBalanceLabel, money(in_.remainingBalance), 9, true));
    }
    flow.add(rollRule());
    if (layout.shows(ReceiptBlock::customNotes)) {
      for (const auto& line : layout.customLines) {
        flow.add(rollLabel(line.text, line.emphasise ? Face::bold : Face::regular, 8, black, HAlign::center));
      }
    }
    if (const auto note = present(layout.footerNote)) {
      flow.add(rollLabel(*note, Face::regular, 8, black, HAlign::center));
    }
    if (layout.shows(ReceiptBlock::thanks)) flow.add(rollLabel(s_.thanksText, Face::bold, 9, black, HAlign::center));
    if (layout.shows(ReceiptBlock::branding)) {
      flow.add(gap(2));
      flow.add(rollLabel(s_.poweredBy, Face::regular, 7, palette::rollGrey, HAlign::center));
    }
    // A4 never gets here, as build() has already taken it, so what is not 58 mm is laid out at 80
    // mm. The 10 pt margins come out of that width.
    const double width = layout.paper == settings::ReceiptPaper::mm58 ? mm(58) : mm(80);
    return writeMeasured(flow, width, QMarginsF(10, 10, 10, 10), fonts_, DocumentInfo{.title = qs(s_.paymentReceiptTitle)});
  }

  // The qualifier is needed: inside the class, plain `money` finds this one-argument member, which
  // hides the namespace function.
  std::string money(std::int64_t value) const { return documents::money(in_.currencySymbol, value); }

  // The product's logo, or the word QIRO when the image is null, goes in a 72 × 48 box; 6 pt of
  // padding on each side leaves the 60 × 36 that the image is given. Beside it stand the store's
  // details, with its logo first when the bytes yield an image.
  NodePtr header() const {
    const QImage product = productLogo();
    NodePtr brand = box(product.isNull() ? label("QIRO", Face::bold, 18, pal::accent) : image(product, 36, 60),
                        BoxStyle{.fill = withOpacity(pal::accent, 0.10),
                                 .radius = 10,
                                 .padding = QMarginsF(6, 6, 6, 6),
                                 .width = 72,
                                 .height = 48,
                                 .contentAlign = HAlign::center,
                                 .contentVAlign = VAlign::center});
    Nodes store;
    const QImage logo = storeLogo(in_.storeLogoBytes);
    if (!logo.isNull()) {
      store.push_back(aligned(image(logo, 38), HAlign::left));
      store.push_back(gap(6));
    }
    store.push_back(label(in_.storeName, Face::bold, 20, pal::ink));
    if (!in_.storeAddress.empty()) store.push_back(label(in_.storeAddress, Face::regular, 10, pal::muted));
    if (const auto phone = present(in_.storePhone)) store.push_back(label(*phone, Face::regular, 10, pal::muted));
    return documentHeading(std::move(brand), column(std::move(store)), s_.paymentReceiptTitle, pal::green, 1.4,
                           in_.receiptNumber);
  }

  NodePtr customerLine() const {
    return spread(label(std::string(s_.billedTo) + ": " + in_.customerName, Face::bold, 11, pal::ink),
                  label(dayMonthYearTime(in_.paidAt, in_.languageCode == "fr"), Face::regular, 10, pal::muted,
                        HAlign::right),
                  VAlign::top);
  }

  // The highlighted amount. The method under it is the request's own text in capitals ("momo_mtn"
  // prints "MOMO_MTN"); buildRoll() passes it through methodName() instead.
  NodePtr amountCard() const {
    Nodes parts;
    parts.push_back(label(s_.amountPaidLabel, Face::regular, 10, pal::muted, HAlign::center));
    parts.push_back(gap(4));
    parts.push_back(label(money(in_.amountPaid), Face::monoBold, 26, pal::green, HAlign::center));
    if (!in_.paymentMethod.empty() && in_.receiptTemplate.shows(ReceiptBlock::paymentMethod)) {
      parts.push_back(gap(4));
      parts.push_back(label(qs(in_.paymentMethod).toUpper().toStdString(), Face::regular, 9, pal::muted, HAlign::center));
    }
    return box(column(std::move(parts)), BoxStyle{.fill = withOpacity(pal::green, 0.08),
                                                  .border = pal::green,
                                                  .borderWidth = 0.8,
                                                  .radius = 10,
                                                  .padding = QMarginsF(16, 16, 16, 16)});
  }

  // Shows the credit's figures as the request gives them, with no sum checked here, then a closing
  // line in large type.
  NodePtr balanceCard() const {
    Nodes rows;
    rows.push_back(totalRow(s_.originalCreditLabel, money(in_.originalAmount), pal::muted, pal::ink));
    rows.push_back(totalRow(s_.previouslyPaidLabel, money(in_.previouslyPaid), pal::muted, pal::ink));
    rows.push_back(gap(5));
    rows.push_back(rule(1, pal::rule));
    rows.push_back(gap(7));
    if (in_.remainingBalance < 1) {
      // The settled line has no amount; the empty value keeps it in the same row layout as the
      // others.
      rows.push_back(totalRow(s_.fullySettled, "", pal::green, pal::green, true));
    } else {
      rows.push_back(totalRow(s_.remainingBalanceLabel, money(in_.remainingBalance), pal::accent, pal::accent, true));
    }
    return box(column(std::move(rows)), BoxStyle{.fill = pal::panel,
                                                 .border = pal::rule,
                                                 .borderWidth = 1,
                                                 .radius = 10,
                                                 .padding = QMarginsF(14, 14, 14, 14)});
  }

  // Custom lines, footer note, thanks and branding, in this fixed order whatever the order of
  // blocks in the template, which is only asked whether a block shows.
  NodePtr closing() const {
    const auto& layout = in_.receiptTemplate;
    Nodes parts;
    if (layout.shows(ReceiptBlock::customNotes) && !layout.customLines.empty()) {
      for (const auto& line : layout.customLines) {
        parts.push_back(label(line.text, line.emphasise ? Face::bold : Face::regular, 9, pal::muted, HAlign::center));
        parts.push_back(gap(2));
      }
      parts.push_back(gap(8));
    }
    if (const auto note = present(layout.footerNote)) {
      parts.push_back(label(*note, Face::regular, 9, pal::muted, HAlign::center));
      parts.push_back(gap(6));
    }
    if (layout.shows(ReceiptBlock::thanks)) {
      parts.push_back(label(s_.thanksText, Face::bold, 12, pal::ink, HAlign::center));
    }
    // Added whether or not the parts around it print, so the column is never empty.
    parts.push_back(gap(3));
    if (layout.shows(ReceiptBlock::branding)) {
      parts.push_back(label(s_.poweredBy, Face::bold, 9, pal::accent, HAlign::center));
    }
    return column(std::move(parts));
  }

  const PaymentReceiptRequest& in_;
  const ReceiptStrings& s_;
  DocumentFonts fonts_;
};

}  // namespace payment_receipt_detail

// The builder lives only for this expression, well within the life of `request`, which it refers
// to.
QByteArray buildPaymentReceipt(const PaymentReceiptRequest& request) {
  return payment_receipt_detail::PaymentReceipt(request).build();
}

}  // namespace qiro::documents
