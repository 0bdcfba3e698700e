// The members beyond the plain list: the owner invites (the temporary PIN
// signs in once, then the member picks their own), resets, updates flags
// and rate, deactivates and removes; a salesperson may do none of it and
// sees only their own activity; the commission report from the seeded
// service sales; the log never prints a temporary PIN.
#include <ctime>
#include <map>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using EmployeeRoutesTest = BackendTest;

// The PIN in the invite's answer is the one used throughout: the log is searched for it and the
// member signs in with it. A missing or non-text PIN makes the read throw, so the test fails there
// and does not go on with an empty one.
TEST_F(EmployeeRoutesTest, AnInvitedMemberSignsInWithTheTemporaryPinOnce) {
  const Session owner = signInOwner();
  const std::string members = "/stores/" + owner.storeId + "/employees";
  const Answer invited = as(owner, "POST", members, Json{{"email", "ben@shop.cm"}, {"fullName", "Ben"}});
  ASSERT_EQ(invited.status, 201) << invited.body.dump();
  const std::string pin = invited.data()["tempPin"].get<std::string>();
  EXPECT_EQ(invited.data()["emailSent"], false);
  EXPECT_EQ(invited.data()["employee"]["status"], "pending_first_login");
  EXPECT_EQ(invited.data()["employee"]["inviteEmailSent"], false);
  // The search covers what was logged up to the invite. It must run before the login below, which
  // sends the PIN itself. The line is printed on failure, so the source of a leak can be found.
  for (const std::string& line : logLines) EXPECT_EQ(line.find(pin), std::string::npos) << line;

  // The first invite is still pending here, and a second one for the same email already conflicts.
  EXPECT_EQ(as(owner, "POST", members, Json{{"email", "ben@shop.cm"}, {"fullName", "Ben"}}).status, 409);

  const Answer login = api->call("POST", "/auth/salesperson/login", Json{{"email", "ben@shop.cm"}, {"pin", pin}});
  ASSERT_EQ(login.status, 200) << login.body.dump();
  // The temporary PIN does open a session, but the answer says that a new PIN is due.
  EXPECT_EQ(login.data()["requiresPinChange"], true);

  // The seeded staff may be listed too and no order is assumed, so the whole list is searched for
  // the email.
  bool listed = false;
  const Answer list = as(owner, "GET", members);
  for (const Json& e : list.data()["employees"]) {
    if (e["email"] == "ben@shop.cm") listed = true;
  }
  EXPECT_TRUE(listed) << list.body.dump();
}

// All steps work on the same member, so their order matters: changes first, then deactivation,
// then removal. The seller's session is opened before the reset, since the old PIN is not used
// again afterwards.
TEST_F(EmployeeRoutesTest, TheOwnerUpdatesResetsDeactivatesAndRemoves) {
  const Session owner = signInOwner();
  const Session seller = signInSalesperson();
  const std::string member = "/stores/" + owner.storeId + "/employees/" + seller.userId;

  const Answer updated = as(owner, "PUT", member,
                            Json{{"salespersonCode", "Z9"},
                                 {"settings", {{"can_discount", true}, {"theme", "dark"}}},
                                 {"commissionRate", 12.5}});
  ASSERT_EQ(updated.status, 200) << updated.body.dump();
  EXPECT_EQ(updated.data()["employee"]["salespersonCode"], "Z9");
  EXPECT_EQ(updated.data()["employee"]["commissionRate"], 12.5);
  EXPECT_EQ(updated.data()["employee"]["settings"]["theme"], "dark");
  // One step above 100, one below 0, and a number sent as text. The rate is checked for both range
  // and type, while a fraction such as 12.5 passes above.
  for (const Json& rate : {Json(101), Json(-1), Json("10")}) {
    EXPECT_EQ(as(owner, "PUT", member, Json{{"commissionRate", rate}}).status, 400) << rate.dump();
  }
  // The settings are checked key by key: "theme" takes text above, but a permission such as
  // "can_refund" must be true or false.
  EXPECT_EQ(as(owner, "PUT", member, Json{{"settings", {{"can_refund", "yes"}}}}).status, 400);

  const Answer reset = as(owner, "POST", member + "/reset-pin");
  ASSERT_EQ(reset.status, 200);
  EXPECT_EQ(reset.data()["tempPin"].get<std::string>().size(), 4u);

  // A salesperson manages nobody, not even themselves.
  EXPECT_EQ(as(seller, "PUT", member, Json{{"commissionRate", 50}}).status, 403);
  // The email is a new one, so the 403 cannot be mistaken for the 409 of a repeated invite. The
  // seller's token still works after the PIN reset, otherwise this would be a 401.
  EXPECT_EQ(as(seller, "POST", "/stores/" + owner.storeId + "/employees", Json{{"email", "x@y.cm"}, {"fullName", "X"}}).status,
            403);

  EXPECT_EQ(as(owner, "PATCH", member + "/deactivate").data()["deactivated"], true);
  // Deactivating does not remove the member: the same id is still found here and deleted with 200.
  EXPECT_EQ(as(owner, "DELETE", member).status, 200);
  EXPECT_EQ(as(owner, "DELETE", "/stores/" + owner.storeId + "/employees/nobody").status, 404);
}

TEST_F(EmployeeRoutesTest, CommissionsAndActivityFromTheSeededServiceSales) {
  // This replaces the backend, so both sessions are opened after it and belong to the new state.
  start(Options{.demoData = {DemoData::employees}});
  const Session owner = signInOwner();
  // The list is copied by value, because the answer it comes from is a temporary that ends with
  // this statement.
  const Json lines = as(owner, "GET", "/stores/" + owner.storeId + "/commissions").data()["commissions"];
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  // Keyed by name, so the checks do not depend on the order of the report's lines.
  std::map<std::string, Json> byName;
  for (const Json& l : lines) byName[l["name"].get<std::string>()] = l;
  // Checked first because operator[] below would insert a null entry for a missing name and hide
  // the real cause of the failure.
  ASSERT_TRUE(byName.contains("Nadege Ewane"));
  EXPECT_EQ(byName["Nadege Ewane"]["commissionRate"], 10.0);
  // At a rate of 10 percent, a commission of 500 corresponds to 5,000 of service sales.
  EXPECT_EQ(byName["Nadege Ewane"]["commission"], 500);

  const Session seller = signInSalesperson();
  const std::string own = "/stores/" + owner.storeId + "/employees/" + seller.userId + "/activity";
  // The start lies far in the past, so the seeded sale falls within the range.
  const Answer mine = as(seller, "GET", own + "?from=2000-01-01T00:00:00.000");
  ASSERT_EQ(mine.status, 200) << mine.body.dump();
  EXPECT_EQ(mine.data()["activity"]["totalSales"], 1);
  // Same store, same route and same token as above, with only the member id changed: the refusal
  // comes from asking about somebody else.
  EXPECT_EQ(as(seller, "GET", "/stores/" + owner.storeId + "/employees/" + byName["Nadege Ewane"]["workerId"].get<std::string>() +
                                  "/activity")
                .status,
            403);
  // The store-wide report is closed to a salesperson, even though it may hold a line of their own.
  EXPECT_EQ(as(seller, "GET", "/stores/" + owner.storeId + "/commissions").status, 403);
}

// Two service sales at the largest amount a sale may hold: each figure is
// within bounds, their sums are not, and the reports refuse to add them up.
TEST_F(EmployeeRoutesTest, ReportSumsBeyondTheMoneyBoundAreRefused) {
  const Session owner = signInOwner();
  const Session seller = signInSalesperson();
  for (const char* localId : {"big-1", "big-2"}) {
    // The seller is both the salesperson and the performer, so the same amounts reach the
    // commission report and this member's activity.
    const Json sale{{"storeId", owner.storeId},
                    {"localId", localId},
                    {"salespersonId", seller.userId},
                    {"items", Json::array({Json{{"storeServiceId", "svc-1"},
                                                {"itemName", "Repair"},
                                                {"quantity", 1},
                                                {"unitPrice", 1'000'000'000'000},
                                                {"performedBy", seller.userId}}})}};
    // Each sale alone must be accepted. The two together make 2,000,000,000,000, twice the amount
    // of one.
    const Answer created = as(owner, "POST", "/sales", sale);
    ASSERT_LT(created.status, 300) << created.body.dump();
  }
  // A stock worth more than the bound: each price is within it, quantity ×
  // price is not.
  const Answer stocked = as(owner, "POST", "/stores/" + owner.storeId + "/products",
                            {{"customName", "Gold"}, {"costPrice", 1}, {"sellingPrice", 500'000'000'000},
                             {"quantity", 3}, {"tracksStock", true}});
  // Creating the product must succeed. Its stock is worth 3 × 500,000,000,000 = 1,500,000,000,000,
  // which matters only once the valuation multiplies.
  ASSERT_EQ(stocked.status, 201) << stocked.body.dump();

  // The date comes from the backend's clock and not from the system's, so the reports ask for the
  // period in which the sales were recorded.
  const std::time_t seconds = std::time_t(clock->nowMillis() / 1000);
  std::tm now{};
  localtime_r(&seconds, &now);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &now);
  const std::string store = "storeId=" + owner.storeId;
  // tm_year counts from 1900 and tm_mon from 0, hence the + 1900 here and the + 1 for the month
  // below.
  const std::string year = "&year=" + std::to_string(now.tm_year + 1900);
  for (const std::string& path : {"/stores/" + owner.storeId + "/commissions",
                                 "/stores/" + owner.storeId + "/employees/" + seller.userId + "/activity",
                                 "/stores/" + owner.storeId + "/employees",
                                 "/stores/" + owner.storeId + "/valuation",
                                 "/reports/daily?" + store + "&date=" + date,
                                 "/reports/monthly?" + store + year + "&month=" + std::to_string(now.tm_mon + 1),
                                 "/reports/yearly?" + store + year}) {
    const Answer report = as(owner, "GET", path);
    // The report is refused as a whole with a code of its own, so a client never gets a wrapped or
    // cut-off total.
    EXPECT_EQ(report.status, 422) << path << " " << report.body.dump();
    EXPECT_EQ(report.body["error"]["code"], "AMOUNT_OUT_OF_RANGE") << path;
  }
}

}  // namespace
}  // namespace qiro::devbackend::testing
