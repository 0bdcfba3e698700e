/*
 * Rules as free functions that keep no state between calls: statuses are compared in trimmed lower
 * case, form fields yield the text key of their error or "", and numbers, PINs and names become
 * display strings. Permissions go from a settings object to an array of booleans and back, both
 * directions walking kPermissionFlags so that position i means the same flag. The last functions
 * turn an activity filter into a pair of local times and format the counts and averages for that
 * activity.
 */
#include "features/employees/domain/member_rules.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <regex>

#include "core/utils/money_input.h"
#include "core/utils/number_format.h"
#include "core/utils/text.h"

namespace qiro::employees {

namespace member_rules_detail {

std::string lowerTrimmed(std::string_view text) {
  std::string out = text::trimmed(std::string(text));
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which UTF-8 bytes give where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace member_rules_detail

namespace mrd = member_rules_detail;

bool isPendingStatus(std::string_view status) {
  const std::string s = mrd::lowerTrimmed(status);
  return s == "pending_first_login" || s == "pending" || s == "invited";
}

bool isDeactivatedStatus(std::string_view status) {
  const std::string s = mrd::lowerTrimmed(status);
  return s == "deactivated" || s == "inactive" || s == "disabled" || s == "removed";
}

std::string_view statusLabelKey(std::string_view status) {
  if (isPendingStatus(status)) return "empPending";
  if (isDeactivatedStatus(status)) return "empStatusDeactivated";
  if (mrd::lowerTrimmed(status) == "active") return "empStatusActive";
  return "";
}

// Rank is tested before the name, so a ranked member without a name still gets a medal. Without a
// rank from 1 to 3, "marie" gives "M".
std::string avatarText(const EmployeeModel& member) {
  if (member.rank == 1) return "🥇";
  if (member.rank == 2) return "🥈";
  if (member.rank == 3) return "🥉";
  if (!member.fullName || member.fullName->empty()) return "?";
  const QString name = QString::fromStdString(*member.fullName);
  // The first character, a surrogate pair kept whole.
  const qsizetype length = name.size() > 1 && name.at(0).isHighSurrogate() ? 2 : 1;
  return name.left(length).toUpper().toStdString();
}

std::string displayName(const EmployeeModel& member) {
  if (member.fullName) return *member.fullName;
  if (member.email) return *member.email;
  return {};
}

// The role is matched exactly, while the status goes through the trimmed, case-blind comparison.
bool showsResend(const EmployeeModel& member) {
  // A deactivated member cannot sign in: a new PIN for them would be untrue.
  return member.role == "salesperson" && !member.inviteEmailSent && !isDeactivatedStatus(member.status);
}

std::string_view nameError(std::string_view name) {
  return text::trimmed(std::string(name)).empty() ? "empRequired" : "";
}

std::string_view emailError(std::string_view email) {
  const std::string trimmed = text::trimmed(std::string(email));
  if (trimmed.empty()) return "empRequired";
  static const std::regex kEmail("^[^@]+@[^@]+\\.[^@]+$");
  // One line: a line break inside the address fails it.
  if (trimmed.find('\n') != std::string::npos || !std::regex_match(trimmed, kEmail)) return "empInvalidEmail";
  return "";
}

std::string spacedPin(std::string_view pin) {
  const QString text = QString::fromUtf8(pin.data(), static_cast<qsizetype>(pin.size()));
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!out.isEmpty()) out += QLatin1Char(' ');
    out += text.at(i);
    // A surrogate pair is two QChars but one character, so its second half is added here without a
    // space and the index moves past it.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) out += text.at(++i);
  }
  return out.toStdString();
}

std::string rateText(double rate, bool emptyWhenNone) {
  // Written as a negation so that NaN, which fails every comparison, also counts as no rate.
  if (!(rate > 0)) return emptyWhenNone ? std::string() : std::string("0");
  char buffer[64];
  if (std::trunc(rate) == rate) {
    std::snprintf(buffer, sizeof buffer, "%.0f", rate);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", rate);
  }
  return buffer;
}

std::optional<double> parsedRate(std::string_view typed) {
  const std::string text = text::trimmed(std::string(typed));
  if (text.empty()) return 0.0;
  // "12.5" and "12,5" alike.
  const std::optional<double> value = readDecimalInput(text);
  // NaN is neither below 0 nor above 100, so only the isfinite test stops it. Both bounds are
  // accepted: 0 and 100 pass, 100.5 gives nothing.
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 100) return std::nullopt;
  return *value;
}

PermissionValues permissionsOf(const std::optional<Json>& settings) {
  PermissionValues values{};
  if (!settings || !settings->is_object()) return values;
  for (std::size_t i = 0; i < kPermissionFlags.size(); ++i) {
    const auto found = settings->find(std::string(kPermissionFlags[i].key));
    // The type is tested before the value is read, so a string "true" or a number 1 leaves the
    // flag off.
    values[i] = found != settings->end() && found->is_boolean() && found->get<bool>();
  }
  return values;
}

Json settingsWith(const std::optional<Json>& settings, const PermissionValues& values) {
  Json out = settings && settings->is_object() ? *settings : Json::object();
  for (std::size_t i = 0; i < kPermissionFlags.size(); ++i) out[std::string(kPermissionFlags[i].key)] = values[i];
  return out;
}

}  // namespace qiro::employees

#include <QDate>

namespace qiro::employees {

ActivityPeriod activityPeriod(std::string_view filter, const DateTime& now) {
  const DateTime local = now.toLocal();
  const DateTime::Parts p = local.parts();
  QDate start(p.year, p.month, p.day);
  if (filter == "today") {
    // today
  } else if (filter == "this_week") {
    // Qt numbers days from Monday 1 to Sunday 7: a Wednesday goes back 2 days, a Sunday 6, across
    // a month or year boundary if needed.
    start = start.addDays(-(start.dayOfWeek() - 1));
  } else if (filter == "this_month") {
    start = QDate(p.year, p.month, 1);
  } else {
    start = QDate(2000, 1, 1);
  }
  return {DateTime::local({.year = start.year(), .month = start.month(), .day = start.day()}), local};
}

std::string unitsText(std::int64_t units, Language language) {
  const bool french = language == Language::french;
  if (units == 1) return french ? "1 unité" : "1 unit";
  return std::to_string(units) + (french ? " unités" : " units");
}

// 1000 over 3 sales gives 333; the test also prevents a division by zero.
std::int64_t averageTicket(std::int64_t amount, std::int64_t sales) { return sales >= 1 ? amount / sales : 0; }

}  // namespace qiro::employees
