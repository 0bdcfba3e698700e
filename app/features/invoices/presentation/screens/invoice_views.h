#pragma once
// How the invoice screens show an invoice: its badge, its amounts in its
// own currency, dates and line names.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"
#include "core/utils/language.h"
#include "features/invoices/domain/invoice.h"

namespace qiro::invoices {

// The invoice screens' text under `key` (invoices_texts.h) in `language`.
QString invoiceText(std::string_view key, Language language);

// The badge, tested in this order: cancelled, paid, overdue, unpaid.
enum class InvoiceBadge { cancelled, paid, overdue, unpaid };
InvoiceBadge badgeOf(const Invoice& invoice, const DateTime& now);
QString badgeText(InvoiceBadge badge, Language language);
QString badgeColor(InvoiceBadge badge);
QString badgeKey(InvoiceBadge badge);  // "cancelled", "paid", "overdue", "unpaid"

// The amount in the invoice's own currency, else in `fallbackCode`'s.
std::string invoiceMoney(std::int64_t amount, const std::optional<std::string>& code, const std::string& fallbackCode);

// The day as yMMMd in that language: "Jun 15, 2025", "15 juin 2025".
QString mediumDate(const DateTime& day, Language language);

// A product's line name: its trimmed name, else "Item" / "Article", then
// " (" + the last six characters of a handset's trimmed IMEI + ")".
std::string lineName(const std::optional<std::string>& productName, const std::optional<std::string>& imei,
                     Language language);

}  // namespace qiro::invoices
