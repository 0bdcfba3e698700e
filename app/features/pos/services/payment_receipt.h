#pragma once
// The credit-payment receipt's layout. Internal to the documents module.
#include <QByteArray>

#include "features/pos/services/receipt_service.h"

namespace qiro::documents {

QByteArray buildPaymentReceipt(const PaymentReceiptRequest& request);

}  // namespace qiro::documents
