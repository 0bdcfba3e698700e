/*
 * Checks how a store is read from JSON, written back and copied, and what it answers about
 * permissions and about the kinds of things it sells. The store() helper supplies the two required
 * keys, so a test names only the keys it is about; the test for refused values calls fromJson
 * directly, because the helper would fill in a missing id or name. Permissions depend on role and
 * employeeSettings together, while sellsProducts and offersServices depend on businessType alone.
 */
#include <gtest/gtest.h>

#include "core/models/store_model.h"
#include "core/utils/errors.h"

namespace qiro {
namespace {

// Lays extra over a minimal valid store. A key given in extra wins, and a null in it is passed on
// as null, which lets tests tell a null value from an absent key.
StoreModel store(Json extra) {
  Json j = {{"id", "s-1"}, {"name", "Shop"}};
  for (auto& [k, v] : extra.items()) j[k] = v;
  return StoreModel::fromJson(j);
}

TEST(StoreModel, IdAndNameAloneTakeEveryDefault) {
  const auto s = store(Json::object());
  EXPECT_EQ(s.id(), "s-1");
  EXPECT_EQ(s.name(), "Shop");
  EXPECT_EQ(s.category(), "general");
  EXPECT_EQ(s.city(), "");
  EXPECT_EQ(s.currency(), "XAF");
  EXPECT_EQ(s.accessStatus(), "active");
  EXPECT_EQ(s.businessType(), "retail");
  // Joined with ||, so one optional field that holds a value is enough to fail the check.
  EXPECT_FALSE(s.ownerId() || s.ownerPhone() || s.address() || s.logoUrl() || s.inviteCode() || s.role() ||
               s.pendingSyncCount() || s.lastActiveAt() || s.createdAt() || s.employeeSettings());
}

TEST(StoreModel, NullsTakeDefaultsButEmptyTextsStay) {
  // Null is treated like a missing key and takes the default, whereas empty text is a value of its
  // own and is kept. An empty currency therefore does not become "XAF".
  const auto nulls = store({{"category", nullptr}, {"currency", nullptr}, {"businessType", nullptr}});
  EXPECT_EQ(nulls.category(), "general");
  EXPECT_EQ(nulls.currency(), "XAF");
  EXPECT_EQ(nulls.businessType(), "retail");
  const auto empty = store({{"currency", ""}, {"category", ""}, {"accessStatus", ""}});
  EXPECT_EQ(empty.currency(), "");
  EXPECT_EQ(empty.category(), "");
  EXPECT_EQ(empty.accessStatus(), "");
}

TEST(StoreModel, ValuesOfTheWrongKindFailTheMapping) {
  // Only id and name are required; an optional key may be absent, but once it has a value the kind
  // must fit. 3.0 is refused as a count because it is a real, and an empty list does not pass for
  // an empty settings object.
  const struct Case {
    const char* name;
    Json json;
  } cases[] = {
      {"missing id", {{"name", "Shop"}}},
      {"numeric id", {{"id", 5}, {"name", "Shop"}}},
      {"missing name", {{"id", "s"}}},
      {"numeric city", {{"id", "s"}, {"name", "n"}, {"city", 3}}},
      {"boolean role", {{"id", "s"}, {"name", "n"}, {"role", true}}},
      {"pending count as text", {{"id", "s"}, {"name", "n"}, {"pendingSyncCount", "3"}}},
      {"pending count as real", {{"id", "s"}, {"name", "n"}, {"pendingSyncCount", 3.0}}},
      {"creation time as number", {{"id", "s"}, {"name", "n"}, {"createdAt", 1700000000000}}},
      {"settings as list", {{"id", "s"}, {"name", "n"}, {"employeeSettings", Json::array()}}},
      {"not an object", Json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(StoreModel::fromJson(c.json), TypeError);
  }
}

TEST(StoreModel, DatesParseLenientlyAndKeepTheirZone) {
  // The first text ends in Z and becomes UTC; the second has no zone and a space instead of the T,
  // and becomes local time.
  const auto s = store({{"createdAt", "2024-03-05T10:20:30Z"}, {"lastActiveAt", "2024-03-05 10:20:30"}});
  ASSERT_TRUE(s.createdAt() && s.lastActiveAt());
  EXPECT_TRUE(s.createdAt()->isUtc());
  EXPECT_FALSE(s.lastActiveAt()->isUtc());
  const auto j = s.toJson();
  // Writing adds milliseconds and the T, and puts a Z only on the UTC time, so reading the text
  // again gives the same zone.
  EXPECT_EQ(j["createdAt"], "2024-03-05T10:20:30.000Z");
  EXPECT_EQ(j["lastActiveAt"], "2024-03-05T10:20:30.000");
  // Text that is no date leaves the field empty instead of failing; a number in its place does
  // fail, as the table above shows.
  EXPECT_FALSE(store({{"createdAt", "not a date"}}).createdAt().has_value());
}

TEST(StoreModel, ToJsonWritesEveryFieldButTheLogoInOrder) {
  // The address has to be set here, since its key is written only when there is one. Other fields
  // left out, such as ownerPhone, appear as null.
  const auto s = store({{"ownerId", "o"},
                        {"logoUrl", "https://x/logo.png"},
                        {"role", "owner"},
                        {"pendingSyncCount", 4},
                        {"employeeSettings", {{"can_swap", true}}},
                        {"address", "1 Main St"}});
  const auto j = s.toJson();
  std::vector<std::string> keys;
  for (const auto& [k, _] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "ownerId", "ownerPhone", "name", "category", "city", "address",
                                            "currency", "inviteCode", "role", "accessStatus", "pendingSyncCount",
                                            "lastActiveAt", "createdAt", "employeeSettings", "businessType"}));
  EXPECT_TRUE(j["ownerPhone"].is_null());
  EXPECT_EQ(j["pendingSyncCount"], 4);
  EXPECT_TRUE(j["pendingSyncCount"].is_number_integer());

  // Round trip: only the logo URL is lost.
  const auto back = StoreModel::fromJson(j);
  EXPECT_FALSE(back.logoUrl().has_value());
  // The JSON is compared, not the stores: the logo URL is gone from back, but toJson does not
  // write it for either.
  EXPECT_EQ(back.toJson(), j);

  EXPECT_FALSE(store(Json::object()).toJson().contains("address"));
}

TEST(StoreModel, CopyWithReplacesOnlyWhatIsGiven) {
  const auto s = store({{"address", "old"}, {"logoUrl", "u"}, {"role", "owner"}});
  // The arguments go by position: address, business type, currency, logo URL. An empty optional
  // keeps the old value, so the address stays "old", while empty text is a real value and replaces
  // the logo "u".
  const auto c = s.copyWith(std::nullopt, "hybrid", "EUR", "");
  EXPECT_EQ(c.address(), "old");
  EXPECT_EQ(c.businessType(), "hybrid");
  EXPECT_EQ(c.currency(), "EUR");
  EXPECT_EQ(c.logoUrl(), "");
  EXPECT_EQ(c.role(), "owner");
  EXPECT_EQ(s.copyWith("new").address(), "new");
}

TEST(StoreModel, HasPermission) {
  // One flag of each kind, to show that only the boolean true grants; "true" as text and the
  // number 1 do not.
  const Json grants = {{"can_swap", true}, {"can_invoice", "true"}, {"can_refund", 1}, {"can_discount", nullptr},
                       {"can_view_credit", false}};
  // Owner and admin are granted a permission without flags. With other roles, or none, the flag
  // decides, so a grant works even when the role is empty. Role names are matched exactly: "Owner"
  // is not "owner" and, without flags, gets nothing.
  const struct Case {
    const char* name;
    Json role;
    Json settings;
    const char* key;
    bool granted;
  } cases[] = {
      {"owner without flags", "owner", nullptr, "can_swap", true},
      {"admin without flags", "admin", nullptr, "can_invoice", true},
      {"salesperson with boolean true", "salesperson", grants, "can_swap", true},
      {"salesperson with text true", "salesperson", grants, "can_invoice", false},
      {"salesperson with number 1", "salesperson", grants, "can_refund", false},
      {"salesperson with null", "salesperson", grants, "can_discount", false},
      {"salesperson with false", "salesperson", grants, "can_view_credit", false},
      {"salesperson with missing key", "salesperson", grants, "can_trade_in", false},
      {"salesperson without settings", "salesperson", nullptr, "can_swap", false},
      {"salesperson with empty settings", "salesperson", Json::object(), "can_swap", false},
      // A membership without a known role has only the flags it carries.
      {"no role, no flags", nullptr, nullptr, "can_swap", false},
      {"no role, flag granted", nullptr, grants, "can_swap", true},
      {"no role, flag missing", nullptr, grants, "can_settle_iou", false},
      {"unknown role", "manager", nullptr, "can_invoice", false},
      {"role differing in case", "Owner", nullptr, "can_invoice", false},
      {"empty role", "", grants, "can_swap", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A role or settings value of nullptr goes in as JSON null, which fromJson reads as not given.
    const auto s = store({{"role", c.role}, {"employeeSettings", c.settings}});
    EXPECT_EQ(s.hasPermission(c.key), c.granted);
  }
}

TEST(StoreModel, BusinessTypeDecidesWhatTheStoreSells) {
  // An unknown type sells neither products nor services; it does not fall back to "retail", which
  // stands in only for a missing or null type.
  const struct Case {
    const char* type;
    bool products;
    bool services;
  } cases[] = {{"retail", true, false}, {"service", false, true}, {"hybrid", true, true}, {"other", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto s = store({{"businessType", c.type}});
    EXPECT_EQ(s.sellsProducts(), c.products);
    EXPECT_EQ(s.offersServices(), c.services);
  }
}

}  // namespace
}  // namespace qiro
