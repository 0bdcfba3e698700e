#pragma once
// What the settings screens show, decided away from the views: the profile
// card's values, the owner's notification preferences as the server and the
// `app_cache` box hold them, the lines of a sync-queue row, the reason,
// title, amount and time of a rejected item, and the currency picker's
// search. Plain values in, texts out; no service is reached from here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/cache/cache_keys.h"
#include "core/utils/currency.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro {
class QueryRow;
}

namespace qiro::settings {

// The text under `key` of the settings table, in `language`.
std::string settingsText(std::string_view key, Language language);
// The same with every "<n>" replaced by `n`.
std::string settingsText(std::string_view key, Language language, std::int64_t n);

// ---- profile card ----

struct ProfileValues {
  std::string name;
  std::string phone;
  std::string initials;
  bool operator==(const ProfileValues&) const = default;
};

enum class ProfileKind { owner, salesperson };

// From the signed-in user (`fullName`, `phone`; an empty object when nobody
// is signed in): the trimmed name or the kind's fallback ("Owner",
// "Salesperson"); the trimmed phone, or "No phone" only when it is missing
// (an empty phone of the salesperson stays empty; the owner's too); the
// initials of the name's first two words, upper case, or the fallback's
// letter ("O", "S").
ProfileValues profileValues(const Json& user, ProfileKind kind, Language language);
// The first characters of the first two words of `name` (split at runs of
// white space), upper case, joined; empty when there is no word.
std::string initialsOf(std::string_view name);

// ---- notification preferences ----

// One switch of the hub's notifications section.
struct NotificationPreference {
  std::string_view member;  // the server's member
  cache::BoolSetting setting;
  std::string_view titleKey;
  std::string_view subtitleKey;
};

// In the order the hub shows them.
inline constexpr std::array<NotificationPreference, 5> kNotificationPreferences{{
    {"lowStockAlerts", cache::kOwnerNotifLowStockAlerts, "settingsLowStockAlerts", "settingsLowStockAlertsSubtitle"},
    {"expiryAlerts", cache::kOwnerNotifExpiryAlerts, "settingsExpiryAlerts", "settingsExpiryAlertsSubtitle"},
    {"saleAlerts", cache::kOwnerNotifSalesAlerts, "settingsSalesAlerts", "settingsSalesAlertsSubtitle"},
    {"creditAlerts", cache::kOwnerNotifCreditAlerts, "settingsCreditAlerts", "settingsCreditAlertsSubtitle"},
    {"iouAlerts", cache::kOwnerNotifIouAlerts, "settingsIouAlerts", "settingsIouAlertsSubtitle"},
}};

// The switches' values, indexed as kNotificationPreferences.
using NotificationValues = std::array<bool, kNotificationPreferences.size()>;

// The order in which the server's answer is read and the values are written
// to the box: low stock, sales, credit, IOU, expiry (indexes into
// kNotificationPreferences).
inline constexpr std::array<std::size_t, 5> kNotificationReadOrder{0, 2, 3, 4, 1};

// The values after the server's answer `body`: the preferences object is
// its `data` when present and not null, else the body. Each member in read
// order: a boolean is taken, a missing or null one keeps `current`. Nothing
// (the refresh ends without applying anything) when the object is not an
// object or a member is neither boolean nor null.
std::optional<NotificationValues> readServerPreferences(const Json& body, const NotificationValues& current);

// ---- sync queue rows (the sync details sheet) ----

struct QueueRowLines {
  std::string title;   // "<entity> • <operation>"
  std::string detail;  // "<status> • Attempt <k>"
  std::string error;   // "HTTP <code> - <error>", either part alone, or empty
  bool operator==(const QueueRowLines&) const = default;
};

// A row of the queue diagnostics (entity_type, operation, status, attempts,
// last_error, last_status_code).
QueueRowLines queueRowLines(const QueryRow& row, Language language);

// ---- rejected items ----

std::string rejectedTitle(std::string_view entityType, Language language);
std::string rejectedReason(std::optional<std::int64_t> statusCode, const std::optional<std::string>& error,
                           Language language);
// The first of grandTotal, amount, amountPaid and total whose value is a
// number, grouped with US-English conventions ("15,000"); nothing for an
// empty payload, one that does not decode or is not an object, or one
// without such a number.
std::optional<std::string> rejectedAmount(std::string_view payload);
// The refusal time in local time as "dd MMM, HH:mm" with English month
// abbreviations ("05 Mar, 14:07").
std::string rejectedTime(std::int64_t failedAtMillis);

// ---- currency picker ----

// The search text trimmed and lower-cased.
std::string currencyQuery(std::string_view searchText);
// Whether "code symbol english french", lower-cased, contains `query` (an
// empty query matches every currency).
bool currencyMatches(const QiroCurrency& currency, std::string_view query);
// The currencies matching `query`, in the table's order.
std::vector<const QiroCurrency*> matchingCurrencies(std::string_view query);
// "XAF · 25,000 FCFA": the code, " · " and the currency's own form of 25000.
std::string currencyCaption(const QiroCurrency& currency);

}  // namespace qiro::settings
