/*
 * Builds the pieces that several sale documents are put together from: label tables in two
 * languages, logos, text nodes and ready-made rows. Plain strings pass through qs on their way
 * into a text node, and the larger pieces are composed from the smaller ones, rollPair from
 * rollLabel and documentHeading from label. Nothing here draws; the functions return layout nodes
 * whose ownership moves to the caller.
 */
#include "features/pos/services/document_parts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

namespace qiro::documents {

namespace document_parts_detail {

// Designated initialisers must follow the order in which the struct declares its fields. A field
// left out would compile as a null pointer, from which the string_view parameter of label cannot
// be built, so a new field needs a text in both tables.
constexpr ReceiptStrings kEnglish{
    .receiptTitle = "RECEIPT",
    .paymentLabel = "Payment method",
    .billedTo = "Billed to",
    .phoneLabel = "Phone",
    .addressLabel = "Address",
    .servedByLabel = "Served by",
    .identifierLabel = "IMEI/SN",
    .warrantyLabel = "Warranty",
    .balanceDueLabel = "Balance due",
    .cashText = "CASH",
    .itemHeader = "Item",
    .qtyHeader = "Qty",
    .unitPriceHeader = "Unit price",
    .subtotalLabel = "Subtotal",
    .discountLabel = "Discount",
    .thanksText = "Thank you for your business!",
    .poweredBy = "Powered by Qiro · smart retail, simplified",
    .creditNoteTitle = "CREDIT NOTE",
    .reasonLabel = "Reason",
    .refundedOnLabel = "Refunded on",
    .refundedTotal = "REFUNDED",
    .paymentReceiptTitle = "PAYMENT RECEIPT",
    .amountPaidLabel = "Amount paid",
    .originalCreditLabel = "Original credit",
    .previouslyPaidLabel = "Previously paid",
    .remainingBalanceLabel = "Remaining balance",
    .fullySettled = "FULLY SETTLED",
    .tagline = "Qiro · Smart retail",
};

constexpr ReceiptStrings kFrench{
    .receiptTitle = "RECU",
    .paymentLabel = "Mode de paiement",
    .billedTo = "Client",
    .phoneLabel = "Téléphone",
    .addressLabel = "Adresse",
    .servedByLabel = "Servi par",
    .identifierLabel = "IMEI/NS",
    .warrantyLabel = "Garantie",
    .balanceDueLabel = "Reste à payer",
    .cashText = "ESPECES",
    .itemHeader = "Article",
    .qtyHeader = "Qte",
    .unitPriceHeader = "P.U.",
    .subtotalLabel = "Sous-total",
    .discountLabel = "Remise",
    .thanksText = "Merci de votre confiance !",
    .poweredBy = "Propulsé par Qiro · smart retail, simplifié",
    .creditNoteTitle = "NOTE DE CREDIT",
    .reasonLabel = "Motif",
    .refundedOnLabel = "Rembourse le",
    .refundedTotal = "REMBOURSE",
    .paymentReceiptTitle = "RECU DE PAIEMENT",
    .amountPaidLabel = "Montant paye",
    .originalCreditLabel = "Credit initial",
    .previouslyPaidLabel = "Deja paye",
    .remainingBalanceLabel = "Solde restant",
    .fullySettled = "ENTIEREMENT REGLE",
    .tagline = "Qiro · Commerce intelligent",
};

}  // namespace document_parts_detail

QColor withOpacity(QColor colour, double opacity) {
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

const ReceiptStrings& ReceiptStrings::forLocale(std::string_view languageCode) {
  // The match is exact, so "fr-FR" gets English here, whereas the invoice's own table accepts any
  // code that begins with "fr". The reference is to a constant with static lifetime and may be
  // kept.
  return languageCode == "fr" ? document_parts_detail::kFrench : document_parts_detail::kEnglish;
}

std::optional<std::string> present(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Trimmed as QString trims: ASCII and Unicode white space at both ends.
  const QString trimmed = QString::fromStdString(*text).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed.toStdString();
}

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QImage storeLogo(const std::optional<QByteArray>& bytes) {
  if (!bytes || bytes->isEmpty()) return {};
  return QImage::fromData(*bytes);
}

QImage productLogo() {
  // The path starts from the executable's folder, not the working directory, so the result does
  // not depend on where the program was started. Qt needs the application object to exist before
  // it can tell that folder.
  const QDir data(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
  return QImage(data.filePath(QStringLiteral("assets/graphics/logo_dark.png")));
}

// Sets no line limit, unlike rollLabel, so a long text is not cut by anything asked for here.
pdf::NodePtr label(std::string_view content, pdf::Face face, double size, QColor colour, pdf::HAlign align,
                   double letterSpacing) {
  return pdf::text(qs(content), pdf::TextStyle{.face = face,
                                               .size = size,
                                               .color = colour,
                                               .letterSpacing = letterSpacing,
                                               .align = align});
}

pdf::NodePtr rollLabel(std::string_view content, pdf::Face face, double size, QColor colour, pdf::HAlign align) {
  return pdf::text(qs(content),
                   pdf::TextStyle{.face = face, .size = size, .color = colour, .align = align, .maxLines = kRollTextLines});
}

pdf::NodePtr rollPair(std::string_view name, std::string_view value, double size, bool bold, QColor valueColour,
                      QColor labelColour, double valueSize) {
  using namespace pdf;
  const Face face = bold ? Face::bold : Face::regular;
  std::vector<Cell> cells;
  cells.push_back(Cell::flex(rollLabel(name, face, size, labelColour)));
  cells.push_back(Cell::fixed(gap(6), 6));
  // A valueSize of 0 or less means the same size as the label. With size 8.5 and valueSize 11 the
  // label stays at 8.5 and only the value grows.
  cells.push_back(Cell::natural(rollLabel(value, face, valueSize > 0 ? valueSize : size, valueColour, HAlign::right)));
  return row(std::move(cells), VAlign::top);
}

// Returns three separate nodes, not one, so the caller has to add them all to its own list;
// together they take 3 + 0.5 + 3 = 6.5 pt of height.
pdf::Nodes rollRule() { return pdf::nodes(pdf::gap(3), pdf::rule(0.5, palette::rollRule), pdf::gap(3)); }

pdf::NodePtr documentHeading(pdf::NodePtr brand, pdf::NodePtr store, std::string_view title, QColor badgeFill,
                             double titleSpacing, std::string_view number) {
  using namespace pdf;
  auto badge = box(label(title, Face::bold, 10, Qt::white, HAlign::left, titleSpacing),
                   BoxStyle{.fill = badgeFill, .radius = 6, .padding = QMarginsF(8, 4, 8, 4)});
  // Right alignment makes the badge and the number below it end at the same edge, whichever of the
  // two is wider.
  auto titleColumn =
      column(nodes(std::move(badge), gap(5), label(number, Face::monoBold, 9, palette::accent)), HAlign::right);
  std::vector<Cell> cells;
  cells.push_back(Cell::fixed(std::move(brand), 72));
  cells.push_back(Cell::fixed(gap(12), 12));
  cells.push_back(Cell::flex(std::move(store)));
  // The natural width lets the badge column take what its title and number need, and the store's
  // flexible cell gives way to it.
  cells.push_back(Cell::natural(std::move(titleColumn)));
  return row(std::move(cells), VAlign::top);
}

}  // namespace qiro::documents
