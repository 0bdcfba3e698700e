/*
 * Prepares the values and texts that the settings screens show: profile, notification switches,
 * sync queue rows, rejected items and currencies. The functions keep no state; they take raw rows,
 * JSON or codes and return finished strings or values. Codes are first mapped to text keys, then
 * settingsText() looks the key up in the chosen language. An empty key means the code is unknown,
 * and the caller then shows the code itself. Currency search has two steps: currencyQuery()
 * normalises the typed text, and the matching functions expect its result.
 */
#include "features/settings/domain/settings_rules.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QString>

#include "core/l10n/feature_texts.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/number_format.h"
#include "core/utils/text.h"
#include "features/settings/domain/settings_texts.h"

namespace qiro::settings {

namespace settings_rules_detail {

// Fills in each "<n>" of a text. The search resumes behind the inserted number: with 12, "<n> of
// <n>" becomes "12 of <n>", then "12 of 12".
std::string replaceCount(std::string text, std::int64_t n) {
  const std::string number = std::to_string(n);
  for (std::size_t at = text.find("<n>"); at != std::string::npos; at = text.find("<n>", at + number.size())) {
    text.replace(at, 3, number);
  }
  return text;
}

// The user map's member as trimmed text; nothing when it is missing or not text.
std::optional<std::string> trimmedMember(const Json& user, std::string_view key) {
  if (!user.is_object()) return std::nullopt;
  const auto it = user.find(std::string(key));
  if (it == user.end() || !it->is_string()) return std::nullopt;
  return text::trimmed(it->get<std::string>());
}

// An unknown status gives an empty key, and queueRowLines() then shows the status as stored.
std::string_view statusKey(std::string_view status) {
  if (status == "pending") return "settingsStatusPending";
  if (status == "in_progress") return "settingsStatusInProgress";
  if (status == "failed") return "settingsStatusFailed";
  return {};
}

// Unlike the status and entity lookups, this one has a text for unknown operations, so its result
// can go to settingsText() unchecked.
std::string_view operationKey(std::string_view operation) {
  if (operation == "create") return "settingsOperationCreate";
  if (operation == "update") return "settingsOperationUpdate";
  if (operation == "delete") return "settingsOperationDelete";
  return "settingsOperationUnknown";
}

std::string_view queueEntityKey(std::string_view entity) {
  if (entity == "sale") return "settingsEntitySale";
  if (entity == "expense") return "settingsEntityExpense";
  if (entity == "product") return "settingsEntityProduct";
  if (entity == "restock") return "settingsEntityRestock";
  if (entity == "customer") return "settingsEntityCustomer";
  if (entity == "credit") return "settingsEntityCredit";
  if (entity == "credit_payment") return "settingsEntityCreditPayment";
  if (entity == "change_iou") return "settingsEntityChangeIou";
  return {};
}

// Coarser than the queue's mapping: credits and their payments share one title. Entities without a
// title here, such as restock or customer, are handled by rejectedTitle().
std::string_view rejectedEntityKey(std::string_view entity) {
  if (entity == "sale") return "settingsRejectedSales";
  if (entity == "expense") return "settingsRejectedExpenses";
  if (entity == "credit" || entity == "credit_payment") return "settingsRejectedCredits";
  if (entity == "change_iou") return "settingsRejectedIous";
  if (entity == "product") return "settingsRejectedInventory";
  return {};
}

// A JSON number in the grouped en-US decimal form: whole numbers as
// "15,000", fractions with at most three digits ("1,234.5").
std::string groupedNumber(const Json& value) {
  if (value.is_number_integer()) {
    // Non-negative integers may be held as unsigned and negative ones as signed, so each is read
    // in its own type before formatting.
    if (value.is_number_unsigned()) return numfmt::decimal(static_cast<std::int64_t>(value.get<std::uint64_t>()), 0);
    return numfmt::decimal(value.get<std::int64_t>(), 0);
  }
  const double real = value.get<double>();
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  QString shown = us.toString(real, 'f', 3);
  // Three decimals are printed first, then trailing zeros go: "1,234.500" becomes "1,234.5", and
  // "15,000.000" becomes "15,000." and then loses its point. The test for a point protects the
  // zeros of a whole number.
  if (shown.contains(QLatin1Char('.'))) {
    while (shown.endsWith(QLatin1Char('0'))) shown.chop(1);
    if (shown.endsWith(QLatin1Char('.'))) shown.chop(1);
  }
  // A tiny negative such as -0.0001 rounds to "-0.000" and is trimmed to "-0", which would look
  // odd as an amount.
  if (shown == QLatin1String("-0")) shown = QStringLiteral("0");
  return shown.toStdString();
}

}  // namespace settings_rules_detail


std::string settingsText(std::string_view key, Language language) {
  return l10n::featureText(kSettingsTexts, key, language).toStdString();
}

std::string settingsText(std::string_view key, Language language, std::int64_t n) {
  return settings_rules_detail::replaceCount(settingsText(key, language), n);
}

// ---- profile card ----

std::string initialsOf(std::string_view name) {
  // Splits on runs of whitespace and drops empty pieces, so extra spaces do not count as words.
  // "ana  maria lopez" gives "AM"; a blank name gives an empty string.
  const QStringList words = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  QString initials;
  for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
    // The first character, a surrogate pair kept whole.
    const QString& word = words[i];
    const qsizetype length = word.size() > 1 && word[0].isHighSurrogate() ? 2 : 1;
    initials += word.left(length).toUpper();
  }
  return initials.toStdString();
}

// The name falls back when missing or blank, the phone only when missing or not text.
ProfileValues profileValues(const Json& user, ProfileKind kind, Language language) {
  const bool owner = kind == ProfileKind::owner;
  ProfileValues values;
  const std::optional<std::string> name = settings_rules_detail::trimmedMember(user, "fullName");
  values.name = name && !name->empty()
                    ? *name
                    : settingsText(owner ? "settingsOwnerFallback" : "settingsSalespersonFallback", language);
  const std::optional<std::string> phone = settings_rules_detail::trimmedMember(user, "phone");
  values.phone = phone ? *phone : settingsText("settingsNoPhone", language);
  // Taken from the stored name, not from the fallback text shown in its place. Without a usable
  // name the card gets the fixed letter O or S, whatever the language.
  values.initials = name ? initialsOf(*name) : std::string();
  if (values.initials.empty()) values.initials = owner ? "O" : "S";
  return values;
}

// ---- notification preferences ----

std::optional<NotificationValues> readServerPreferences(const Json& body, const NotificationValues& current) {
  const Json* prefs = &body;
  if (body.is_object()) {
    const auto data = body.find("data");
    // The preferences may be wrapped in "data" or be the body itself; a null "data" counts as no
    // wrapper.
    if (data != body.end() && !data->is_null()) prefs = &*data;
  }
  if (!prefs->is_object()) return std::nullopt;
  // Starts from a copy of the current values, so a switch the server does not mention keeps its
  // setting.
  NotificationValues values = current;
  for (const std::size_t index : kNotificationReadOrder) {
    const auto it = prefs->find(std::string(kNotificationPreferences[index].member));
    if (it == prefs->end() || it->is_null()) continue;
    // One value of a wrong type discards the whole answer, including the switches already read, so
    // the caller never gets a partly applied set.
    if (!it->is_boolean()) return std::nullopt;
    values[index] = it->get<bool>();
  }
  return values;
}

// ---- sync queue rows ----

QueueRowLines queueRowLines(const QueryRow& row, Language language) {
  const std::string entity = row.readOptionalText("entity_type").value_or("");
  const std::string operation = row.readOptionalText("operation").value_or("");
  const std::string status = row.readOptionalText("status").value_or("");
  const std::string_view entityKey = settings_rules_detail::queueEntityKey(entity);
  const std::string_view statusKey = settings_rules_detail::statusKey(status);

  QueueRowLines lines;
  lines.title = (entityKey.empty() ? entity : settingsText(entityKey, language)) + " • " +
                settingsText(settings_rules_detail::operationKey(operation), language);
  const SqlValue* attemptsCell = row.find("attempts");
  const std::int64_t attempts = attemptsCell ? attemptsCell->toInt().value_or(0) : 0;
  // The stored count is shown plus one: 0, or a missing or unreadable cell, reads as attempt 1.
  lines.detail = (statusKey.empty() ? status : settingsText(statusKey, language)) + " • " +
                 settingsText("settingsSheetAttempt", language, attempts + 1);
  std::vector<std::string> parts;
  std::string codePart;
  if (const auto code = row.readOptionalInt("last_status_code")) {
    codePart = "HTTP " + std::to_string(*code);
    parts.push_back(codePart);
  }
  if (const auto error = row.readOptionalText("last_error")) {
    std::string trimmedError = text::trimmed(*error);
    // The sync's own error text may start with the same status ("HTTP 422:
    // ..."): it is said once.
    if (!codePart.empty() && trimmedError.starts_with(codePart)) {
      const std::string rest = trimmedError.substr(codePart.size());
      // What follows the code must be the end, a colon or a space, so that "HTTP 4220" is not cut
      // for code 422. With 422, "HTTP 422: price missing" leaves "price missing", and the line
      // reads "HTTP 422 - price missing".
      if (rest.empty() || rest.front() == ':' || rest.front() == ' ') {
        trimmedError = text::trimmed(rest.starts_with(":") ? rest.substr(1) : rest);
      }
    }
    if (!trimmedError.empty()) parts.push_back(std::move(trimmedError));
  }
  // The separator goes only between two parts; with neither code nor error text the line stays
  // empty.
  for (std::size_t i = 0; i < parts.size(); ++i) lines.error += (i ? " - " : "") + parts[i];
  return lines;
}

// ---- rejected items ----

std::string rejectedTitle(std::string_view entityType, Language language) {
  // Without a title of its own the type is shown untranslated with spaces for underscores:
  // "stock_count" becomes "stock count".
  const std::string_view key = settings_rules_detail::rejectedEntityKey(entityType);
  if (!key.empty()) return settingsText(key, language);
  std::string shown(entityType);
  for (char& c : shown) {
    if (c == '_') c = ' ';
  }
  return shown;
}

std::string rejectedReason(std::optional<std::int64_t> statusCode, const std::optional<std::string>& error,
                           Language language) {
  // These two codes have their own explanation, which takes precedence over the stored error text.
  // Other codes, or none, show that text, and the general refusal when it is missing or blank.
  if (statusCode == 403) return settingsText("settingsReasonForbidden", language);
  if (statusCode == 400) return settingsText("settingsReasonBadRequest", language);
  if (error) {
    std::string trimmedError = text::trimmed(*error);
    if (!trimmedError.empty()) return trimmedError;
  }
  return settingsText("settingsReasonRefused", language);
}

std::optional<std::string> rejectedAmount(std::string_view payload) {
  if (payload.empty()) return std::nullopt;
  const std::optional<Json> decoded = json::tryParse(payload);
  if (!decoded || !decoded->is_object()) return std::nullopt;
  // The order is a priority: the first member holding a number wins. Texts are passed over, so
  // {"grandTotal": "12", "amount": 15000} gives "15,000".
  for (const std::string_view member : {"grandTotal", "amount", "amountPaid", "total"}) {
    const auto it = decoded->find(std::string(member));
    if (it != decoded->end() && it->is_number()) return settings_rules_detail::groupedNumber(*it);
  }
  return std::nullopt;
}

// Shown in the device's time zone but with English month names in both languages, for example "05
// Mar, 14:07".
std::string rejectedTime(std::int64_t failedAtMillis) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(failedAtMillis).toLocalTime();
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("dd MMM, HH:mm")).toStdString();
}

// ---- currency picker ----

std::string currencyQuery(std::string_view searchText) {
  const std::string trimmedText = text::trimmed(searchText);
  // Lowercased through QString so that accented letters are covered too, which a byte by byte
  // conversion of UTF-8 would miss.
  return QString::fromUtf8(trimmedText.data(), static_cast<qsizetype>(trimmedText.size())).toLower().toStdString();
}

// The query must come from currencyQuery(): only the currency's side is lowercased here, so a
// query with capitals would find nothing.
bool currencyMatches(const QiroCurrency& currency, std::string_view query) {
  if (query.empty()) return true;
  std::string haystack;
  // The parts are joined with spaces, so a query can run from the code into the symbol only if it
  // contains the space.
  for (const std::string_view part : {currency.code, currency.symbol, currency.englishName, currency.frenchName}) {
    if (!haystack.empty()) haystack += ' ';
    haystack += part;
  }
  const std::string lowered =
      QString::fromUtf8(haystack.data(), static_cast<qsizetype>(haystack.size())).toLower().toStdString();
  return lowered.find(query) != std::string::npos;
}

// Returns pointers into supportedCurrencies, in that list's order, which the caller does not own.
// An empty query gives the full list.
std::vector<const QiroCurrency*> matchingCurrencies(std::string_view query) {
  std::vector<const QiroCurrency*> out;
  for (const QiroCurrency& currency : supportedCurrencies) {
    if (currencyMatches(currency, query)) out.push_back(&currency);
  }
  return out;
}

// Formats a sample amount of 25000 so that the caption shows how the currency writes its numbers.
std::string currencyCaption(const QiroCurrency& currency) {
  return std::string(currency.code) + " · " + currency.format(25000);
}

}  // namespace qiro::settings
