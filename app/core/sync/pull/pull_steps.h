#pragma once
// The collection pulls that one run of the store pull performs, in the order
// the run starts them. Each takes the run's context, resolves when its
// collection is done and never fails: it catches and logs its own errors
// ("[InitialSync] <collection> failed: <error>") and then does not commit
// its cursor.
//
// Started together, interleaving at every wait:
//   pullProducts, pullServices, pullServiceJobs, pullSales, pullExpenses,
//   pullCustomers, pullCredits, pullChangeIous
// then, one after another, once all of those ended (and after the credit
// relink and the stranded-invoice requeue):
//   pullUnits, pullPassports, pullSwaps, pullProductAttributes, pullInvoices,
//   pullStoreMembers, pullCategoryTemplates
#include "core/utils/task.h"

namespace qiro {

struct PullContext;

// Products in pages, merged with local rows (product_pull.cpp).
Task<> pullProducts(PullContext& ctx);
// The service catalogue in pages, replaced or upserted once every page read
// as a list of services (product_pull.cpp).
Task<> pullServices(PullContext& ctx);
// Repair and service jobs with their lines and payments; jobs only arrive.
Task<> pullServiceJobs(PullContext& ctx);
// Sales with their lines; the whole history when ctx.firstSalePull.
Task<> pullSales(PullContext& ctx);
Task<> pullExpenses(PullContext& ctx);
Task<> pullCustomers(PullContext& ctx);
// Credits with their payments; a 403 purges the store's credits.
Task<> pullCredits(PullContext& ctx);
Task<> pullChangeIous(PullContext& ctx);

Task<> pullUnits(PullContext& ctx);
Task<> pullPassports(PullContext& ctx);
Task<> pullSwaps(PullContext& ctx);
// Attribute values of each active product not created on this device only.
Task<> pullProductAttributes(PullContext& ctx);
// Invoices in pages of 500: more than one only while the answers to a
// cursor come full (invoice_pull.cpp).
Task<> pullInvoices(PullContext& ctx);
Task<> pullStoreMembers(PullContext& ctx);
Task<> pullCategoryTemplates(PullContext& ctx);

}  // namespace qiro
