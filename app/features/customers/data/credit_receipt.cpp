/*
 * Builds the PDF receipt of one customer credit payment and returns it with a file name and a
 * subject line. Its values come from the recorded payment, from the store in the context and from
 * optional services for the number, logo, phone and template. They fill one request, which the
 * renderer turns into bytes. The number is drawn first because the request, the file name and the
 * subject all use it.
 */
#include "features/customers/data/credit_receipt.h"

#include <exception>
#include <utility>

#include "core/services/store_logo.h"
#include "core/utils/receipt_id_generator.h"
#include "core/utils/task.h"
#include "features/pos/services/receipt_service.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::customers {

// `services` and `payment` are references used across several awaits, so the caller must keep both
// alive until the task ends.
Task<sales::SaleDocument> paymentReceipt(const sales::SaleDocumentServices& services, const RecordedPayment& payment,
                                         PaymentReceiptContext context) {
  const StoreModel& store = context.store;
  std::string number;
  // Without counters the number stays empty and the file is named "qiro_payment_.pdf".
  if (services.counters) {
    ReceiptIdGenerator generator(*services.counters);
    number = co_await generator.generate(store.id());
  }
  documents::PaymentReceiptRequest request;
  request.amountPaid = payment.amountPaid;
  request.currencySymbol = context.currencySymbol;
  request.customerName = context.customerName;
  request.languageCode = context.languageCode;
  request.originalAmount = payment.creditAfter.originalAmount;
  request.paidAt = payment.paidAt;
  request.paymentMethod = payment.paymentMethod;
  request.previouslyPaid = payment.paidBefore();
  request.receiptNumber = number;
  request.remainingBalance = payment.creditAfter.remainingBalance;
  request.storeAddress = store.city();
  if (services.logos) {
    try {
      request.storeLogoBytes = co_await services.logos->bytes(store.logoUrl());
    } catch (const std::exception&) {
      request.storeLogoBytes = std::nullopt;
    }
  }
  request.storeName = store.name();
  request.storePhone = services.receiptPhone ? services.receiptPhone(store) : std::nullopt;
  if (services.templates) request.receiptTemplate = co_await services.templates->forStore(store.id());
  documents::ReceiptService renderer;
  QByteArray bytes = co_await renderer.generatePaymentReceipt(std::move(request));
  const bool fr = context.languageCode == "fr";
  co_return sales::SaleDocument{.bytes = std::move(bytes),
                                .name = "qiro_payment_" + number + ".pdf",
                                .subject = (fr ? "Reçu de " : "Receipt from ") + store.name() + " - " + number};
}

}  // namespace qiro::customers
