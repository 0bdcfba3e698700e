// The ticket list and the new-ticket sheet: the first read's automatic
// opening of the only open ticket, later reads that never open one, the
// sheet's checks, creation and failure, and the newest read winning.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "features/settings/presentation/support/contact_support_state.h"
#include "support_fixture.h"

namespace qiro::settings::testing {
namespace {

class ContactSupportTest : public SupportTest {
 protected:
  // Puts the list's page on the stack first, as the tests look at whether it is replaced, covered
  // or left alone.
  ContactSupportTest() { detach(nav.push("/support/contact")); }

  void answerTickets(int status, const std::string& body) { server.answer("GET", kTicketsPath, status, body); }
  // The argument is the JSON array itself, brackets included.
  static std::string ticketsBody(const std::string& tickets) { return R"({"data":{"tickets":)" + tickets + "}}"; }

  // Creating the state is enough to start its first read; settle() then waits until that read has
  // been applied. Any opening of a chat has happened by the time this returns.
  std::unique_ptr<ContactSupportState> open() {
    auto contact = std::make_unique<ContactSupportState>(services(), nullptr);
    settle(*contact);
    return contact;
  }
  // Use it only once a read is known to have begun: with loading() still false from the read
  // before, it would return at once and the checks would see the old list.
  void settle(ContactSupportState& contact) {
    ASSERT_TRUE(test::spinUntil([&] { return !contact.loading(); }));
    test::drainEvents();
  }
  std::vector<std::string> subjects(const ContactSupportState& contact) {
    std::vector<std::string> out;
    for (const TicketRow& r : contact.rows()) out.push_back(r.subject);
    return out;
  }
};

TEST_F(ContactSupportTest, TheFirstReadOpensTheOnlyOpenTicketInThisPagesPlace) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::vector<std::string> stack;
    bool empty;
  };
  // The second case has an id with a slash, which is escaped in the location as x%2F1 so that it
  // stays one path segment. In the third, "pending" counts as open like "open" does, which makes
  // two, and with two there is no single ticket to choose. A failed read looks the same as an
  // empty list when nothing was shown before.
  const std::vector<Case> cases{
      {"one open among closed ones", 200,
       ticketsBody(R"([{"id":"c1","status":"closed"},{"id":"o1","status":"open"},{"id":"c2","status":"closed"}])"),
       {"/settings", "/support/chat/o1"}, false},
      {"a ticket without a status counts as open", 200, ticketsBody(R"([{"id":"x/1"}])"),
       {"/settings", "/support/chat/x%2F1"}, false},
      {"two open", 200, ticketsBody(R"([{"id":"o1","status":"open"},{"id":"o2","status":"pending"}])"),
       {"/settings", "/support/contact"}, false},
      {"only closed", 200, ticketsBody(R"([{"id":"c1","status":"closed"}])"), {"/settings", "/support/contact"},
       false},
      {"none", 200, ticketsBody("[]"), {"/settings", "/support/contact"}, true},
      {"no data", 200, "{}", {"/settings", "/support/contact"}, true},
      {"a failure", 500, R"({"error":{"code":"INTERNAL","message":"x"}})", {"/settings", "/support/contact"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (nav.stack().size() > 1) nav.popWith();
    // The loop above has cut the stack down to "/settings", so each case starts with one fresh
    // list page, whatever the previous case opened.
    detach(nav.push("/support/contact"));
    answerTickets(c.status, c.body);
    auto contact = open();
    // The whole stack is compared, because the chat has to take the list's place. A chat pushed on
    // top would leave three entries.
    EXPECT_EQ(nav.stack(), c.stack);
    EXPECT_EQ(contact->empty(), c.empty);
    if (c.stack.back() != "/support/contact") {
      nav.popWith();  // back from the chat: settings, not the list
      EXPECT_EQ(nav.stack(), std::vector<std::string>{"/settings"});
    }
  }
}

TEST_F(ContactSupportTest, ReturningFromAChatReadsAgainWithoutOpeningOne) {
  // Neither ticket has a status, so both count as open and the first read opens none of them.
  answerTickets(200, ticketsBody(R"([{"id":"a","subject":"A"},{"id":"b","subject":"B"}])"));
  auto contact = open();
  contact->openTicket("a");
  EXPECT_EQ(nav.lastLocation(), "/support/chat/a");

  // Now "b" is the only open ticket, exactly what would open a chat on a first read. The unchanged
  // stack at the end shows that a later read doesn't do so.
  answerTickets(200, ticketsBody(R"([{"id":"a","subject":"A","status":"closed"},{"id":"b","subject":"B2"}])"));
  nav.popWith();
  // The pop is what triggers the second read. Waiting for the server to count it first keeps
  // settle() from returning before the read has begun.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kTicketsPath) == 2; }));
  settle(*contact);
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"A", "B2"}));
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/support/contact"}));
}

TEST_F(ContactSupportTest, AFailedReadKeepsTheListShown) {
  answerTickets(200, ticketsBody(R"([{"id":"a","subject":"A"},{"id":"b","subject":"B"}])"));
  auto contact = open();
  answerTickets(503, "oops");
  contact->refresh();
  // refresh() sets loading before it returns, so settle() can follow it directly.
  EXPECT_TRUE(contact->loading());
  settle(*contact);
  // The failure of a first read shows an empty page, but here the rows of the last good read stay.
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(contact->empty());
}

TEST_F(ContactSupportTest, OnlyTheNewestReadApplies) {
  answerTickets(200, ticketsBody(R"([{"id":"a","subject":"A"},{"id":"b","subject":"B"}])"));
  auto contact = open();
  server.on("GET", kTicketsPath, [this](const httplib::Request&, httplib::Response& res) {
    // This handler holds the second read open while a third one overtakes it.
    server.waitForRelease();
    res.set_content(ticketsBody(R"([{"id":"old","subject":"Old"}])"), "application/json");
  });
  contact->refresh();
  // The second read must be inside the holding handler before the answer is changed below;
  // otherwise it could be given the new list, and there would be no late answer to drop.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kTicketsPath) == 2; }));
  answerTickets(200, ticketsBody(R"([{"id":"new","subject":"New"},{"id":"b","subject":"B"}])"));
  contact->refresh();
  // Loading ends with the newest read although the older one is still waiting at the server.
  ASSERT_TRUE(test::spinUntil([&] { return !contact->loading(); }));
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"New", "B"}));
  server.release();
  // Lets the late answer reach the client before the list is checked again; without it the second
  // check would say nothing about the "Old" row.
  test::finishRequestsInFlight(http);
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"New", "B"}));
  EXPECT_FALSE(contact->loading());
}

class NewTicketTest : public ContactSupportTest {
 protected:
  // Two open tickets keep the list page in place, as a single one would be replaced by its chat.
  // This read is also the first GET that the tests below count.
  NewTicketTest() {
    answerTickets(200, ticketsBody(R"([{"id":"a","subject":"A"},{"id":"b","subject":"B"}])"));
    contact = open();
  }
  // The sheet as the view wires it: on success it closes and hands the id over.
  std::unique_ptr<NewTicketState> sheet() {
    auto s = std::make_unique<NewTicketState>(services(), nullptr);
    // With the list state as receiver, the connection ends when either side is destroyed.
    QObject::connect(s.get(), &NewTicketState::created, contact.get(), &ContactSupportState::ticketCreated);
    return s;
  }
  // As a member of the derived fixture it is destroyed before the base's server and navigator,
  // which it uses.
  std::unique_ptr<ContactSupportState> contact;
};

TEST_F(NewTicketTest, TheChecksComeBeforeAnyRequest) {
  server.answer("POST", kTicketsPath, 201, R"({"data":{"ticketId":"n1"}})");
  struct Case {
    const char* subject;
    const char* message;
    const char* error;
  };
  // The length is taken after trimming: the third message has 15 characters as typed but 9 without
  // its spaces, one too few.
  const std::vector<Case> cases{
      {"  ", "long enough message", "Subject is required"},
      {"Printer", "123456789", "Message must be at least 10 characters"},
      {"Printer", "   123456789   ", "Message must be at least 10 characters"},
  };
  for (const Case& c : cases) {
    auto s = sheet();
    s->submit(c.subject, c.message);
    EXPECT_EQ(s->error().toStdString(), c.error) << c.message;
    EXPECT_FALSE(s->submitting());
  }
  EXPECT_EQ(server.count("POST", kTicketsPath), 0u);

  french();
  auto s = sheet();
  // Both fields are invalid here, and the subject's error is the one shown, so the subject is
  // checked first.
  s->submit("", "x");
  EXPECT_EQ(s->error().toStdString(), "Le sujet est obligatoire");
  s->clearError();
  EXPECT_TRUE(s->error().isEmpty());
}

TEST_F(NewTicketTest, ACreationReadsTheListAgainAndOpensTheChatOnTop) {
  server.answer("POST", kTicketsPath, 201, R"({"data":{"ticketId":"n1"}})");
  // The fixture has already used up its own answer, so this list is for the read that follows the
  // creation.
  answerTickets(200, ticketsBody(R"([{"id":"n1","subject":"Printer"},{"id":"a","subject":"A"}])"));
  auto s = sheet();
  QSignalSpy created(s.get(), &NewTicketState::created);
  // Both fields are trimmed, and the message is then exactly 10 characters long, the shortest that
  // is accepted.
  s->submit("  Printer ", " 1234567890 ");
  EXPECT_TRUE(s->submitting());
  s->submit("Printer", "1234567890");  // a second tap while sending
  // The signal hands the id to the list state, which then reads again, so settle() has a read to
  // wait for.
  ASSERT_TRUE(test::spinUntil([&] { return created.count() == 1; }));
  settle(*contact);
  EXPECT_EQ(server.count("POST", kTicketsPath), 1u);
  EXPECT_EQ(lastBody("POST", kTicketsPath),
            Json::parse(R"({"type":"contact","subject":"Printer","message":"1234567890","appVersion":"mobile"})"));
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"Printer", "A"}));
  // Unlike the automatic opening, this chat lies on top of the list, so going back returns to it.
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/support/contact", "/support/chat/n1"}));
}

// A 201 without an id is still a creation: created is emitted and the list is read again, but
// there is no chat to go to.
TEST_F(NewTicketTest, AnAnswerWithoutATicketIdOpensNoChat) {
  server.answer("POST", kTicketsPath, 201, R"({"data":{}})");
  answerTickets(200, ticketsBody(R"([{"id":"n1","subject":"Printer"},{"id":"a","subject":"A"}])"));
  auto s = sheet();
  QSignalSpy created(s.get(), &NewTicketState::created);
  s->submit("Printer", "1234567890");
  ASSERT_TRUE(test::spinUntil([&] { return created.count() == 1; }));
  settle(*contact);
  EXPECT_EQ(subjects(*contact), (std::vector<std::string>{"Printer", "A"}));
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/support/contact"}));
  // The double slash is what a messages path built from an empty id would look like.
  EXPECT_EQ(server.requests("GET", std::string(kTicketsPath) + "//messages").size(), 0u);
}

TEST_F(NewTicketTest, AFailedCreationKeepsTheSheetWithItsText) {
  server.answer("POST", kTicketsPath, 400, R"({"error":{"code":"VALIDATION_ERROR","message":"no"}})");
  auto s = sheet();
  QSignalSpy created(s.get(), &NewTicketState::created);
  s->submit("Printer", "1234567890");
  ASSERT_TRUE(test::spinUntil([&] { return !s->submitting(); }));
  EXPECT_EQ(s->error().toStdString(), "Failed to send. Please try again.");
  EXPECT_EQ(created.count(), 0);
  // The user sees a general text, while the error itself is reported once.
  EXPECT_EQ(crashes.errors.size(), 1u);
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/support/contact"}));
}

TEST_F(NewTicketTest, ASheetClosedDuringTheCreationOpensNothing) {
  server.answer("POST", kTicketsPath, 201, R"({"data":{"ticketId":"n1"}})");
  // The sheet can go in two ways: dismissed while the object lives on, or destroyed at once. In
  // both the answer brings a valid id that nobody may act on.
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "the sheet destroyed" : "the sheet closing");
    auto s = sheet();
    s->submit("Printer", "1234567890");
    ASSERT_TRUE(s->submitting());  // the request is on its way
    if (destroyed) {
      s.reset();
    } else {
      s->dismiss();
    }
    // The creation has to be answered before the checks, as an answer still on its way would make
    // them pass for nothing.
    test::finishRequestsInFlight(http);
    EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/settings", "/support/contact"}));
    // The one GET is the fixture's first read, so the dropped creation did not even refresh the
    // list.
    EXPECT_EQ(server.count("GET", kTicketsPath), 1u);
  }
  // One for each way of closing: leaving the sheet does not keep its request from reaching the
  // server.
  EXPECT_EQ(server.count("POST", kTicketsPath), 2u);
}

}  // namespace
}  // namespace qiro::settings::testing
