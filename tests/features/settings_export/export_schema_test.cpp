// The export schema: ten tables from any answer, rows from objects and
// arrays, the PDF's cell texts by kind, and the date texts of the CSV.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdlib>
#include <optional>
#include <string>

#include "features/settings/data/export/export_schema.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

// Small JSON answers go into buildExportTables, and the tests compare the tables it returns by
// position, so the order of tables and columns is itself under test. Cell texts are checked
// through cell(), which joins formatExportCell to the shared date formatter and a money formatter
// for XAF. ExportDateTexts, the CSV's writer of dates, is compared with QDateTime's own conversion
// instead of fixed texts, because the right answer depends on the time zone and its clock changes.
// That test sets the time zone for one round of its loop at a time.
QString cell(const Json& value, ExportFieldType type) {
  return formatExportCell(&value, type, exportDateFormatter(), exportMoneyFormatter("XAF"));
}

TEST(ExportSchemaTest, AnEmptyAnswerGivesTenTitledTablesWithoutRows) {
  const auto tables = buildExportTables(Json::object(), Language::english);
  ASSERT_EQ(tables.size(), 10u);
  QStringList titles;
  for (const auto& t : tables) {
    titles << t.title;
    EXPECT_TRUE(t.rows.empty());
    EXPECT_FALSE(t.columns.empty());
  }
  EXPECT_EQ(titles, (QStringList{"Profile", "Stores", "Products", "Customers", "Sales", "Items sold", "Credits",
                                 "Credit payments", "Change IOUs", "Expenses"}));
  EXPECT_EQ(tables[6].columns[3].header, "Paid");
  EXPECT_EQ(tables[7].columns[1].header, "Amount");
  // "Amount" under credit payments and "Paid" under credits read the same key, so a header belongs
  // to a table's column and cannot be looked up by key alone.
  EXPECT_EQ(tables[7].columns[1].key, tables[6].columns[3].key);
}

TEST(ExportSchemaTest, RowsComeFromObjectsAndArraysOfObjectsOnly) {
  // pinHash is no accident: the rows are compared whole, so members that no column shows stay in
  // the row, and the columns decide what gets written.
  const Json profile{{"fullName", "Awa"}, {"pinHash", "x"}};
  struct Case {
    const char* name;
    Json answer;
    std::size_t table;
    std::vector<Json> rows;
  };
  const std::vector<Case> cases{
      {"profile as an object", Json{{"profile", profile}}, 0, {profile}},
      {"profile as an array of one", Json{{"profile", Json::array({profile})}}, 0, {profile}},
      {"stores as an object", Json{{"stores", Json{{"name", "A"}}}}, 1, {Json{{"name", "A"}}}},
      {"mixed elements keep the objects in order",
       Json{{"sales", Json::array({nullptr, Json{{"n", 1}}, 3, "x", Json{{"n", 2}}, Json::array()})}},
       4,
       {Json{{"n", 1}}, Json{{"n", 2}}}},
      {"a text member", Json{{"products", "none"}}, 2, {}},
      {"a null member", Json{{"products", nullptr}}, 2, {}},
      {"a number member", Json{{"expenses", 4}}, 9, {}},
      {"an answer that is no object", Json::array({profile}), 0, {}},
  };
  for (const auto& c : cases) {
    const auto tables = buildExportTables(c.answer, Language::english);
    ASSERT_EQ(tables.size(), 10u) << c.name;
    // In the mixed sales array, null, 3, "x" and the empty array are dropped, which leaves n 1 and
    // n 2 in that order. Members of an unusable type give an empty table, not an error.
    EXPECT_EQ(tables[c.table].rows, c.rows) << c.name;
  }
}

TEST(ExportSchemaTest, AProductIsNamedByItsNameElseItsOwnOrGlobalName) {
  struct Case {
    const char* name;
    Json product;
    Language language;
    Json expected;
  };
  const Json global{{"globalNameEn", "Rice"}, {"globalNameFr", "Riz"}};
  const std::vector<Case> cases{
      {"its name", Json{{"name", "Oil"}, {"customName", "Other"}}, Language::english, "Oil"},
      {"its own name", Json{{"customName", "Phone case"}, {"globalNameEn", "Case"}}, Language::english, "Phone case"},
      {"a blank name gives way", Json{{"name", " "}, {"customName", "Phone case"}}, Language::english, "Phone case"},
      {"the global name in English", global, Language::english, "Rice"},
      {"the global name in French", global, Language::french, "Riz"},
      {"the other language's when one is missing", Json{{"globalNameFr", "Riz"}}, Language::english, "Riz"},
      {"nothing to name it by", Json{{"category", "food"}}, Language::english, nullptr},
  };
  for (const auto& c : cases) {
    const auto tables = buildExportTables(Json{{"products", Json::array({c.product})}}, c.language);
    // Even the product with nothing to name it by keeps its row; just the name stays empty.
    ASSERT_EQ(tables[2].rows.size(), 1u) << c.name;
    const Json* name = exportCellValue(tables[2].rows.front(), "name");
    // exportCellValue returns a pointer that may be null. Turning that into a JSON null lets a
    // missing name and a null one count as the same result.
    EXPECT_EQ(name ? *name : Json(nullptr), c.expected) << c.name;
  }
}

TEST(ExportSchemaTest, TheLanguageChangesTitlesAndHeadersButNeverKeysOrTheirOrder) {
  const auto en = buildExportTables(Json::object(), Language::english);
  const auto fr = buildExportTables(Json::object(), Language::french);
  EXPECT_EQ(fr[5].title, QStringLiteral("Articles vendus"));
  EXPECT_EQ(fr[2].columns[2].header, QStringLiteral("Prix d'achat"));
  EXPECT_EQ(fr[8].columns[0].header, QStringLiteral("Émis"));
  for (std::size_t t = 0; t < en.size(); ++t) {
    // Both lists are indexed with the same c below, so equal lengths are asserted first; a mere
    // EXPECT would let the loop read past the shorter one.
    ASSERT_EQ(en[t].columns.size(), fr[t].columns.size());
    for (std::size_t c = 0; c < en[t].columns.size(); ++c) {
      // Cell values are looked up in the row by key, and the answer's member names do not change
      // with the language.
      EXPECT_EQ(en[t].columns[c].key, fr[t].columns[c].key);
      EXPECT_EQ(en[t].columns[c].type, fr[t].columns[c].type);
    }
  }
}

TEST(ExportSchemaTest, CellsRenderByKind) {
  using T = ExportFieldType;
  const QDateTime utcNoon(QDate(2024, 3, 5), QTime(12, 30), QTimeZone::utc());
  // Qt works out the expected text, so the test holds in whatever zone the machine runs. The
  // seconds are cut off, which is why 12:30:15.123456Z gives the same text as 12:30:00Z.
  const QString localNoon = utcNoon.toLocalTime().toString("yyyy-MM-dd HH:mm");
  struct Case {
    const char* name;
    Json value;
    T type;
    QString expected;
  };
  // Values that do not fit their column come out as written: "n/a" as money, "yesterday" or 31
  // February as a date. Rounding follows the currency, so 1500.6 becomes 1,501 FCFA, and the
  // offset case means 12:30 minus one hour, 11:30 UTC.
  const std::vector<Case> cases{
      {"null", nullptr, T::money, ""},
      {"money number", 1500, T::money, "1,500 FCFA"},
      {"money as numeric text", "1500", T::money, "1,500 FCFA"},
      {"money fraction rounded to the currency", 1500.6, T::money, "1,501 FCFA"},
      {"money text that is no number", "n/a", T::money, "n/a"},
      {"utc date in local time", "2024-03-05T12:30:00Z", T::date, localNoon},
      {"date without zone is local", "2024-03-05T08:15:00", T::date, "2024-03-05 08:15"},
      {"a word in a date column", "yesterday", T::date, "yesterday"},
      {"an offset", "2024-03-05T12:30:00+01:00",
       T::date, QDateTime(QDate(2024, 3, 5), QTime(11, 30), QTimeZone::utc()).toLocalTime().toString("yyyy-MM-dd HH:mm")},
      {"a fraction and Z", "2024-03-05T12:30:15.123456Z", T::date, localNoon},
      {"minutes only", "2024-03-05T08:15", T::date, "2024-03-05 08:15"},
      {"a day alone", "2024-03-05", T::date, "2024-03-05 00:00"},
      {"an impossible day", "2024-02-31T08:15:00", T::date, "2024-02-31T08:15:00"},
      {"number with a fraction", 2.5, T::number, "2.5"},
      {"whole real keeps its point", 1500.0, T::number, "1500.0"},
      {"big integer has no grouping", 1234567, T::number, "1234567"},
      {"boolean in text", true, T::text, "true"},
      {"list", Json::array({1, "a", nullptr}), T::text, "[1, a, null]"},
      {"object", Json{{"a", 1}, {"b", Json{{"c", false}}}}, T::text, "{a: 1, b: {c: false}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(cell(c.value, c.type), c.expected) << c.name;
  // Here the pointer itself is null, as for a member the row lacks, whereas the first case above
  // points to a JSON null. Both give an empty cell.
  EXPECT_EQ(formatExportCell(nullptr, T::text, exportDateFormatter(), exportMoneyFormatter("XAF")), "");
}

TEST(ExportSchemaTest, DateTextsAreTheLocalTimesQtGivesAroundClockChanges) {
  // Times every 7 minutes (so every minute of the hour comes round), at :00
  // and at :59.999, over the days around each zone's clock changes, written
  // without a zone, in UTC and with an offset either side of it. Each text
  // ExportDateTexts writes is the one QDateTime's own conversion gives; it
  // may decline a time (the general path writes it), but never one at local
  // noon, far from any change.
  struct Zone {
    const char* name;
    std::vector<QDate> days;
  };
  const std::vector<Zone> zones{
      {"Europe/Paris", {QDate(2024, 3, 31), QDate(2024, 10, 27), QDate(1970, 1, 1)}},
      {"America/New_York", {QDate(2024, 3, 10), QDate(2024, 11, 3)}},
      {"Australia/Lord_Howe", {QDate(2024, 4, 7), QDate(2024, 10, 6)}},  // by half an hour, mid UTC hour
      {"Asia/Kolkata", {QDate(2024, 3, 5)}},                            // +05:30, no change
  };
  struct Form {
    const char* suffix;
    std::optional<QTimeZone> zone;  // none: local
  };
  const std::vector<Form> forms{{"", std::nullopt},
                                {"Z", QTimeZone::utc()},
                                {"+05:30", QTimeZone(5 * 3600 + 30 * 60)},
                                {"-03:00", QTimeZone(-3 * 3600)}};
  for (const Zone& zone : zones) {
    // The zone is set before texts is built, and both end with this round, so hours remembered for
    // one zone cannot serve the next.
    const qiro::test::ScopedTimeZone scoped(zone.name);
    ExportDateTexts texts;  // one for the zone, so that later times reuse its hours
    for (const QDate& day : zone.days) {
      // Stepping in UTC gives figures without gaps or repeats, whatever the local clock does.
      // Three days are 4320 minutes, so there are 618 steps, and with two times and four forms
      // 4944 texts for each day listed.
      for (QDateTime at(day.addDays(-1), QTime(0, 0), QTimeZone::utc()); at.date() <= day.addDays(1);
           at = at.addSecs(7 * 60)) {
        // 59.999 seconds stay within the same minute, so a writer that rounded up would show the
        // next one.
        for (const QTime time : {at.time(), at.time().addMSecs(59'999)}) {
          for (const Form& form : forms) {
            const QString written = at.date().toString(Qt::ISODate) + QLatin1Char('T') +
                                    time.toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1String(form.suffix);
            // The same figures are read in the zone their suffix names and then brought to local
            // time. Without a suffix they are local already, even where the clock change skips
            // them, and QDateTime settles what they mean.
            const QDateTime local = form.zone ? QDateTime(at.date(), time, *form.zone).toLocalTime()
                                              : QDateTime(at.date(), time);
            const std::string expected = local.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
            // The mark stands for text already in the line: append has to add after it, and when
            // it declines a time it must leave the string as it was.
            std::string out = "|";
            if (texts.append(out, Json(written.toStdString()))) {
              EXPECT_EQ(out.substr(1), expected) << zone.name << " " << written.toStdString();
            } else {
              EXPECT_EQ(out, "|") << zone.name << " " << written.toStdString();
              // Without this check the test would also pass if append declined everything.
              EXPECT_NE(local.time().hour(), 12) << zone.name << " " << written.toStdString() << " declined";
            }
          }
        }
      }
    }
  }
}

TEST(ExportSchemaTest, MoneyFollowsTheCurrencysDecimalsAndSymbolSide) {
  // The naira sign stands before the amount and the euro sign after it, both with two decimals. An
  // unknown code is written as FCFA without any.
  EXPECT_EQ(exportMoneyFormatter("NGN")(2500), QStringLiteral("₦2,500.00"));
  EXPECT_EQ(exportMoneyFormatter("EUR")(-1234.5), QStringLiteral("-1,234.50 €"));
  EXPECT_EQ(exportMoneyFormatter("unknown")(0), QStringLiteral("0 FCFA"));
}

}  // namespace
}  // namespace qiro::settings
