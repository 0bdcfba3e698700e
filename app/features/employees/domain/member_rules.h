#pragma once
// What the members screens show of a member and how they read the forms:
// pending status, avatar and name lines, the invitation form's checks, the
// temporary PIN as shown, the commission rate as shown and as typed, and
// the twelve permission flags with the settings they are saved into.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/models/employee_model.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::employees {

// The status, trimmed and lower-cased, is "pending_first_login", "pending" or "invited".
bool isPendingStatus(std::string_view status);
// Whether the status is a member's who was deactivated or removed from the store.
bool isDeactivatedStatus(std::string_view status);
// The text key of the status as shown: "empStatusActive", "empPending",
// "empStatusDeactivated", or "" for a status this app does not know (then
// shown as the server wrote it).
std::string_view statusLabelKey(std::string_view status);

// "🥇", "🥈", "🥉" for ranks 1 to 3; else the name's first character in
// upper case; "?" without a (non-empty) name.
std::string avatarText(const EmployeeModel& member);
// The full name, else the e-mail address, else "".
std::string displayName(const EmployeeModel& member);
// Salespeople whose invitation e-mail did not go out, unless deactivated.
bool showsResend(const EmployeeModel& member);

// The invitation form's checks, run when "Send Invitation" is pressed: the
// text key of the error, or "" when the field passes.
std::string_view nameError(std::string_view name);
std::string_view emailError(std::string_view email);

// One space between the PIN's characters: "4 8 2 1".
std::string spacedPin(std::string_view pin);

// A rate written without decimals when whole, else with one: "10", "12.5"
// ("12.25" gives "12.3" or "12.2" as rounded); "" for 0 or below when
// `emptyWhenNone`, else "0".
std::string rateText(double rate, bool emptyWhenNone);
// The commission field as sent: an empty field is 0; a number from 0 to 100
// as typed; anything else nothing (the rate must not be sent).
std::optional<double> parsedRate(std::string_view typed);

struct PermissionFlag {
  std::string_view key;
  std::string_view labelKey;  // text key
  bool phonesOnly;            // shown only in a store that sells phones
};

inline constexpr std::array<PermissionFlag, 12> kPermissionFlags = {{
    {"can_discount", "empFlagDiscount", false},
    {"can_discount_below_min", "empFlagBelowMin", false},
    {"can_manage_inventory", "empFlagInventory", false},
    {"can_record_credit", "empFlagRecordCredit", false},
    {"can_collect_credit", "empFlagCollectCredit", false},
    {"can_view_credit", "empFlagViewCredit", false},
    {"can_swap", "empFlagSwap", true},
    {"can_trade_in", "empFlagTradeIn", true},
    {"can_issue_iou", "empFlagIssueIou", false},
    {"can_settle_iou", "empFlagSettleIou", false},
    {"can_refund", "empFlagRefund", false},
    {"can_invoice", "empFlagInvoice", false},
}};

using PermissionValues = std::array<bool, kPermissionFlags.size()>;

// Each flag is on only when the settings hold the boolean true under its key.
PermissionValues permissionsOf(const std::optional<Json>& settings);
// The member's settings (an empty object when none) with the twelve keys
// set to `values`; other keys keep their values.
Json settingsWith(const std::optional<Json>& settings, const PermissionValues& values);

}  // namespace qiro::employees

namespace qiro::employees {

// The period of an activity filter, from `now` (local): "today" from 00:00
// today, "this_week" from 00:00 of this week's Monday, "this_month" from
// 00:00 of the 1st, anything else ("all_time") from 1 January 2000; all to now.
struct ActivityPeriod {
  DateTime from;
  DateTime to;
};
ActivityPeriod activityPeriod(std::string_view filter, const DateTime& now);

// "1 unit" / "1 unité" for exactly 1, else the number and " units" / " unités".
std::string unitsText(std::int64_t units, Language language);
// The average ticket, truncated toward zero; 0 without sales.
std::int64_t averageTicket(std::int64_t amount, std::int64_t sales);

}  // namespace qiro::employees
