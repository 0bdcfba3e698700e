#pragma once
// The upload of a sale (entity "sale"; every operation is a create).
//
// POST "/sales" with, in this order: storeId (the resolved store),
// salespersonId, items, discountAmount (0 when absent or null), discountType,
// customerName, paymentMethod ("cash" when absent or null), paymentNote (the
// sale row's note, the payload's when the row has none),
// belowMinAmount (0 when absent or null) and localId (the sale id), then
// currency only for a sale that settled an invoice naming one; the other
// values come from the payload as they are (null when absent).
//
// Items, one per sale line in recorded order. A service line: storeServiceId,
// quantity, unitPrice, and performedBy only when the line names a performer.
// Any other line: storeProductId, itemName, quantity, unitPrice, costPrice;
// storeProductId is the product's server id, null for a line without product.
// A product without a server id stops the sale before any request:
// "DEPENDENCY_NOT_READY_PRODUCT_FOR_SALE" while it waits for its first
// upload, "DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID" when its id cannot be a
// server id; both wait without counting while the product's create is
// queued, and count as failures once it is not ("DEPENDENCY_STRANDED_...").
//
// The server's id is `data.id`, else `data.sale.id`. Only then is the local
// sale written: `remote_id` and "synced". An answer without an id is a
// counted failure (the sale stays pending and is sent again, with the same
// localId), since a sale marked synced without a server id would never be
// sent again and its dependents would wait for it for ever.
#include <string>

#include "core/sync/sync_handler.h"

namespace qiro {

Task<> syncSale(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId);

}  // namespace qiro
