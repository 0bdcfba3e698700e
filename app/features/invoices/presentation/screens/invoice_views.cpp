/*
 * Turns invoice data into what the screens display. badgeOf() reduces status and time to one enum
 * value, and the caption, colour and key are each derived from that value, so they agree with one
 * another. The other helpers take the language or currency as arguments and keep no state.
 */
#include "features/invoices/presentation/screens/invoice_views.h"

#include <QDate>
#include <QLocale>

#include "core/l10n/feature_texts.h"
#include "core/utils/currency.h"
#include "core/utils/text.h"
#include "features/invoices/presentation/screens/invoices_texts.h"

namespace qiro::invoices {

InvoiceBadge badgeOf(const Invoice& invoice, const DateTime& now) {
  // The stored status is settled before the clock is consulted, so a cancelled or paid invoice is
  // not shown as overdue, however old its due date.
  if (invoice.status == InvoiceStatus::cancelled) return InvoiceBadge::cancelled;
  if (invoice.status == InvoiceStatus::paid) return InvoiceBadge::paid;
  if (invoice.isOverdue(now)) return InvoiceBadge::overdue;
  return InvoiceBadge::unpaid;
}

QString invoiceText(std::string_view key, Language language) {
  return l10n::featureText(kInvoicesTexts, key, language);
}

QString badgeText(InvoiceBadge badge, Language language) {
  switch (badge) {
    case InvoiceBadge::cancelled:
      return invoiceText("invcBadgeCancelled", language);
    case InvoiceBadge::paid:
      return invoiceText("invcBadgePaid", language);
    case InvoiceBadge::overdue:
      return invoiceText("invcBadgeOverdue", language);
    case InvoiceBadge::unpaid:
      return invoiceText("invcBadgeUnpaid", language);
  }
  // Reached only by a value outside the enum. Without a default label, compilers can warn when a
  // new badge is left unhandled here.
  return {};
}

QString badgeColor(InvoiceBadge badge) {
  switch (badge) {
    case InvoiceBadge::cancelled:
      return QStringLiteral("#6B7280");
    case InvoiceBadge::paid:
      return QStringLiteral("#10B981");
    case InvoiceBadge::overdue:
      return QStringLiteral("#EF4444");
    case InvoiceBadge::unpaid:
      return QStringLiteral("#F59E0B");
  }
  return {};
}

QString badgeKey(InvoiceBadge badge) {
  switch (badge) {
    case InvoiceBadge::cancelled:
      return QStringLiteral("cancelled");
    case InvoiceBadge::paid:
      return QStringLiteral("paid");
    case InvoiceBadge::overdue:
      return QStringLiteral("overdue");
    case InvoiceBadge::unpaid:
      return QStringLiteral("unpaid");
  }
  return {};
}

std::string invoiceMoney(std::int64_t amount, const std::optional<std::string>& code,
                         const std::string& fallbackCode) {
  // An empty code counts as absent, so both cases use the fallback currency.
  const bool own = code && !code->empty();
  return currencyForCode(own ? *code : fallbackCode).format(amount);
}

QString mediumDate(const DateTime& day, Language language) {
  // Converting to local time comes first because it decides the calendar day: 23:30 UTC on June 14
  // is already June 15 in a UTC+1 zone.
  const auto p = day.toLocal().parts();
  const QDate date(p.year, p.month, p.day);
  if (language == Language::french) return QLocale(QLocale::French, QLocale::France).toString(date, "d MMM yyyy");
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, "MMM d, yyyy");
}

std::string lineName(const std::optional<std::string>& productName, const std::optional<std::string>& imei,
                     Language language) {
  std::string name = productName ? text::trimmed(*productName) : std::string();
  if (name.empty()) name = invoiceText("invcItemFallback", language).toStdString();
  const std::string digits = imei ? text::trimmed(*imei) : std::string();
  // A 15-character value such as 356789012345678 gives substr(9), so the name ends in " (345678)".
  // Values of six characters or fewer are shown whole.
  if (!digits.empty()) name += " (" + (digits.size() > 6 ? digits.substr(digits.size() - 6) : digits) + ")";
  return name;
}

}  // namespace qiro::invoices
