#pragma once
// The values both receipt layouts draw from, prepared once by
// ReceiptService::generateReceipt, and the two layouts. Internal to the
// documents module.
#include <QByteArray>
#include <QImage>

#include <cstdint>

#include "core/pdf/pdf_layout.h"
#include "features/pos/services/document_parts.h"
#include "features/pos/services/receipt_service.h"

namespace qiro::documents {

struct PreparedReceipt {
  const ReceiptRequest& in;
  const ReceiptStrings& strings;
  bool french = false;
  std::int64_t subtotal = 0;  // S
  std::int64_t discount = 0;  // D
  QImage storeLogo;           // null: none
  QImage productLogo;         // null: "QIRO" instead
  pdf::DocumentFonts fonts;

  std::string money(std::int64_t value) const;
  // The identifier printed under a line: by the line's id, then by its product id.
  std::optional<std::string> identifierFor(const LocalSaleItem& item) const;
};

QByteArray buildA4Receipt(const PreparedReceipt& receipt);
QByteArray buildThermalReceipt(const PreparedReceipt& receipt);

}  // namespace qiro::documents
