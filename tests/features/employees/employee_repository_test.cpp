// The members on the backend: the answer shapes each operation takes and
// refuses, the roster refreshed on every list and read back when the list
// cannot be had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/employees/employees_fixture.h"

namespace qiro::test {
namespace {

using employees::EmployeeRepository;

// The fake server takes the whole path, while lastBody adds /api/v1 itself and is given the path
// from /stores on.
constexpr const char* kMembers = "/api/v1/stores/s1/employees";

class EmployeeRepositoryTest : public EmployeesBackendTest {
 protected:
  // Reads the cached rows straight from the database, past the repository, so a test sees what a
  // listing stored and in which order the rows come back.
  std::vector<std::string> rosterIds(const std::string& storeId = "s1") {
    std::vector<std::string> ids;
    for (const auto& row : await(db().storeMembers().storeMembers(storeId))) ids.push_back(row.readText("id"));
    return ids;
  }

  EmployeeRepository repository{api, &db()};
};

TEST_F(EmployeeRepositoryTest, ListingKeepsTheServersOrderAndRefreshesTheRoster) {
  // The server's order is Zoe, Blank, Awa. The answer keeps it with all three members, while the
  // roster drops the blank id, trims " e1 " to "e1" and puts Awa before Zoe, which gives e1, e2.
  server.answer("GET", kMembers, 200, R"({"data":{"employees":[
    {"id":"e2","fullName":"Zoe","email":"z@x.cm","totalSales":4,"totalRevenue":12000,"rank":1,
     "inviteEmailSent":false,"commissionRate":12.5,"settings":{"can_discount":true}},
    {"id":"  ","fullName":"Blank"},
    {"id":" e1 ","fullName":"Awa","role":"manager","salespersonCode":"A1"}]}})");
  const auto members = await(repository.getEmployees("s1"));
  ASSERT_TRUE(members.has_value()) << members.error();
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[0].id, "e2");
  EXPECT_EQ((*members)[0].rank, 1);
  EXPECT_FALSE((*members)[0].inviteEmailSent);
  EXPECT_EQ((*members)[1].fullName, "Blank");  // shown, not cached
  // The roster holds the members with an id, trimmed, named ones by name.
  EXPECT_EQ(rosterIds(), (std::vector<std::string>{"e1", "e2"}));
}

TEST_F(EmployeeRepositoryTest, AListWithoutEmployeesEmptiesTheRoster) {
  // Fills the roster first, so that finding it empty later shows that rows were removed.
  server.answer("GET", kMembers, 200, R"({"data":{"employees":[{"id":"e1","fullName":"Awa"}]}})");
  ASSERT_TRUE(await(repository.getEmployees("s1")).has_value());
  // A missing or null employees key is a valid empty list and clears the cache. An employees value
  // of the wrong type counts as a failed listing instead and leaves the cache in use, as the next
  // test shows.
  for (const char* body : {R"({"data":{}})", R"({"data":{"employees":null}})"}) {
    SCOPED_TRACE(body);
    server.answer("GET", kMembers, 200, body);
    const auto members = await(repository.getEmployees("s1"));
    ASSERT_TRUE(members.has_value());
    EXPECT_TRUE(members->empty());
    EXPECT_TRUE(rosterIds().empty());
  }
}

TEST_F(EmployeeRepositoryTest, TheRosterStandsInWhenTheListCannotBeHad) {
  server.answer("GET", kMembers, 200, R"({"data":{"employees":[
    {"id":"e1","fullName":"Awa","email":"a@x.cm","role":"salesperson","status":"invited",
     "salespersonCode":"A1","commissionRate":10,"inviteEmailSent":false,"totalSales":3,"rank":2,
     "settings":{"can_discount":true,"can_refund":false,"theme":"dark"}}]}})");
  // This one good listing feeds all the cases below. None of the failures may alter the roster, or
  // the cases after it would not find e1.
  ASSERT_TRUE(await(repository.getEmployees("s1")).has_value());

  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // One HTTP error and three answers with status 200 whose shape is refused. All four take the
  // same way back to the roster, so a 200 alone does not make a listing valid.
  const Case failures[] = {
      {"server error", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})"},
      {"data is a list", 200, R"({"data":[]})"},
      {"an employee is no object", 200, R"({"data":{"employees":[1]}})"},
      {"employees is no list", 200, R"({"data":{"employees":{}}})"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    server.answer("GET", kMembers, c.status, c.body);
    const auto members = await(repository.getEmployees("s1"));
    // The fallback is an ordinary successful answer; has_value() does not tell a cached list from
    // a fresh one.
    ASSERT_TRUE(members.has_value());
    ASSERT_EQ(members->size(), 1u);
    const EmployeeModel& m = members->front();
    EXPECT_EQ(m.id, "e1");
    EXPECT_EQ(m.fullName, "Awa");
    EXPECT_EQ(m.email, "a@x.cm");
    EXPECT_EQ(m.status, "invited");
    EXPECT_EQ(m.salespersonCode, "A1");
    EXPECT_EQ(m.commissionRate, 10);
    // No figures or rank; the flags as listed; the invitation counts as sent.
    EXPECT_EQ(m.totalSales, std::nullopt);
    EXPECT_EQ(m.rank, std::nullopt);
    // The settings return whole: false stays false rather than going missing, and the text value
    // "theme" is kept beside the booleans.
    EXPECT_EQ(m.settings, Json::parse(R"({"can_discount":true,"can_refund":false,"theme":"dark"})"));
    EXPECT_TRUE(m.inviteEmailSent);
  }
  // Another store has nothing cached: the error's message.
  server.answer("GET", "/api/v1/stores/s2/employees", 500, R"({})");
  const auto other = await(repository.getEmployees("s2"));
  // An empty roster is not passed off as an empty list here, so a caller can tell "no members"
  // from "could not be loaded".
  ASSERT_FALSE(other.has_value());
  EXPECT_FALSE(other.error().empty());
}

TEST_F(EmployeeRepositoryTest, AMemberListedWithoutFlagsHoldsNoneOnlineAndInTheRoster) {
  server.answer("GET", kMembers, 200, R"({"data":{"employees":[{"id":"e1","fullName":"Awa"}]}})");
  const auto listed = await(repository.getEmployees("s1"));
  ASSERT_TRUE(listed.has_value());
  // A listing without settings is read as an empty object, meaning no flag is set. That differs
  // from nullopt, which stands for unknown flags.
  EXPECT_EQ(listed->front().settings, Json::object());
  server.answer("GET", kMembers, 500, R"({})");
  const auto cached = await(repository.getEmployees("s1"));
  ASSERT_TRUE(cached.has_value());
  // The empty object survives the trip through the database, so the cached member does not turn
  // into one with unknown flags.
  EXPECT_EQ(cached->front().settings, Json::object());
}

TEST_F(EmployeeRepositoryTest, OfflineAnswersTheRosterOrTheConnectionMessage) {
  // Written straight into the roster, with a null role and neither status nor settings, to show
  // what the repository fills in when it reads such a row.
  await(db().storeMembers().cacheStoreMembers("s1", {Json::parse(R"({"id":"e1","fullName":"Awa","role":null})")}));
  // A client of its own, aimed at a loopback port where no server is expected, so the request
  // fails to connect instead of getting an error status. The session storage and the database are
  // the fixture's.
  ApiClient offline{storage, "http://127.0.0.1:1/api/v1"};
  EmployeeRepository cut{offline, &db()};
  const auto cached = await(cut.getEmployees("s1"));
  ASSERT_TRUE(cached.has_value());
  ASSERT_EQ(cached->size(), 1u);
  // The null role reads as "salesperson" and the absent status as "active".
  EXPECT_EQ(cached->front().role, "salesperson");
  EXPECT_EQ(cached->front().status, "active");
  // A roster row without flags: they are unknown, not all off.
  EXPECT_EQ(cached->front().settings, std::nullopt);
  const auto none = await(cut.getEmployees("s9"));
  ASSERT_FALSE(none.has_value());
  // The exact English text depends on the fixture setting the language to "en".
  EXPECT_EQ(none.error(), "Unable to reach the server. Check your internet connection.");
}

TEST_F(EmployeeRepositoryTest, InvitationAnswerShapes) {
  struct Case {
    const char* body;
    bool ok;
    bool emailSent;
    const char* pin;
  };
  // The employee object is required, while emailSent and tempPin may be absent or null and then
  // read as false and "". A numeric pin is accepted as text, 904512 becoming "904512", but an
  // emailSent that is text fails the whole answer.
  const Case cases[] = {
      {R"({"data":{"employee":{"id":"n1","fullName":"Ben"},"emailSent":true,"tempPin":"4821"}})", true, true, "4821"},
      {R"({"data":{"employee":{"id":"n1"}}})", true, false, ""},
      {R"({"data":{"employee":{"id":"n1"},"emailSent":null,"tempPin":null}})", true, false, ""},
      {R"({"data":{"employee":{"id":"n1"},"tempPin":904512}})", true, false, "904512"},
      {R"({"data":{"employee":{"id":"n1"},"emailSent":"yes"}})", false, false, ""},
      {R"({"data":{"emailSent":true,"tempPin":"1"}})", false, false, ""},
      {R"({"data":{"employee":"n1"}})", false, false, ""},
      {R"({})", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server.answer("POST", kMembers, 201, c.body);
    const auto invited =
        await(repository.addEmployee("s1", Json::parse(R"({"email":"b@x.cm","fullName":"Ben"})")));
    ASSERT_EQ(invited.has_value(), c.ok);
    // Refused rows hold no value to read, so their emailSent and pin columns are just fillers.
    if (!c.ok) continue;
    EXPECT_EQ(invited->employee.id, "n1");
    EXPECT_EQ(invited->emailSent, c.emailSent);
    EXPECT_EQ(invited->tempPin, c.pin);
  }
  // The body given to addEmployee reaches the server unchanged. lastBody looks at the latest POST,
  // so this has to come before the request below, which sends an empty object.
  EXPECT_EQ(lastBody("POST", "/stores/s1/employees"), Json::parse(R"({"email":"b@x.cm","fullName":"Ben"})"));
  server.answer("POST", kMembers, 409, R"({"error":{"code":"CONFLICT","message":"Email in use"}})");
  EXPECT_FALSE(await(repository.addEmployee("s1", Json::object())).has_value());
}

TEST_F(EmployeeRepositoryTest, ResendAndResetReadTheSameShapes) {
  struct Case {
    const char* body;
    bool ok;
    bool emailSent;
    const char* pin;
  };
  // No member is expected here, so an empty answer or null data succeeds with false and "", where
  // an invitation would fail. An emailSent of 1 is refused: a number is not taken for a boolean.
  const Case cases[] = {
      {R"({"data":{"emailSent":true,"tempPin":"1234"}})", true, true, "1234"},
      {R"({})", true, false, ""},
      {R"({"data":null})", true, false, ""},
      {R"({"data":{"emailSent":1}})", false, false, ""},
  };
  // Both actions post to a path below the member, such as
  // /api/v1/stores/s1/employees/e1/reset-pin, and must read the four bodies alike.
  for (const char* action : {"resend-invite", "reset-pin"}) {
    const std::string path = std::string(kMembers) + "/e1/" + action;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(action) + " " + c.body);
      server.answer("POST", path, 200, c.body);
      const auto answer = std::string(action) == "reset-pin" ? await(repository.resetEmployeePin("s1", "e1"))
                                                             : await(repository.resendInvite("s1", "e1"));
      ASSERT_EQ(answer.has_value(), c.ok);
      if (!c.ok) continue;
      EXPECT_EQ(answer->emailSent, c.emailSent);
      EXPECT_EQ(answer->tempPin, c.pin);
    }
  }
}

TEST_F(EmployeeRepositoryTest, DeactivationUpdateAndRemoval) {
  const std::string member = std::string(kMembers) + "/e1";
  struct DeactivateCase {
    const char* body;
    bool deactivated;
  };
  // Success without a usable flag counts as deactivated: {} gives true, and so does the text "no".
  // Here a boolean false is what turns the result to false, and a wrong type does not fail the
  // call as it does for emailSent.
  for (const DeactivateCase& c : {DeactivateCase{R"({})", true}, DeactivateCase{R"({"data":{"deactivated":false}})", false},
                                  DeactivateCase{R"({"data":{"deactivated":"no"}})", true}}) {
    SCOPED_TRACE(c.body);
    server.answer("PATCH", member + "/deactivate", 200, c.body);
    const auto answer = await(repository.deactivateEmployee("s1", "e1"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.deactivated);
  }

  server.answer("PUT", member, 200, R"({"data":{"employee":{"id":"e1","salespersonCode":"Z9"}}})");
  const auto updated = await(repository.updateEmployee("s1", "e1", Json::parse(R"({"salespersonCode":"Z9"})")));
  ASSERT_TRUE(updated.has_value());
  // The code is read from the server's answer; the request body is checked separately below.
  EXPECT_EQ(updated->salespersonCode, "Z9");
  EXPECT_EQ(lastBody("PUT", "/stores/s1/employees/e1"), Json::parse(R"({"salespersonCode":"Z9"})"));
  // The server may have applied it, but an answer without the member fails.
  for (const char* body : {R"({"data":{}})", R"({"ok":true})"}) {
    server.answer("PUT", member, 200, body);
    EXPECT_FALSE(await(repository.updateEmployee("s1", "e1", Json::object())).has_value()) << body;
  }

  // A removal succeeds on the status alone: 204 comes with an empty body, so there is no JSON to
  // parse.
  server.answer("DELETE", member, 204, "");
  EXPECT_TRUE(await(repository.removeEmployee("s1", "e1")).has_value());
  server.answer("DELETE", member, 403, R"({"error":{"code":"FORBIDDEN","message":"Owner only"}})");
  // A refusal arrives as an answer without a value, which is what lets the cubit put a removed
  // member back.
  EXPECT_FALSE(await(repository.removeEmployee("s1", "e1")).has_value());
}

}  // namespace
}  // namespace qiro::test
