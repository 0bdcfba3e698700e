/*
 * Works out once what a sale's receipt needs, then hands it to the A4 or the roll layout according
 * to the template's paper. The layouts call back into PreparedReceipt for money texts and line
 * identifiers. Payment receipts skip this preparation and go straight to their own builder.
 */
#include "features/pos/services/receipt_service.h"

#include <algorithm>

#include "core/utils/task.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/payment_receipt.h"
#include "features/pos/services/receipt_layouts.h"

namespace qiro::documents {

std::string PreparedReceipt::money(std::int64_t value) const { return documents::money(in.currencySymbol, value); }

std::optional<std::string> PreparedReceipt::identifierFor(const LocalSaleItem& item) const {
  // A blank entry under the line's id does not end the search; the product's id is still tried.
  for (const std::string* key : {&item.id, &item.productId}) {
    const auto it = in.identifiers.find(*key);
    if (it == in.identifiers.end()) continue;
    if (auto found = present(it->second)) return found;
  }
  return std::nullopt;
}

Task<QByteArray> ReceiptService::generateReceipt(ReceiptRequest request) {
  std::int64_t linesTotal = 0;
  for (const auto& item : request.items) linesTotal += item.totalPrice;
  const std::int64_t subtotal = request.subtotal >= 1 ? request.subtotal : linesTotal;
  // With a subtotal of 10000 and a grand total of 9000 the discount is 1000; a grand total of
  // 12000 gives -2000, clamped to 0. The inner max keeps the upper bound from falling below 0,
  // which std::clamp does not allow.
  const std::int64_t discount = request.discountAmount >= 1
                                    ? request.discountAmount
                                    : std::clamp<std::int64_t>(subtotal - request.grandTotal, 0, std::max<std::int64_t>(0, subtotal));
  // Refers to the request instead of copying it; the request is a coroutine parameter and lives
  // until the layout has returned.
  const PreparedReceipt prepared{
      .in = request,
      .strings = ReceiptStrings::forLocale(request.languageCode),
      .french = request.languageCode == "fr",
      .subtotal = subtotal,
      .discount = discount,
      .storeLogo = storeLogo(request.storeLogoBytes),
      .productLogo = productLogo(),
      .fonts = pdf::DocumentFonts::bundled(),
  };
  if (request.receiptTemplate.paper == settings::ReceiptPaper::a4) co_return buildA4Receipt(prepared);
  co_return buildThermalReceipt(prepared);
}

Task<QByteArray> ReceiptService::generatePaymentReceipt(PaymentReceiptRequest request) {
  co_return buildPaymentReceipt(request);
}

}  // namespace qiro::documents
