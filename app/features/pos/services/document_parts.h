#pragma once
// What the sale documents share: the palette, the receipt label table, the
// logos and the trimming rules. Internal to the documents module.
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "core/pdf/pdf_layout.h"

class QByteArray;

namespace qiro::documents {

namespace palette {
inline const QColor ink{0x1A, 0x1A, 0x2E};
inline const QColor accent{0xE9, 0x45, 0x60};
inline const QColor amber{0xF5, 0x9E, 0x0B};
inline const QColor green{0x10, 0xB9, 0x81};
inline const QColor panel{0xF9, 0xFA, 0xFB};
inline const QColor muted{0x9C, 0xA3, 0xAF};
inline const QColor rule{0xE5, 0xE7, 0xEB};
// The invoice's secondary text.
inline const QColor grey{0x6B, 0x72, 0x80};
// Rolls print in black and two greys.
inline const QColor rollRule{0x75, 0x75, 0x75};
inline const QColor rollGrey{0x61, 0x61, 0x61};
}  // namespace palette

// A colour at `opacity` (0..1).
QColor withOpacity(QColor colour, double opacity);

struct ReceiptStrings {
  const char* receiptTitle;
  const char* paymentLabel;
  const char* billedTo;
  const char* phoneLabel;
  const char* addressLabel;
  const char* servedByLabel;
  const char* identifierLabel;
  const char* warrantyLabel;
  const char* balanceDueLabel;
  const char* cashText;
  const char* itemHeader;
  const char* qtyHeader;
  const char* unitPriceHeader;
  const char* subtotalLabel;
  const char* discountLabel;
  const char* thanksText;
  const char* poweredBy;
  const char* creditNoteTitle;
  const char* reasonLabel;
  const char* refundedOnLabel;
  const char* refundedTotal;
  const char* paymentReceiptTitle;
  const char* amountPaidLabel;
  const char* originalCreditLabel;
  const char* previouslyPaidLabel;
  const char* remainingBalanceLabel;
  const char* fullySettled;
  const char* tagline;

  // French for exactly "fr", English for anything else.
  static const ReceiptStrings& forLocale(std::string_view languageCode);
};

// The text trimmed, or nothing when it is blank.
std::optional<std::string> present(const std::optional<std::string>& text);
QString qs(std::string_view text);

// The store logo from its bytes; a null image when absent or undecodable.
QImage storeLogo(const std::optional<QByteArray>& bytes);
// The product logo from the bundle (assets/graphics/logo_dark.png beside
// the application's data folder); a null image when it cannot be read.
QImage productLogo();

// Text helpers over the theme fonts.
pdf::NodePtr label(std::string_view content, pdf::Face face, double size, QColor colour,
                   pdf::HAlign align = pdf::HAlign::left, double letterSpacing = 0);
// A text of a roll document: at most kRollTextLines lines, a longer one cut
// with a mark, so that one field cannot push the rest down the paper.
inline constexpr int kRollTextLines = 12;
pdf::NodePtr rollLabel(std::string_view content, pdf::Face face, double size, QColor colour,
                       pdf::HAlign align = pdf::HAlign::left);
// A roll line: a label at the left and a value at the right edge, same size
// and weight unless `valueSize` says otherwise. The value keeps its width
// (an amount is never broken) and the label wraps in what it leaves; a value
// wider than half the line wraps in its half.
pdf::NodePtr rollPair(std::string_view name, std::string_view value, double size = 8.5, bool bold = false,
                      QColor valueColour = Qt::black, QColor labelColour = Qt::black, double valueSize = 0);
// A roll's rule: a 0.5 pt grey line with 3 pt of space above and below.
pdf::Nodes rollRule();

// The A4 documents' heading: the brand box (72 pt wide), a 12 pt gap, the
// store's column taking the room left, and on the right a coloured badge
// with the document's title above its number.
pdf::NodePtr documentHeading(pdf::NodePtr brand, pdf::NodePtr store, std::string_view title, QColor badgeFill,
                             double titleSpacing, std::string_view number);

}  // namespace qiro::documents
