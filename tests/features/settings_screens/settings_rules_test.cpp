// The settings screens' rules: profile values, the server's notification
// preferences, queue row lines, rejected-item lines and the currency search.
#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "features/settings/domain/settings_rules.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

// Builds a database row by hand from name and value pairs. Names and values are pushed in step, so
// a name's position is also the position of its value. A default SqlValue() stands for a null
// column.
QueryRow queueRow(std::vector<std::pair<std::string, SqlValue>> cells) {
  auto names = std::make_shared<std::vector<std::string>>();
  std::vector<SqlValue> values;
  for (auto& [name, value] : cells) {
    names->push_back(name);
    values.push_back(value);
  }
  return QueryRow(std::move(names), std::move(values));
}

TEST(SettingsProfile, NamesPhonesAndInitialsWithTheirFallbacks) {
  struct Case {
    const char* name;
    Json user;
    ProfileKind kind;
    Language language;
    ProfileValues expected;
  };
  // Outer blanks are trimmed but inner ones stay, and the initials come from the first two words:
  // "  jean   paul  biya " gives JP. Without a name the initial does not follow the translated
  // fallback: French shows "Propriétaire" with O, not P. A missing phone gets the fallback text,
  // while an empty one stays empty. Upper-casing has to reach beyond ASCII, so "émile zola" gives
  // ÉZ.
  const std::vector<Case> cases{
      {"three words, blanks everywhere", Json{{"fullName", "  jean   paul  biya "}, {"phone", " 670000001 "}},
       ProfileKind::owner, Language::english, {"jean   paul  biya", "670000001", "JP"}},
      {"empty name", Json{{"fullName", ""}, {"phone", "1"}}, ProfileKind::owner, Language::english, {"Owner", "1", "O"}},
      {"nobody signed in", Json::object(), ProfileKind::owner, Language::french,
       {"Propriétaire", "Aucun numéro", "O"}},
      {"salesperson without a name", Json{{"phone", "2"}}, ProfileKind::salesperson, Language::english,
       {"Salesperson", "2", "S"}},
      {"an empty phone stays empty", Json{{"fullName", "ada"}, {"phone", ""}}, ProfileKind::salesperson,
       Language::french, {"ada", "", "A"}},
      {"accented first letter", Json{{"fullName", "émile zola"}}, ProfileKind::owner, Language::english,
       {"émile zola", "No phone", "ÉZ"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profileValues(c.user, c.kind, c.language), c.expected) << c.name;
  }
}

TEST(SettingsNotificationPreferences, ReadsBooleansKeepsMissingAndStopsAtAnythingElse) {
  // The values stand in the order low stock, expiry, sale, credit, IOU. Expiry is the one that is
  // off, so a case that loses the stored value and falls back to true is noticed.
  const NotificationValues stored{true, false, true, true, true};  // expiry off locally
  struct Case {
    const char* name;
    Json body;
    std::optional<NotificationValues> expected;
  };
  // A boolean replaces the stored value, and a missing or null key keeps it. Anything else makes
  // the whole result empty: in the fourth case the valid false for low stock is dropped as well,
  // because iouAlerts is the text "false". The preferences are looked for under data, or in the
  // body itself when data is null or missing; data that is an array is not replaced by the body.
  const std::vector<Case> cases{
      {"data holds only low stock", Json{{"data", Json{{"lowStockAlerts", false}}}},
       NotificationValues{false, false, true, true, true}},
      {"the body itself when data is null", Json{{"data", nullptr}, {"saleAlerts", false}, {"expiryAlerts", true}},
       NotificationValues{true, true, false, true, true}},
      {"null keeps", Json{{"lowStockAlerts", nullptr}, {"iouAlerts", false}},
       NotificationValues{true, false, true, true, false}},
      {"a text ends the refresh", Json{{"data", Json{{"lowStockAlerts", false}, {"iouAlerts", "false"}}}}, std::nullopt},
      {"a number ends it too", Json{{"creditAlerts", 0}}, std::nullopt},
      {"data that is not an object", Json{{"data", Json::array()}}, std::nullopt},
      {"a body that is not an object", Json("ok"), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readServerPreferences(c.body, stored), c.expected) << c.name;
  }
}

TEST(SettingsQueueRows, LabelsAttemptAndErrorLine) {
  struct Case {
    const char* name;
    QueryRow row;
    Language language;
    QueueRowLines expected;
  };
  // The attempt shown is the one to come, stored attempts plus one: 5 shows as 6, and null counts
  // as 0 and shows as 1. Unknown entities and statuses appear as stored, but an unknown operation
  // reads "Unknown". The error is trimmed and put after its code. A text that already starts with
  // the same code doesn't repeat it, so "HTTP 422: amount is required" becomes "HTTP 422 - amount
  // is required". The code must match as a whole number: "HTTP 4220 odd" keeps its text behind
  // HTTP 422.
  const std::vector<Case> cases{
      {"unknown entity, exhausted with an error",
       queueRow({{"entity_type", "store_settings"}, {"operation", "update"}, {"status", "failed"}, {"attempts", 5},
                 {"last_error", " boom "}, {"last_status_code", 422}}),
       Language::english, {"store_settings • Update", "Failed • Attempt 6", "HTTP 422 - boom"}},
      {"new row", queueRow({{"entity_type", "sale"}, {"operation", "create"}, {"status", "pending"}, {"attempts", SqlValue()},
                            {"last_error", SqlValue()}, {"last_status_code", SqlValue()}}),
       Language::french, {"Vente • Création", "En attente • Tentative 1", ""}},
      {"other operation and status, blank error",
       queueRow({{"entity_type", "credit_payment"}, {"operation", "upsert"}, {"status", "deferred"}, {"attempts", 2},
                 {"last_error", "   "}, {"last_status_code", SqlValue()}}),
       Language::english, {"Credit payment • Unknown", "deferred • Attempt 3", ""}},
      {"error without a code", queueRow({{"entity_type", "change_iou"}, {"operation", "delete"}, {"status", "in_progress"},
                                         {"attempts", 0}, {"last_error", "timeout"}, {"last_status_code", SqlValue()}}),
       Language::english, {"Change IOU • Delete", "In progress • Attempt 1", "timeout"}},
      {"code without an error", queueRow({{"entity_type", "expense"}, {"operation", "create"}, {"status", "failed"},
                                          {"attempts", 1}, {"last_error", ""}, {"last_status_code", 500}}),
       Language::english, {"Expense • Create", "Failed • Attempt 2", "HTTP 500"}},
      {"an error that already names the code",
       queueRow({{"entity_type", "expense"}, {"operation", "create"}, {"status", "failed"}, {"attempts", 1},
                 {"last_error", "HTTP 422: amount is required"}, {"last_status_code", 422}}),
       Language::english, {"Expense • Create", "Failed • Attempt 2", "HTTP 422 - amount is required"}},
      {"an error that is only the code",
       queueRow({{"entity_type", "expense"}, {"operation", "create"}, {"status", "failed"}, {"attempts", 1},
                 {"last_error", "HTTP 422"}, {"last_status_code", 422}}),
       Language::english, {"Expense • Create", "Failed • Attempt 2", "HTTP 422"}},
      {"an error naming another code keeps it",
       queueRow({{"entity_type", "expense"}, {"operation", "create"}, {"status", "failed"}, {"attempts", 1},
                 {"last_error", "HTTP 4220 odd"}, {"last_status_code", 422}}),
       Language::english, {"Expense • Create", "Failed • Attempt 2", "HTTP 422 - HTTP 4220 odd"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(queueRowLines(c.row, c.language), c.expected) << c.name;
  }
}

TEST(SettingsRejectedItems, TitlesAndReasons) {
  EXPECT_EQ(rejectedTitle("credit_payment", Language::english), "Outstanding Credits");
  EXPECT_EQ(rejectedTitle("credit", Language::french), "Crédits en attente");
  // A type without a title of its own is shown as stored, with the underscore turned into a space.
  EXPECT_EQ(rejectedTitle("store_settings", Language::english), "store settings");
  EXPECT_EQ(rejectedTitle("sale", Language::french), "Transactions");
  EXPECT_EQ(rejectedTitle("product", Language::english), "Inventory");

  struct Case {
    const char* name;
    std::optional<std::int64_t> status;
    std::optional<std::string> error;
    std::string expected;
  };
  // 403 and 400 have fixed sentences that win over the stored text. With other statuses or none,
  // the trimmed text is shown, and a blank or missing text gives the general sentence. 409 is such
  // a status without a sentence of its own.
  const std::vector<Case> cases{
      {"403 wins over the text", 403, "forbidden by rule 7", "You no longer have permission for this action."},
      {"400", 400, "x", "The server could not accept this data."},
      {"trimmed text", std::nullopt, "  stock below zero \n", "stock below zero"},
      {"blank text", std::nullopt, "   ", "The server refused this."},
      {"no text", 409, std::nullopt, "The server refused this."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rejectedReason(c.status, c.error, Language::english), c.expected) << c.name;
  }
}

TEST(SettingsRejectedItems, AmountIsTheFirstNumberGroupedTheUsWay) {
  struct Case {
    std::string payload;
    std::optional<std::string> expected;
  };
  // Keys are tried in a fixed order, grandTotal before amount, so the first case gives 15,000 and
  // not 20,000. A text value doesn't count as a number: with "15000" as grandTotal the search goes
  // on to total and gives 1,234,567. A fraction is kept without padding, as in 1,500.5. An array,
  // broken JSON, an empty payload or one nested too deeply gives no amount and must not raise an
  // error.
  const std::vector<Case> cases{
      {R"({"grandTotal":15000,"amount":20000})", "15,000"},
      {R"({"amountPaid":2500})", "2,500"},
      {R"({"grandTotal":"15000","total":1234567})", "1,234,567"},
      {R"({"grandTotal":"15000"})", std::nullopt},
      {R"({"amount":1500.5})", "1,500.5"},
      {R"([1,2])", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
      {qiro::test::nestedTooDeep(R"("amount":1500)"), std::nullopt},
  };
  for (const auto& c : cases) {
    // The payload is cut to 60 characters in the failure message, because the nested one is long.
    EXPECT_EQ(rejectedAmount(c.payload), c.expected) << c.payload.substr(0, 60);
  }
}

TEST(SettingsRejectedItems, TimeIsLocalWithEnglishMonths) {
  // A QDateTime built from a date and a time is in local time, so the expected text holds in
  // whatever time zone the test runs.
  const QDateTime local(QDate(2026, 3, 5), QTime(14, 7));
  EXPECT_EQ(rejectedTime(local.toMSecsSinceEpoch()), "05 Mar, 14:07");
}

// Takes the same two steps as a search, first normalizing the text and then matching, and keeps
// the order of the matches so that a test can check it.
std::vector<std::string> codesFor(std::string_view search) {
  std::vector<std::string> out;
  for (const QiroCurrency* c : matchingCurrencies(currencyQuery(search))) out.emplace_back(c->code);
  return out;
}

TEST(SettingsCurrencyPicker, SearchesEveryNameInTableOrder) {
  using Codes = std::vector<std::string>;
  struct Case {
    const char* search;
    Codes expected;
  };
  // Names in both languages are searched, whatever the language in use: "ÉRIC" finds the dollar
  // through its French name. Both sides are compared in lower case and the query is trimmed, so "
  // EUR " finds EUR. A match may lie inside a word, and a search without matches gives an empty
  // list.
  const std::vector<Case> cases{
      {"cfa", {"XAF", "XOF"}},
      {"franc", {"XAF", "XOF"}},
      {"sh", {"KES", "UGX", "TZS"}},
      {"dollar", {"USD"}},
      {"  EUR ", {"EUR"}},
      {"ÉRIC", {"USD"}},  // "Dollar américain", lower-cased beyond ASCII
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codesFor(c.search), c.expected) << c.search;
  }
  // An empty search filters nothing and returns the whole table.
  EXPECT_EQ(codesFor("").size(), supportedCurrencies.size());
}

TEST(SettingsCurrencyPicker, CaptionsShowTwentyFiveThousandInEachCurrency) {
  // Currencies differ in decimals and in the place of their symbol: XAF and UGX show none, NGN and
  // EUR two; FCFA and € follow the amount, while ₦ and USh precede it.
  EXPECT_EQ(currencyCaption(currencyForCode("XAF")), "XAF · 25,000 FCFA");
  EXPECT_EQ(currencyCaption(currencyForCode("NGN")), "NGN · ₦25,000.00");
  EXPECT_EQ(currencyCaption(currencyForCode("EUR")), "EUR · 25,000.00 €");
  EXPECT_EQ(currencyCaption(currencyForCode("UGX")), "UGX · USh25,000");
}

}  // namespace
}  // namespace qiro::settings
