// Support tickets: each user's own, lasting, with the 400 envelope for a
// bad ticket and 404 for another user's ticket on every route; support's
// reply and closing through the loopback admin path; the demo owner's
// closed ticket.
#include <httplib.h>
#include <unistd.h>

#include <filesystem>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

// Plays both ends of a support ticket over HTTP and checks what each side then sees. The user's
// calls go through as() with a session, while support's reply and close go through adminPost,
// which opens its own client on the loopback port and passes no session. createTicket gives the id
// that later paths are built from. Both ends meet in the one running backend, so what an admin
// call changes is read back through the user's routes. The tests that call start() with their own
// options sign in after it.
class SupportRoutesTest : public BackendTest {
 protected:
  Answer adminPost(const std::string& path, const Json& body = Json::object()) {
    httplib::Client admin("127.0.0.1", backend->port());
    auto res = admin.Post(std::string(kAdminBasePath) + "/support" + path, body.dump(), "application/json");
    Answer a;
    // With no response at all the untouched Answer goes back, so the caller's status check is what
    // reports the failure. A reply that is not JSON is parsed without throwing, which leaves its
    // status open to checking.
    if (!res) return a;
    a.status = res->status;
    a.body = Json::parse(res->body, nullptr, false);
    return a;
  }
  std::string createTicket(const Session& s, const std::string& subject = "Printer") {
    const Answer created =
        as(s, "POST", "/support/tickets",
           Json{{"type", "contact"}, {"subject", subject}, {"message", "It prints nothing"}, {"appVersion", "mobile"}});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the test runs on with whatever id came back, possibly an empty one.
    EXPECT_EQ(created.status, 201) << created.body.dump();
    return created.data().value("ticketId", "");
  }
};

TEST_F(SupportRoutesTest, ATicketIsListedWithItsLastMessageAndSupportsReplyIsUnreadUntilRead) {
  const Session owner = signInOwner();
  const std::string id = createTicket(owner);
  ASSERT_FALSE(id.empty());

  clock->advance(std::chrono::minutes(5));
  ASSERT_EQ(adminPost("/tickets/" + id + "/reply", Json{{"content", "We are on it"}}).status, 200);

  Json tickets = as(owner, "GET", "/support/tickets").data()["tickets"];
  ASSERT_EQ(tickets.size(), 1u) << tickets.dump();
  EXPECT_EQ(tickets[0]["subject"], "Printer");
  EXPECT_EQ(tickets[0]["status"], "open");
  EXPECT_EQ(tickets[0]["lastMessage"], "We are on it");
  // Two messages exist by now, but the user's own opening one does not count as unread.
  EXPECT_EQ(tickets[0]["unreadCount"], 1);
  EXPECT_TRUE(tickets[0]["createdAt"].get<std::string>().ends_with("Z"));
  EXPECT_TRUE(tickets[0]["lastMessageAt"].get<std::string>().ends_with("Z"));

  // Fetching the messages is what marks them read, so the unread count of 1 has to be checked
  // before this call and the 0 after it.
  const Answer chat = as(owner, "GET", "/support/tickets/" + id + "/messages");
  ASSERT_EQ(chat.status, 200);
  EXPECT_EQ(chat.data()["ticket"]["subject"], "Printer");
  ASSERT_EQ(chat.data()["messages"].size(), 2u);
  EXPECT_EQ(chat.data()["messages"][0]["senderType"], "user");
  EXPECT_EQ(chat.data()["messages"][1]["senderType"], "support");
  EXPECT_EQ(as(owner, "GET", "/support/tickets").data()["tickets"][0]["unreadCount"], 0);

  const Answer sent = as(owner, "POST", "/support/tickets/" + id + "/messages", Json{{"content", " Thanks "}});
  ASSERT_EQ(sent.status, 201) << sent.body.dump();
  EXPECT_EQ(sent.data()["content"], "Thanks");
  EXPECT_EQ(sent.data()["senderType"], "user");
  EXPECT_FALSE(sent.data()["id"].get<std::string>().empty());

  // Closing stops new messages only: the conversation can still be fetched and shows its new
  // status.
  ASSERT_EQ(adminPost("/tickets/" + id + "/close").status, 200);
  EXPECT_EQ(as(owner, "GET", "/support/tickets/" + id + "/messages").data()["ticket"]["status"], "closed");
  EXPECT_EQ(as(owner, "POST", "/support/tickets/" + id + "/messages", Json{{"content", "Again"}}).code(),
            "TICKET_CLOSED");
}

TEST_F(SupportRoutesTest, BadTicketsAreRefusedWithTheEnvelope) {
  const Session owner = signInOwner();
  struct Case {
    const char* name;
    Json body;
  };
  // Text is measured after trimming: " 123456789  " has twelve characters but only nine that
  // count, one short of the ten needed.
  const std::vector<Case> cases{
      {"no subject", Json{{"type", "contact"}, {"message", "Long enough text"}}},
      {"a subject of spaces", Json{{"type", "contact"}, {"subject", "  "}, {"message", "Long enough text"}}},
      {"nine characters", Json{{"type", "contact"}, {"subject", "S"}, {"message", "123456789"}}},
      {"nine characters and spaces", Json{{"type", "contact"}, {"subject", "S"}, {"message", " 123456789  "}}},
      {"another type", Json{{"type", "praise"}, {"subject", "S"}, {"message", "Long enough text"}}},
  };
  for (const Case& c : cases) {
    const Answer a = as(owner, "POST", "/support/tickets", c.body);
    EXPECT_EQ(a.status, 400) << c.name;
    EXPECT_TRUE(a.body["error"].is_object()) << c.name;
  }
  // Exactly ten characters and a subject of one letter pass, which fixes the lower bound from the
  // other side.
  EXPECT_EQ(as(owner, "POST", "/support/tickets",
               Json{{"type", "bug"}, {"subject", "S"}, {"message", "1234567890"}}).status,
            201);
  // Only the accepted ticket is listed, so the five refused ones left nothing behind.
  EXPECT_EQ(as(owner, "GET", "/support/tickets").data()["tickets"].size(), 1u);
}

TEST_F(SupportRoutesTest, AnotherUsersTicketIsNotFoundOnEveryRoute) {
  const Session owner = signInOwner();
  const Session seller = signInSalesperson();
  const std::string id = createTicket(owner);
  EXPECT_TRUE(as(seller, "GET", "/support/tickets").data()["tickets"].empty());
  EXPECT_EQ(as(seller, "GET", "/support/tickets/" + id + "/messages").status, 404);
  EXPECT_EQ(as(seller, "POST", "/support/tickets/" + id + "/messages", Json{{"content", "Hi"}}).status, 404);
  // An id that does not exist gets the same 404 as another user's ticket, so the status does not
  // tell the two apart.
  EXPECT_EQ(as(owner, "GET", "/support/tickets/nope/messages").status, 404);
  EXPECT_EQ(adminPost("/tickets/nope/close").status, 404);
}

TEST_F(SupportRoutesTest, TicketsLastAcrossARestart) {
  // The process id keeps runs side by side out of each other's directory, where a second ticket
  // would break the count below.
  const std::string dir = ::testing::TempDir() + "support_routes_" + std::to_string(::getpid());
  start(Options{.dataDir = dir});
  const std::string id = createTicket(signInOwner());
  start(Options{.dataDir = dir});
  const Json tickets = as(signInOwner(), "GET", "/support/tickets").data()["tickets"];
  ASSERT_EQ(tickets.size(), 1u);
  // The create answer calls the id "ticketId"; the list calls it "id".
  EXPECT_EQ(tickets[0]["id"], id);
  std::filesystem::remove_all(dir);
}

TEST_F(SupportRoutesTest, TheDemoOwnerHasOneClosedTicketWithAShortExchange) {
  start(Options{.demoData = {DemoData::support}});
  const Session owner = signInOwner();
  const Json tickets = as(owner, "GET", "/support/tickets").data()["tickets"];
  ASSERT_EQ(tickets.size(), 1u) << tickets.dump();
  EXPECT_EQ(tickets[0]["status"], "closed");
  EXPECT_EQ(tickets[0]["unreadCount"], 0);
  const Json messages =
      as(owner, "GET", "/support/tickets/" + tickets[0]["id"].get<std::string>() + "/messages").data()["messages"];
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_TRUE(as(signInSalesperson(), "GET", "/support/tickets").data()["tickets"].empty());
}

}  // namespace
}  // namespace qiro::devbackend::testing
