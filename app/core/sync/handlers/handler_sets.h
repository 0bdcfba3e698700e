#pragma once
// The upload handlers of each family of entity types. Each function installs
// its family's handlers into the table; `defaultSyncHandlers()` calls them all.
namespace qiro {

class SyncHandlerTable;

// Products, restocks and stock movements.
void addProductHandlers(SyncHandlerTable& table);
// Customers, credits, credit payments, change IOUs and refunds.
void addCustomerHandlers(SyncHandlerTable& table);
// Invoices.
void addInvoiceHandlers(SyncHandlerTable& table);
// Handset units, passports, swaps, product attributes and category templates.
void addHandsetHandlers(SyncHandlerTable& table);
// Services, repair jobs, store settings and receipt templates.
void addServiceHandlers(SyncHandlerTable& table);

}  // namespace qiro
