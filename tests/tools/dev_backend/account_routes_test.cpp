// The account's own routes: the profile change, the PIN check counted with
// the sign-in's, the PIN changes by role with their three refusals, and the
// deletion that needs a PIN check of the last five minutes.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using namespace std::chrono_literals;

class AccountRoutesTest : public BackendTest {
 protected:
  // A well-formed wrong PIN is still answered with status 200 and valid set to false; a malformed
  // PIN or a locked account comes back as an error code.
  Answer verify(const Session& s, const std::string& pin) {
    return as(s, "POST", "/auth/verify-pin", {{"pin", pin}});
  }
  // The confirmation header is sent each time, so the refusals seen through this helper concern
  // the PIN check or the role, not a missing header.
  Answer deleteAccount(const Session& s) {
    return api->call("DELETE", "/account/delete", nullptr, s.access, "", {{"X-Confirm-Delete", "true"}});
  }
};

TEST_F(AccountRoutesTest, ProfileChangeAnswersTheUpdatedUserAndRefusesWhatTheScreenRefuses) {
  const Session owner = signInOwner();
  // The spaces around the name are sent on purpose: the answer and the stored profile must both
  // hold the trimmed name.
  const Answer changed = as(owner, "PATCH", "/auth/profile", {{"fullName", "  Ada Owner "}, {"email", "ada@qiro.test"}});
  ASSERT_EQ(changed.status, 200) << changed.body.dump();
  EXPECT_EQ(changed.data()["user"]["fullName"], "Ada Owner");
  EXPECT_EQ(changed.data()["user"]["email"], "ada@qiro.test");
  EXPECT_EQ(as(owner, "GET", "/auth/profile").data()["user"]["fullName"], "Ada Owner");

  // A null e-mail is accepted and clears the address set above.
  EXPECT_TRUE(as(owner, "PATCH", "/auth/profile", {{"fullName", "Ada"}, {"email", nullptr}})
                  .data()["user"]["email"]
                  .is_null());
  struct Refused {
    Json body;
    std::string field;
  };
  // The name is three characters long as sent but one letter once trimmed, so padding does not
  // make it acceptable. The first address has no dot after the @, the second has a space in it.
  for (const Refused& r : {Refused{{{"fullName", " A "}, {"email", nullptr}}, "fullName"},
                           Refused{{{"fullName", "Ada"}, {"email", "ada@qiro"}}, "email"},
                           Refused{{{"fullName", "Ada"}, {"email", "ada @qiro.test"}}, "email"}}) {
    const Answer a = as(owner, "PATCH", "/auth/profile", r.body);
    EXPECT_EQ(a.status, 400) << r.body.dump();
    EXPECT_EQ(a.body["error"]["field"], r.field) << r.body.dump();
  }
  // A salesperson changes their own profile too.
  const Session sales = signInSalesperson();
  EXPECT_EQ(as(sales, "PATCH", "/auth/profile", {{"fullName", "Vendeur Akwa"}, {"email", demo::kSalespersonEmail}})
                .data()["user"]["fullName"],
            "Vendeur Akwa");
}

TEST_F(AccountRoutesTest, WrongPinsOfTheCheckCountWithTheSignInsAndLockBoth) {
  const Session owner = signInOwner();
  EXPECT_EQ(verify(owner, demo::kOwnerPin).data()["valid"], true);
  const Answer wrong = verify(owner, "0000");
  EXPECT_EQ(wrong.status, 200);
  EXPECT_EQ(wrong.data()["valid"], false);
  EXPECT_EQ(wrong.data()["attemptsRemaining"], 4);
  // Two wrong sign-ins and two more wrong checks: the fifth wrong PIN locks.
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}}).code(), "WRONG_PIN");
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}}).code(), "WRONG_PIN");
  // The fourth wrong PIN: the first check left 4 attempts, the two sign-ins left 3 and 2, and this
  // one leaves 1. It is still a plain wrong answer, and the next one locks.
  EXPECT_EQ(verify(owner, "0000").data()["valid"], false);
  const Answer locked = verify(owner, "0000");
  // Once the lock falls, the check no longer answers 200 with valid set to false but refuses with
  // 403, and the right PIN is refused as well.
  EXPECT_EQ(locked.status, 403);
  EXPECT_EQ(locked.code(), "ACCOUNT_LOCKED");
  EXPECT_EQ(verify(owner, demo::kOwnerPin).code(), "ACCOUNT_LOCKED");
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}}).code(),
            "ACCOUNT_LOCKED");
  // The account is still locked here, so this answer shows that the format of the PIN is checked
  // before the lock.
  EXPECT_EQ(verify(owner, "12a4").code(), "INVALID_PIN_FORMAT");
}

TEST_F(AccountRoutesTest, PinChangeGoesByRoleWithItsThreeRefusals) {
  const Session owner = signInOwner();
  const Session sales = signInSalesperson();
  struct Case {
    const char* name;
    const Session* who;
    std::string path;
    Json body;
    int status;
    std::string code;
  };
  const std::string ownerPath = "/auth/change-pin";
  const std::string salesPath = "/auth/salesperson/change-pin";
  // None of these cases may change a PIN: each one names the demo PIN as the current one, and so
  // do the successful changes after the loop. Only the first sends a wrong current PIN, which
  // stays well below the five that lock an account.
  const Case cases[] = {
      {"wrong current", &owner, ownerPath, {{"currentPin", "0000"}, {"newPin", "4321"}}, 401, "WRONG_CURRENT_PIN"},
      {"reuse", &owner, ownerPath, {{"currentPin", demo::kOwnerPin}, {"newPin", demo::kOwnerPin}}, 400,
       "PIN_REUSE_NOT_ALLOWED"},
      {"format", &owner, ownerPath, {{"currentPin", demo::kOwnerPin}, {"newPin", "43210"}}, 400, "INVALID_PIN_FORMAT"},
      {"owner on the salesperson's route", &owner, salesPath, {{"currentPin", demo::kOwnerPin}, {"newPin", "4321"}},
       403, "FORBIDDEN"},
      {"salesperson on the owner's route", &sales, ownerPath,
       {{"currentPin", demo::kSalespersonPin}, {"newPin", "4321"}}, 403, "FORBIDDEN"},
  };
  // The case name goes into each failure message, since the table shares one assertion line.
  for (const Case& c : cases) {
    const Answer a = as(*c.who, "POST", c.path, c.body);
    EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body.dump();
    EXPECT_EQ(a.code(), c.code) << c.name;
  }
  // The new PIN is the one the refused cases offered, so it also shows that a refusal leaves
  // nothing behind that blocks a later change.
  EXPECT_EQ(as(owner, "POST", ownerPath, {{"currentPin", demo::kOwnerPin}, {"newPin", "4321"}}).status, 200);
  EXPECT_EQ(as(sales, "POST", salesPath, {{"currentPin", demo::kSalespersonPin}, {"newPin", "8765"}}).status, 200);
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "4321"}}).status, 200);
  EXPECT_EQ(api->call("POST", "/auth/salesperson/login", {{"email", demo::kSalespersonEmail}, {"pin", "8765"}}).status,
            200);
  // No PIN reaches the backend's log or its request list.
  for (const std::string& line : logLines) {
    // A plain text search: an id, phone number or time that happened to contain one of these digit
    // runs would fail the test too.
    for (const char* pin : {"1234", "4321", "5678", "8765"}) EXPECT_EQ(line.find(pin), std::string::npos) << line;
  }
  // The requests above did carry PINs in their bodies, so the recorded bodies must have them
  // removed.
  for (const auto& r : backend->requests()) {
    for (const char* pin : {"1234", "4321", "5678", "8765"}) EXPECT_EQ(r.body.find(pin), std::string::npos) << r.body;
  }
}

TEST_F(AccountRoutesTest, DeletionNeedsTheOwnersPinCheckedWithinFiveMinutes) {
  const Session owner = signInOwner();
  EXPECT_EQ(deleteAccount(owner).code(), "PIN_CONFIRMATION_REQUIRED");
  // A failed check must not open the way to deletion, hence the same refusal on both sides of it.
  EXPECT_EQ(verify(owner, "0000").data()["valid"], false);
  EXPECT_EQ(deleteAccount(owner).code(), "PIN_CONFIRMATION_REQUIRED");
  EXPECT_EQ(verify(owner, demo::kOwnerPin).data()["valid"], true);
  // 301 seconds after the right PIN, one second past the five minutes, so the check no longer
  // counts.
  clock->advance(5min + 1s);
  EXPECT_EQ(deleteAccount(owner).code(), "PIN_CONFIRMATION_REQUIRED");

  const Session sales = signInSalesperson();
  // The salesperson passes the PIN check first, so that the refusal below can come only from the
  // role.
  EXPECT_EQ(verify(sales, demo::kSalespersonPin).data()["valid"], true);
  const Answer refused = deleteAccount(sales);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.code(), "FORBIDDEN");

  // The earlier check has lapsed, so a new one is needed; four minutes later it is still within
  // the limit.
  EXPECT_EQ(verify(owner, demo::kOwnerPin).data()["valid"], true);
  clock->advance(4min);
  EXPECT_EQ(deleteAccount(owner).status, 200);
  // The phone number is free again once the account is gone.
  EXPECT_EQ(api->call("POST", "/auth/register/check-phone", {{"phone", demo::kOwnerPhone}}).data()["registered"], false);
}

}  // namespace
}  // namespace qiro::devbackend::testing
