/*
 * Lays out an A4 invoice from a request and returns the PDF bytes. The service wraps the request
 * in a short-lived Invoice, whose build method fills a Flow from top to bottom: heading, customer,
 * item table, totals, then optional payment and notes blocks. Helper methods return nodes or add
 * to that Flow, reading the same request and label table. Totals are printed as the request gives
 * them, not summed from the items.
 */
#include "features/pos/services/invoice_service.h"

#include "core/pdf/pdf_document.h"
#include "core/utils/task.h"
#include "features/pos/services/document_parts.h"
#include "features/pos/services/document_text.h"

namespace qiro::documents {

namespace invoice_service_detail {

using namespace pdf;
namespace pal = palette;

constexpr double kMargin = 56.69;  // 2 cm
constexpr double kTotalsWidth = 220;
const QColor kBlack(Qt::black);

// The two tables below fill this struct by position. All fields have the same type, so moving or
// inserting one without changing both tables would still compile and print texts under the wrong
// labels.
struct InvoiceStrings {
  const char* title;
  const char* number;
  const char* issued;
  const char* due;
  const char* billTo;
  const char* qty;
  const char* unitPrice;
  const char* amount;
  const char* subtotal;
  const char* discount;
  const char* tax;
  const char* payInto;
  const char* closing;

  // French when the code begins with "fr".
  static const InvoiceStrings& forLocale(std::string_view languageCode);
};

constexpr InvoiceStrings kEnglish{"Invoice",  "No.",      "Issued",   "Due", "BILL TO",  "Qty", "Unit price",
                                  "Amount",   "Subtotal", "Discount", "Tax", "PAY INTO", "Thank you for your business."};
constexpr InvoiceStrings kFrench{"Facture",   "No",         "Émise",  "Échéance",  "FACTURÉ À",
                                 "Qté",       "Prix unitaire", "Montant", "Sous-total", "Remise",
                                 "TVA",       "PAYER SUR",  "Merci de votre confiance."};

const InvoiceStrings& InvoiceStrings::forLocale(std::string_view languageCode) {
  // A prefix test, so regional codes such as "fr-CA" get French as well; the codes are compared
  // case by case, and "FR" gets English.
  return languageCode.starts_with("fr") ? kFrench : kEnglish;
}

// Looks at the raw text, so a field of spaces passes here but fails notBlank, which trims first.
// Both must hold before an optional is dereferenced.
bool notEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }
bool notBlank(const std::optional<std::string>& text) { return present(text).has_value(); }

// Holds the request by reference, so it must not outlive it. The label table has static lifetime,
// and the fonts are loaded once, in the constructor.
class Invoice {
 public:
  explicit Invoice(const InvoiceRequest& in)
      : in_(in), s_(InvoiceStrings::forLocale(in.languageCode)), fonts_(DocumentFonts::bundled()) {}

  QByteArray build() const {
    Flow flow;
    flow.add(header());
    flow.add(gap(24));
    // The name decides on the whole customer block: without it the phone and address are not
    // printed either. The closing gap belongs to the block too, so an invoice without a customer
    // leaves no double space before the table.
    if (notEmpty(in_.customerName)) {
      Nodes bill;
      bill.push_back(label(s_.billTo, Face::bold, 10, pal::grey));
      bill.push_back(gap(2));
      bill.push_back(label(*in_.customerName, Face::bold, 13, kBlack));
      if (notEmpty(in_.customerPhone)) bill.push_back(label(*in_.customerPhone, Face::regular, 10, pal::grey));
      if (notEmpty(in_.customerAddress)) bill.push_back(label(*in_.customerAddress, Face::regular, 10, pal::grey));
      bill.push_back(gap(20));
      flow.add(column(std::move(bill)));
    }
    addLines(flow);
    flow.add(gap(12));
    flow.add(totals());
    // This test is also what allows payInto to dereference the label, so the two must stay
    // together.
    if (notBlank(in_.paymentMethodLabel)) {
      flow.add(gap(20));
      flow.add(payInto());
    }
    if (notBlank(in_.notes)) {
      flow.add(gap(24));
      flow.add(label("NOTES", Face::bold, 10, pal::grey));
      flow.add(gap(2));
      flow.add(label(*in_.notes, Face::regular, 10, pal::grey));
    }
    // The closing line is handed over apart from the running content, so its place does not depend
    // on how much was added before it.
    flow.addAtBottom(label(s_.closing, Face::regular, 10, pal::grey, HAlign::center));
    return writePaged(flow, QSizeF(kA4Width, kA4Height), QMarginsF(kMargin, kMargin, kMargin, kMargin), fonts_, {},
                      DocumentInfo{.title = qs(s_.title).toUpper()});
  }

 private:
  // Has the same name as the free function and hides it within the class, hence the qualified
  // call; callers need not pass the currency symbol.
  std::string money(std::int64_t value) const { return documents::money(in_.currencySymbol, value); }

  NodePtr header() const {
    Nodes left;
    const QImage logo = storeLogo(in_.storeLogoBytes);
    // A missing or undecodable logo drops its gap as well, so the store name moves up to the top
    // of the column.
    if (!logo.isNull()) {
      left.push_back(aligned(image(logo, 40), HAlign::left));
      left.push_back(gap(6));
    }
    left.push_back(label(in_.storeName, Face::bold, 20, pal::ink));
    if (notEmpty(in_.storeAddress)) left.push_back(label(*in_.storeAddress, Face::regular, 10, pal::grey));
    if (notEmpty(in_.storePhone)) left.push_back(label(*in_.storePhone, Face::regular, 10, pal::grey));

    Nodes right;
    const QImage product = productLogo();
    // When the image file cannot be read, a text mark takes its place and the heading still has
    // something above the title.
    if (product.isNull()) {
      right.push_back(label("QIRO", Face::bold, 18, pal::accent, HAlign::right, 1.4));
    } else {
      right.push_back(image(product, 34));
    }
    right.push_back(gap(6));
    // Upper-casing goes through QString because it works on Unicode characters, which a byte-wise
    // conversion of UTF-8 would not.
    right.push_back(label(qs(s_.title).toUpper().toStdString(), Face::bold, 22, pal::accent, HAlign::right, 2));
    right.push_back(gap(4));
    right.push_back(label(std::string(s_.number) + ": " + in_.invoiceNumber, Face::regular, 10, kBlack, HAlign::right));
    right.push_back(label(std::string(s_.issued) + ": " + slashedDate(in_.issuedAt), Face::regular, 10, pal::grey,
                          HAlign::right));
    if (in_.dueDate) {
      right.push_back(label(std::string(s_.due) + ": " + slashedDate(*in_.dueDate), Face::regular, 10, pal::grey,
                            HAlign::right));
    }
    return spread(column(std::move(left)), column(std::move(right), HAlign::right), VAlign::top);
  }

  void addLines(Flow& flow) const {
    // The shares add up to 10, so the description gets half of the width. Head and lines use the
    // same ratios and padding, which keeps their columns aligned.
    const std::vector<double> ratios{5, 1, 2, 2};
    auto cell = [](std::string_view t, bool bold, HAlign a) {
      return label(t, bold ? Face::bold : Face::regular, 10, kBlack, a);
    };
    // Captures ratios by reference, so the lambda may only be used while this method runs.
    auto style = [&ratios](QColor fill) {
      return TableRowStyle{.ratios = ratios,
                           .cellPadding = QMarginsF(4, 6, 4, 6),
                           .fill = fill,
                           .bottomLine = 1,
                           .bottomLineColor = pal::rule};
    };
    NodePtr head = tableRow(nodes(cell("Description", true, HAlign::left), cell(s_.qty, true, HAlign::center),
                                  cell(s_.unitPrice, true, HAlign::right), cell(s_.amount, true, HAlign::right)),
                            style(pal::panel));
    // Without items the head row goes in alone, and the totals still follow below it.
    if (in_.items.empty()) {
      flow.add(std::move(head));
      return;
    }
    Nodes lines;
    for (std::size_t i = 0; i < in_.items.size(); ++i) {
      const auto& item = in_.items[i];
      NodePtr line = tableRow(nodes(cell(item.description, false, HAlign::left),
                                    cell(std::to_string(item.quantity), false, HAlign::center),
                                    cell(money(item.unitPrice), false, HAlign::right),
                                    cell(money(item.quantity * item.unitPrice), false, HAlign::right)),
                              style(Qt::transparent));
      lines.push_back(std::move(line));
    }
    flow.add(table(std::move(head), std::move(lines)));
  }

  static NodePtr totalRow(std::string_view name, std::string_view value, bool total) {
    const Face face = total ? Face::bold : Face::regular;
    const double size = total ? 13 : 10;
    const QColor colour = total ? pal::ink : pal::grey;
    std::vector<Cell> cells;
    cells.push_back(Cell::natural(label(name, face, size, colour)));
    cells.push_back(Cell::fixed(gap(8), 8));
    // The value takes the room left and is set against the right edge, so amounts line up from row
    // to row however long the names are.
    cells.push_back(Cell::flex(label(value, face, size, colour, HAlign::right)));
    return row(std::move(cells), VAlign::top);
  }

  // A label given by the request wins and is printed as it is, without the rate. Otherwise a rate
  // of 19.25 gives "Tax (19.3%)" in English, and with neither only the bare word is left.
  std::string taxName() const {
    if (const auto given = in_.taxLabel) return *given;
    if (in_.taxPercent) return std::string(s_.tax) + " (" + percentOneDecimal(*in_.taxPercent) + "%)";
    return s_.tax;
  }

  NodePtr totals() const {
    Nodes rows;
    rows.push_back(totalRow(s_.subtotal, money(in_.subtotal), false));
    // A discount of zero or below gets no row. The minus sign is put before the currency symbol,
    // as in "- XAF 500", so the amount itself is expected to be positive.
    if (in_.discountAmount >= 1) rows.push_back(totalRow(s_.discount, "- " + money(in_.discountAmount), false));
    if (in_.taxAmount > 0) rows.push_back(totalRow(taxName(), money(in_.taxAmount), false));
    rows.push_back(gap(4));
    rows.push_back(rule(0.5, pal::rule));
    rows.push_back(gap(4));
    rows.push_back(totalRow("Total", money(in_.grandTotal), true));
    // The fixed width makes a narrow block, which is then pushed to the right side of the page.
    return aligned(box(column(std::move(rows)), BoxStyle{.width = kTotalsWidth}), HAlign::right);
  }

  NodePtr payInto() const {
    Nodes parts;
    parts.push_back(label(s_.payInto, Face::bold, 9, pal::grey));
    parts.push_back(gap(3));
    parts.push_back(label(*in_.paymentMethodLabel, Face::bold, 11, pal::ink));
    // Account lines appear only inside this box, so a request that has them but no payment method
    // label prints none of them.
    for (const auto& line : in_.paymentAccountLines) parts.push_back(label(line, Face::regular, 10, pal::ink));
    return box(column(std::move(parts)), BoxStyle{.border = pal::grey,
                                                  .borderWidth = 0.5,
                                                  .radius = 4,
                                                  .padding = QMarginsF(10, 10, 10, 10)});
  }

  const InvoiceRequest& in_;
  const InvoiceStrings& s_;
  DocumentFonts fonts_;
};

}  // namespace invoice_service_detail

// The request is taken by value, so it lives in the coroutine's frame for as long as Invoice
// refers to it. Nothing is awaited in the body, so the whole document is built in one go once the
// coroutine runs.
Task<QByteArray> InvoiceService::generate(InvoiceRequest request) {
  co_return invoice_service_detail::Invoice(request).build();
}

}  // namespace qiro::documents
