#pragma once
// The decisions the sign-in screens share, free of views and state holders:
// which input is valid, which message a refusal shows, where a sign-in lands
// and how long ago a store was used. Pure functions; texts come from the
// sign-in table in the language given.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/store_model.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::auth {

// A PIN has this many digits on every screen.
inline constexpr int kPinLength = 4;
// Minutes a lock lasts when the server does not say.
inline constexpr std::int64_t kDefaultLockMinutes = 15;
// A phone number needs at least this many national digits, whatever the country.
inline constexpr std::size_t kMinNationalDigits = 7;

// Routes the sign-in screens lead to.
namespace routes {
inline constexpr std::string_view kWelcome = "/welcome";
inline constexpr std::string_view kLogin = "/login";
inline constexpr std::string_view kLoginPin = "/login/pin";
inline constexpr std::string_view kSignupPhone = "/signup/phone";
inline constexpr std::string_view kSignupStoreType = "/signup/store-type";
inline constexpr std::string_view kResetPinOtp = "/reset-pin/otp";
inline constexpr std::string_view kResetPinSet = "/reset-pin/set";
inline constexpr std::string_view kSalesEmail = "/sales/email";
inline constexpr std::string_view kSalesPin = "/sales/pin";
inline constexpr std::string_view kSalesNewPin = "/sales/new-pin";
inline constexpr std::string_view kStorePicker = "/store-picker";
inline constexpr std::string_view kDashboard = "/dashboard";
inline constexpr std::string_view kSalesperson = "/salesperson";
inline constexpr std::string_view kLegalPrivacy = "/legal/privacy";
inline constexpr std::string_view kLegalTerms = "/legal/terms";
}  // namespace routes

// A text of the sign-in table; "%1" in it becomes `number` when given.
QString signInText(std::string_view key, Language language, std::optional<long long> number = std::nullopt);

// The owner's phone is valid with at least seven national digits.
bool isValidLoginPhone(std::string_view dialCode, std::string_view typed);

// The typed e-mail, trimmed, is something@something.something with no "@" or
// white space inside the parts.
bool isValidEmail(const QString& typed);

// "Wrong PIN. N attempts remaining." or, when locked, "Too many attempts. Try
// again in N minutes." (15 when the server gave no duration).
QString pinRefusedMessage(std::int64_t attemptsRemaining, bool locked, std::optional<std::int64_t> lockedMinutes, Language language);

// "Account locked. Try again in N minutes." (15 without a duration).
QString accountLockedMessage(std::optional<std::int64_t> lockedMinutes, Language language);

// Whole days from `lastActive` to `now`, truncated. A moment in the future
// (a device clock behind the server's) counts as today, never as a negative
// number of days.
long long lastActiveDays(const DateTime& lastActive, const DateTime& now);
// "Active today" for 0 days, else "Last active: N days ago".
QString lastActiveText(long long days, Language language);

// Where an owner lands after signing in: the store picker with two stores or
// more, the dashboard otherwise.
std::string_view ownerHomeFor(std::size_t storeCount);

}  // namespace qiro::auth
