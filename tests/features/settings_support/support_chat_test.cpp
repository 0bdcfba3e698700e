// The chat of one ticket: the title lines and the closed state, sending
// with the provisional bubble and its replacement, failures, the 10 s reads
// on the clock, an answer without a message, and the newest read winning.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "features/settings/presentation/support/support_chat_state.h"
#include "support/snack_text.h"
#include "support_fixture.h"

namespace qiro::settings::testing {
namespace {

class SupportChatTest : public SupportTest {
 protected:
  const std::string path = messagesPath("t1");

  // Both arguments are raw JSON pasted into the envelope, so a test can pass "null" as the ticket.
  void answerChat(const std::string& ticket, const std::string& messages) {
    server.answer("GET", path, 200, R"({"data":{"ticket":)" + ticket + R"(,"messages":)" + messages + "}}");
  }
  std::unique_ptr<SupportChatState> open() {
    auto chat = std::make_unique<SupportChatState>(services(), nullptr);
    // Setting the id is what starts the first read. The wait below uses EXPECT because ASSERT
    // returns without a value and so can't stand in a function that returns one.
    chat->setTicketId("t1");
    EXPECT_TRUE(test::spinUntil([&] { return !chat->loading(); }));
    test::drainEvents();
    return chat;
  }
  // One 10 s tick, and its read answered.
  void tick(SupportChatState& chat, std::size_t reads) {
    fakeClock.advance(SupportChatState::kPollInterval);
    // The reads argument is the total since the test began, the first read included, so the first
    // tick of a test expects 2. The count rises when the request arrives, before the client has
    // its answer, hence the further wait on the next line.
    ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", path) == reads; }));
    test::finishRequestsInFlight(http);
    (void)chat;
  }
  static std::vector<std::string> contents(const SupportChatState& chat) {
    std::vector<std::string> out;
    for (const MessageRow& r : chat.rows()) out.push_back((r.own ? "me: " : "them: ") + r.content);
    return out;
  }
  // The two times differ on purpose: the first ends in Z and is UTC, the second names no zone.
  static constexpr const char* kTwo =
      R"([{"id":"m1","senderType":"user","content":"Hello","createdAt":"2026-03-10T08:00:00Z"},
          {"id":"m2","senderType":"agent","content":"Hi","createdAt":"2026-03-10T08:01:00"}])";
};

TEST_F(SupportChatTest, TheTitleLinesAndTheClosedState) {
  struct Case {
    const char* ticket;
    const char* title;
    const char* subtitle;
    bool closed;
  };
  // A missing subject, an empty one and a null ticket all fall back to "Support". Only the status
  // "closed" closes the chat; an unfamiliar one such as "waiting" leaves it open.
  const std::vector<Case> cases{
      {R"({"subject":"Printer","status":"open"})", "Printer", "Qiro Support", false},
      {R"({"status":"closed"})", "Support", "Closed", true},
      {R"({"subject":"","status":"waiting"})", "Support", "Qiro Support", false},
      {"null", "Support", "Qiro Support", false},
  };
  for (const Case& c : cases) {
    answerChat(c.ticket, kTwo);
    auto chat = open();
    EXPECT_EQ(chat->title().toStdString(), c.title) << c.ticket;
    EXPECT_EQ(chat->subtitle().toStdString(), c.subtitle) << c.ticket;
    EXPECT_EQ(chat->closed(), c.closed) << c.ticket;
  }
  auto chat = open();
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "them: Hi"}));
  // 08:00 UTC is shown as 09:00, one hour ahead in the local zone of the tests. The second time
  // has no zone, so 08:01 is not shifted.
  EXPECT_EQ(chat->rows()[0].time, "09:00");  // local time
  EXPECT_EQ(chat->rows()[1].time, "08:01");  // as written
  french();
  // The chat was opened in English, so the subtitle follows the language at the time it is asked
  // for.
  EXPECT_EQ(chat->subtitle().toStdString(), "Assistance Qiro");
}

TEST_F(SupportChatTest, AFailedFirstReadLeavesAnEmptyOpenConversationThatAReadFills) {
  server.answer("GET", path, 500, R"({"error":{"code":"INTERNAL","message":"x"}})");
  auto chat = open();
  EXPECT_TRUE(chat->empty());
  EXPECT_FALSE(chat->closed());
  answerChat(R"({"subject":"Printer"})", kTwo);
  // The failed read counts as the first, and the next one still comes after 10 s, so a failure
  // does not end the reads.
  tick(*chat, 2);
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "them: Hi"}));
}

TEST_F(SupportChatTest, ASentMessageShowsAtOnceAndIsReplacedByTheStoredOne) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  server.on("POST", path, [this](const httplib::Request&, httplib::Response& res) {
    // Holding the answer back leaves time to look at the provisional bubble before the stored
    // message replaces it.
    server.waitForRelease();
    res.status = 201;
    res.set_content(R"({"data":{"id":"m3","senderType":"user","content":"Paper jam","createdAt":"2026-03-10T09:00:05Z"}})",
                    "application/json");
  });
  QSignalSpy scrolls(chat.get(), &SupportChatState::scrollToEnd);
  chat->setDraft("  Paper jam \n");
  chat->send();
  chat->send();  // a second tap while sending
  EXPECT_TRUE(chat->sending());
  // The draft is emptied when the message is sent, not when the answer comes.
  EXPECT_TRUE(chat->draft().isEmpty());
  ASSERT_EQ(chat->rows().size(), 3u);
  const MessageRow provisional = chat->rows().back();
  // The id is made from the clock's milliseconds. The fake clock stands still between send() and
  // this line, so the same value can be computed here.
  EXPECT_EQ(provisional.id, "tmp_" + std::to_string(fakeClock.nowMillis()));
  EXPECT_TRUE(provisional.own);
  EXPECT_EQ(provisional.content, "Paper jam");
  EXPECT_EQ(provisional.time, "10:00");
  EXPECT_EQ(scrolls.count(), 1);

  server.release();
  ASSERT_TRUE(test::spinUntil([&] { return !chat->sending(); }));
  EXPECT_EQ(server.count("POST", path), 1u);
  EXPECT_EQ(lastBody("POST", path), Json::parse(R"({"content":"Paper jam"})"));
  // The tmp_ id has given way to the server's m3, and the time now comes from the stored message:
  // 09:00:05 UTC, shown as 10:00.
  EXPECT_EQ(chat->rows().back(), (MessageRow{"m3", "m3", true, "Paper jam", "10:00"}));
}

TEST_F(SupportChatTest, OnlySpacesSendNothing) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  chat->setDraft(" \n\t ");
  chat->send();
  // Gives a request that was started by mistake the chance to go out before the count is checked.
  test::drainEvents();
  EXPECT_EQ(server.count("POST", path), 0u);
  EXPECT_EQ(chat->rows().size(), 2u);
}

TEST_F(SupportChatTest, AFailedSendPutsTheTextBackWithTheRedSnack) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  QSignalSpy failed(chat.get(), &SupportChatState::failed);
  server.answer("POST", path, 500, R"({"error":{"code":"INTERNAL","message":"x"}})");
  chat->setDraft("Paper jam");
  chat->send();
  ASSERT_TRUE(test::spinUntil([&] { return !chat->sending(); }));
  // send() had emptied the draft, so the text is back because of the failure. The provisional
  // bubble is gone at the same time, and the message is not shown twice.
  EXPECT_EQ(chat->draft(), "Paper jam");
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "them: Hi"}));
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(failed[0][0]).toStdString(), "Failed to send message");
  EXPECT_EQ(crashes.errors.size(), 1u);
}

TEST_F(SupportChatTest, ASendRefusedForAClosedTicketTurnsTheChatReadOnly) {
  answerChat(R"({"subject":"Printer","status":"open"})", kTwo);
  auto chat = open();
  QSignalSpy failed(chat.get(), &SupportChatState::failed);
  server.answer("POST", path, 400, R"({"error":{"code":"TICKET_CLOSED","message":"the ticket is closed"}})");
  chat->setDraft("Paper jam");
  chat->send();
  ASSERT_TRUE(test::spinUntil([&] { return !chat->sending(); }));
  // The last read said "open" and no new one is made, so the chat takes its closed state from the
  // error code TICKET_CLOSED alone.
  EXPECT_TRUE(chat->closed());
  EXPECT_EQ(chat->subtitle().toStdString(), "Closed");
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "them: Hi"}));
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(failed[0][0]).toStdString(), "This conversation is closed.");
}

TEST_F(SupportChatTest, AnAnswerWithoutAMessageKeepsTheProvisionalOneUntilARead) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  // Three successful answers without a usable message: an empty object, no data at all, and data
  // that is a string and not an object. The same chat is used for all of them.
  for (const char* answer : {R"({"data":{}})", "{}", R"({"data":"ok"})"}) {
    server.answer("POST", path, 201, answer);
    chat->setDraft("Paper jam");
    chat->send();
    ASSERT_TRUE(test::spinUntil([&] { return !chat->sending(); }));
    ASSERT_FALSE(chat->rows().empty());
    EXPECT_TRUE(chat->rows().back().own) << answer;
    EXPECT_TRUE(chat->rows().back().id.starts_with("tmp_")) << answer;
    EXPECT_EQ(chat->rows().back().content, "Paper jam") << answer;
    // Provisional ids are made from milliseconds, so without this step the next message would get
    // the same id as the last.
    fakeClock.advance(Millis(1));
  }
  answerChat(R"({"subject":"Printer"})",
             R"([{"id":"m1","senderType":"user","content":"Hello"},{"id":"m3","senderType":"user","content":"Paper jam"}])");
  tick(*chat, 2);
  // The read replaces the whole list, so the provisional bubbles give way to the one stored "Paper
  // jam".
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "me: Paper jam"}));
}

TEST_F(SupportChatTest, EveryTenSecondsAReadShowsAChangedCountOnly) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  QSignalSpy scrolls(chat.get(), &SupportChatState::scrollToEnd);

  // Closed with no new message: the messages stay, the ticket shows closed.
  answerChat(R"({"subject":"Printer","status":"closed"})", kTwo);
  // Stops at 9.999 s, just before the first read is due. The tick that follows takes the clock to
  // 19.999 s, past one due read but short of a second, so exactly 2 are counted.
  fakeClock.advance(SupportChatState::kPollInterval - Millis(1));
  test::drainEvents();
  EXPECT_EQ(server.count("GET", path), 1u);  // the first read only, before 10 s
  tick(*chat, 2);
  EXPECT_TRUE(chat->closed());
  EXPECT_EQ(contents(*chat), (std::vector<std::string>{"me: Hello", "them: Hi"}));
  // The list still has two messages, so the view is not scrolled, even though the ticket's state
  // has changed.
  EXPECT_EQ(scrolls.count(), 0);

  // A reply from support.
  answerChat(R"({"subject":"Printer","status":"closed"})",
             R"([{"id":"m1","senderType":"user","content":"Hello"},{"id":"m2","senderType":"agent","content":"Hi"},
                 {"id":"m4","senderType":"support","content":"Fixed"}])");
  tick(*chat, 3);
  // The sender "support" is shown as the other side, just as "agent" is.
  EXPECT_EQ(contents(*chat).back(), "them: Fixed");
  EXPECT_TRUE(chat->closed());
  // The third message changes the count from 2 to 3, and that scrolls to the end once.
  EXPECT_EQ(scrolls.count(), 1);

  // The reads end with the screen.
  chat.reset();
  // Three intervals would bring three more reads if the timer had outlived the chat; the count
  // stays at 3.
  fakeClock.advance(SupportChatState::kPollInterval * 3);
  test::drainEvents();
  EXPECT_EQ(server.count("GET", path), 3u);
}

TEST_F(SupportChatTest, OnlyTheNewestReadApplies) {
  answerChat(R"({"subject":"Printer"})", kTwo);
  auto chat = open();
  server.on("GET", path, [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    // The late answer has a single message, so it can't be confused with the newest one, which has
    // three.
    res.set_content(R"({"data":{"messages":[{"id":"old","content":"Old"}]}})", "application/json");
  });
  fakeClock.advance(SupportChatState::kPollInterval);
  // The second read has to be held by the handler before the answer is changed, or it would
  // receive the new messages itself.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", path) == 2; }));
  answerChat(R"({"subject":"Printer"})",
             R"([{"id":"m1","content":"Hello"},{"id":"m2","content":"Hi"},{"id":"m5","content":"New"}])");
  // The next read starts although the previous one has no answer yet.
  fakeClock.advance(SupportChatState::kPollInterval);
  // Only the newest answer has three rows, so this wait ends when it is applied, with the older
  // read still held.
  ASSERT_TRUE(test::spinUntil([&] { return chat->rows().size() == 3; }));
  server.release();
  test::finishRequestsInFlight(http);
  // The late single message has not replaced the list. None of these messages names a sender, and
  // such a message is shown as the other side's.
  EXPECT_EQ(contents(*chat).back(), "them: New");
}

}  // namespace
}  // namespace qiro::settings::testing
