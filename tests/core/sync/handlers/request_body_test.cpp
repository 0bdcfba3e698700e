// The one description of request bodies: key order, where values are read,
// the presence rules, fallbacks and the written forms.
#include <gtest/gtest.h>

#include "core/storage/database/sql_value.h"
#include "core/sync/handlers/customer_fixture.h"
#include "core/sync/handlers/request_body.h"
#include "core/utils/errors.h"

namespace qiro::test {
namespace {

// Checks how request bodies are made from a table of keys and a source object. An entry gives the
// body's key, the source's key if it differs, the written form, when the key is left out and a
// fallback for a missing value. buildBody follows such a table and lets overrides win,
// forwardedBody copies a payload less some keys, and rowObject turns a database row into an
// object. Most bodies are compared as dumped text, so key order is part of the result.
constexpr BodyKey kKeys[] = {
    {"id"},
    {"unitId", "unit_id"},
    {"restock", {}, ValueForm::AsIs, KeyPresence::Always, true},
    {"method", {}, ValueForm::AsIs, KeyPresence::Always, std::string_view("cash")},
    {"note", {}, ValueForm::AsIs, KeyPresence::OmitWhenNull},
    {"saleId", {}, ValueForm::AsIs, KeyPresence::OmitWhenAbsent},
    {"createdAt", "created_at", ValueForm::IsoUtcFromMillis, KeyPresence::OmitWhenNull},
    {"paidAt", "paid_at", ValueForm::IsoUtcFromSeconds},
    {"ref", {}, ValueForm::Text},
};

TEST(RequestBodyTest, KeysComeInTheirDescribedOrderWithTheirRules) {
  struct Case {
    const char* name;
    const char* source;
    const char* overrides;
    const char* expected;
  };
  // note and saleId differ on null: OmitWhenNull drops note, while OmitWhenAbsent sends saleId as
  // null. A fallback replaces null but not false, so restock false stays false. Overrides go by
  // the body's key names. A created_at of 0 is a real time and is written, so the test for leaving
  // it out must be for null and not for zero.
  const Case cases[] = {
      {"nothing given: nulls and fallbacks; optional keys left out", "{}", "{}",
       R"({"id":null,"unitId":null,"restock":true,"method":"cash","paidAt":null,"ref":null})"},
      {"nulls read like absent values, except where only absence omits",
       R"({"id":null,"unit_id":null,"restock":null,"method":null,"note":null,"saleId":null,"created_at":null})",
       "{}",
       R"({"id":null,"unitId":null,"restock":true,"method":"cash","saleId":null,"paidAt":null,"ref":null})"},
      {"values in their forms, source order ignored",
       R"({"ref":12,"paid_at":1714557600,"created_at":1714557600000,"saleId":"s1","note":"n","method":"momo_mtn","restock":false,"unit_id":"u1","id":"m1"})",
       "{}",
       R"({"id":"m1","unitId":"u1","restock":false,"method":"momo_mtn","note":"n","saleId":"s1","createdAt":"2024-05-01T10:00:00.000Z","paidAt":"2024-05-01T10:00:00.000Z","ref":"12"})"},
      {"the handler's own values win", R"({"id":"local","ref":"r"})", R"({"id":"server","ref":"own"})",
       R"({"id":"server","unitId":null,"restock":true,"method":"cash","paidAt":null,"ref":"own"})"},
      {"the epoch itself is a time", R"({"created_at":0})", "{}",
       R"({"id":null,"unitId":null,"restock":true,"method":"cash","createdAt":"1970-01-01T00:00:00.000Z","paidAt":null,"ref":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json body = buildBody(kKeys, Json::parse(c.source), Json::parse(c.overrides));
    EXPECT_EQ(json::dump(body), json::dump(Json::parse(c.expected)));
  }
}

TEST(RequestBodyTest, AnIsoTextIsSentInUtcAndALocalOneIsTakenInTheDevicesZone) {
  constexpr BodyKey keys[] = {{"at", {}, ValueForm::IsoUtcFromText}};
  struct Case {
    const char* zone;
    const char* text;
    const char* sent;
  };
  // Text without an offset is read in the device's zone: 11:00 in Douala, an hour ahead of UTC, is
  // 10:00Z. With Z or an offset the zone plays no part: 12:00+02:00 is 10:00Z in New York too.
  const Case cases[] = {
      {"Africa/Douala", "2024-05-01T11:00:00.000", "2024-05-01T10:00:00.000Z"},
      {"UTC", "2024-05-01T11:00:00.000", "2024-05-01T11:00:00.000Z"},
      {"Africa/Douala", "2024-05-01T10:00:00.000Z", "2024-05-01T10:00:00.000Z"},
      {"America/New_York", "2024-05-01T12:00:00+02:00", "2024-05-01T10:00:00.000Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.text);
    ScopedTimeZone tz(c.zone);
    Json source = Json::object();
    source["at"] = c.text;
    EXPECT_EQ(buildBody(keys, source)["at"], c.sent);
  }
}

TEST(RequestBodyTest, ATimeItsFormCannotTakeIsRefused) {
  // Nothing is rounded or converted to fit: a fraction and digits in quotes are refused where a
  // whole number is due, and further down a number is refused where text is due.
  for (const char* source : {R"({"created_at":"yesterday"})", R"({"created_at":1.5})", R"({"paid_at":"1"})"}) {
    SCOPED_TRACE(source);
    EXPECT_THROW(buildBody(kKeys, Json::parse(source)), TypeError);
  }
  constexpr BodyKey isoText[] = {{"at", {}, ValueForm::IsoUtcFromText}};
  for (const char* source : {R"({"at":"yesterday"})", R"({"at":1714557600000})"}) {
    SCOPED_TRACE(source);
    EXPECT_THROW(buildBody(isoText, Json::parse(source)), TypeError);
  }
}

TEST(RequestBodyTest, AForwardedPayloadKeepsItsOrderLessTheDroppedKeys) {
  const Json payload = Json::parse(R"({"storeId":"s","name":"Cable","customerId":"c1","_remoteId":"r","price":5})");
  // customerId is in the payload, so its new value takes the old one's place; baseUpdatedAt is
  // not, so it is added at the end.
  const Json replaced = Json::parse(R"({"customerId":"srv-c","baseUpdatedAt":"2024-05-01T10:00:00.000Z"})");
  EXPECT_EQ(json::dump(forwardedBody(payload, {"storeId", "_remoteId"}, replaced)),
            R"({"name":"Cable","customerId":"srv-c","price":5,"baseUpdatedAt":"2024-05-01T10:00:00.000Z"})");
  EXPECT_EQ(json::dump(forwardedBody(payload, {})), json::dump(payload));
  EXPECT_THROW(forwardedBody(Json::array(), {}), TypeError);
}

TEST(RequestBodyTest, ARowReadsAsAnObjectByColumnName) {
  // Names and values pair up by position, so the two lists must have the same order. An SQL NULL
  // becomes a JSON null and keeps its key.
  auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"id", "delta", "ratio", "note"});
  const QueryRow row(names, {SqlValue("m1"), SqlValue(-2), SqlValue(0.5), SqlValue()});
  EXPECT_EQ(json::dump(rowObject(row)), R"({"id":"m1","delta":-2,"ratio":0.5,"note":null})");
}

}  // namespace
}  // namespace qiro::test
