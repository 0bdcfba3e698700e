#pragma once
// The receipt of one recorded credit payment: a new receipt number each
// time, the store's layout, logo and receipt phone, and what the payment
// itself recorded (amount, method, time, the credit before and after it).
// Shared as "qiro_payment_<number>.pdf".
#include <string>

#include "core/models/store_model.h"
#include "core/utils/task_fwd.h"
#include "features/customers/data/customer_repository.h"
#include "features/sales/data/sale_documents.h"

namespace qiro::customers {

struct PaymentReceiptContext {
  StoreModel store;
  std::string languageCode = "en";  // "fr" prints French labels
  std::string currencySymbol = "FCFA";
  std::string customerName;  // "Unknown" / "Inconnu" already put in by the caller
};

// Failures (layout, rendering) are thrown; a missing logo prints none.
Task<sales::SaleDocument> paymentReceipt(const sales::SaleDocumentServices& services, const RecordedPayment& payment,
                                         PaymentReceiptContext context);

}  // namespace qiro::customers
