// The advisor's repository and chat state against a fake backend and a real
// database: the request, the answers and their fallbacks, what is stored
// per store and when, clearing, and answers that arrive after a switch of
// store or after the screen has gone.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/ai/data/ai_repository.h"
#include "features/ai/presentation/advisor/ai_advisor_state.h"
#include "features/dashboard/dashboard_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using ai::AiAdvisorState;
using ai::AiRepository;
using ai::ChatMessage;

// The server is scripted and its requests are counted by this full path, while lastBody() is given
// the path without its /api/v1 prefix.
constexpr const char* kChatPath = "/api/v1/ai/chat";

// Gives the tests one repository over the fixture's API client and database. Screens opened one
// after another share it, so what one screen stores is what the next one loads for the same store.
class AiAdvisorTest : public BackendTest {
 protected:
  void replyIs(const std::string& data, int status = 200) {
    server.answer("POST", kChatPath, status, R"({"success":true,"data":)" + data + "}");
  }
  // Answers "Reply to <question>", holding the first answer while `hold` is set.
  void echo(bool hold = false) {
    // The handler runs after echo() has returned, so `hold` is captured by value. With it set, no
    // answer leaves until the test calls server.release(), which leaves time to switch store or
    // close the screen.
    server.on("POST", kChatPath, [this, hold](const httplib::Request& req, httplib::Response& res) {
      if (hold) server.waitForRelease();
      const Json body = Json::parse(req.body);
      res.set_content(Json{{"success", true}, {"data", {{"reply", "Reply to " + body["message"].get<std::string>()}}}}.dump(),
                      "application/json");
    });
  }
  // French is turned off before the store is bound, so texts can be compared in English. Draining
  // the events lets the stored conversation load, so a test can count messages as soon as this
  // returns.
  std::unique_ptr<AiAdvisorState> opened(const std::string& store = "s1") {
    auto screen = std::make_unique<AiAdvisorState>(&repository, nullptr);
    screen->setFrench(false);
    screen->bindStore(QString::fromStdString(store));
    drainEvents();
    return screen;
  }
  // Waits in three steps: until the screen is no longer sending, until requests in flight are
  // finished, and until queued events are delivered. Checks on the model and the database after it
  // then see the settled outcome of the exchange.
  void settle(AiAdvisorState& screen) {
    spinUntil([&] { return !screen.sending(); });
    finishRequestsInFlight(api.http());
    drainEvents();
  }
  // Reads through the repository and not through a screen, so it shows what the database holds
  // even where the screen's memory differs.
  std::vector<ChatMessage> stored(const std::string& store) { return await(repository.loadConversation(store)); }
  std::vector<std::string> texts(const AiAdvisorState& screen) {
    std::vector<std::string> out;
    for (const ChatMessage& m : screen.model().messages()) out.push_back(m.text);
    return out;
  }

  // The screens keep a pointer to this repository. As a fixture member it outlives them, since
  // they are local to the test bodies.
  AiRepository repository{api, db()};
};

TEST_F(AiAdvisorTest, AQuestionCarriesTheWholeConversationAndTheLast80AreStored) {
  std::vector<ChatMessage> hundred;
  // Even numbers are the user's messages and odd ones the advisor's, so m0 is a question and m99
  // an answer.
  for (int i = 0; i < 100; ++i) hundred.push_back({"m" + std::to_string(i), i % 2 == 0});
  await(repository.saveConversation("s1", hundred));
  echo();
  auto screen = opened();
  // All 100 are expected back, so saving and loading through the repository do not shorten the
  // list; the limit of 80 shows only once an exchange is stored.
  ASSERT_EQ(screen->count(), 100);

  EXPECT_TRUE(screen->send("  How are sales?  "));
  EXPECT_TRUE(screen->sending());
  EXPECT_FALSE(screen->send("A second question"));  // one at a time
  settle(*screen);

  const Json body = lastBody("POST", "/ai/chat");
  EXPECT_EQ(body["storeId"], "s1");
  EXPECT_EQ(body["message"], "How are sales?");
  // The history is the 100 messages from before this question. The question itself travels in
  // `message` and is not repeated here.
  ASSERT_EQ(body["conversationHistory"].size(), 100u);
  EXPECT_EQ(body["conversationHistory"][0], (Json{{"role", "user"}, {"content", "m0"}}));
  EXPECT_EQ(body["conversationHistory"][99], (Json{{"role", "assistant"}, {"content", "m99"}}));
  EXPECT_EQ(server.count("POST", kChatPath), 1u);

  EXPECT_EQ(screen->count(), 102);  // memory is not cut
  const auto kept = stored("s1");
  ASSERT_EQ(kept.size(), 80u);
  // With the question and the answer there are 102 messages, and 102 - 80 = 22, so the oldest one
  // kept is m22. The new pair takes the last two places, 78 and 79.
  EXPECT_EQ(kept.front().text, "m22");
  EXPECT_EQ(kept[78], (ChatMessage{"How are sales?", true}));
  EXPECT_EQ(kept[79], (ChatMessage{"Reply to How are sales?", false}));

  // The first screen still had 102 messages in memory. A new one knows just what was stored, hence
  // 80.
  screen.reset();
  screen = opened();
  EXPECT_EQ(screen->count(), 80);
}

TEST_F(AiAdvisorTest, BlankQuestionsAndAMissingStoreSendNothing) {
  echo();
  auto screen = opened();
  for (const char* blank : {"", "   ", "\n\t "}) EXPECT_FALSE(screen->send(blank)) << blank;

  auto none = opened("");
  QSignalSpy snacks(none.get(), &AiAdvisorState::message);
  EXPECT_FALSE(none->send("Hello"));
  ASSERT_EQ(snacks.count(), 1);
  EXPECT_EQ(qiro::test::snackText(snacks.at(0).at(0)), QString("No active store selected."));
  EXPECT_EQ(snacks.at(0).at(1).toString(), QString("error"));
  // Lets work queued by the refused questions have its turn before the requests are counted.
  drainEvents();
  EXPECT_EQ(server.count("POST", kChatPath), 0u);
}

TEST_F(AiAdvisorTest, MissingRepliesAndFailuresBecomeAdvisorMessages) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::string answer;
  };
  const Case cases[] = {
      {"reply kept as received", 200, R"({"success":true,"data":{"reply":"  **Sell more**  "}})", "  **Sell more**  "},
      {"blank reply", 200, R"({"success":true,"data":{"reply":"   "}})", "No answer returned. Please retry."},
      {"no reply", 200, R"({"success":true,"data":{}})", "No answer returned. Please retry."},
      {"reply not a text", 200, R"({"success":true,"data":{"reply":12}})", "No answer returned. Please retry."},
      {"refused", 400, R"({"success":false,"error":{"code":"VALIDATION_ERROR","message":"message is required"}})",
       "I could not answer right now. Please try again in a moment.\n\n"},
      {"data not an object", 200, R"({"success":true,"data":"hi"})",
       "I could not answer right now. Please try again in a moment.\n\n"},
  };
  for (const Case& c : cases) {
    server.answer("POST", kChatPath, c.status, c.body);
    // Without this the screen would load the exchange stored by the case before, and the count
    // below would be 4 instead of 2.
    await(repository.clearConversation("s1"));
    auto screen = opened();
    ASSERT_TRUE(screen->send("Q"));
    settle(*screen);
    ASSERT_EQ(screen->count(), 2) << c.name;
    const ChatMessage answer = screen->model().messages().back();
    EXPECT_FALSE(answer.isUser) << c.name;
    // An expected text ending in a blank line is compared as a prefix. The others must match
    // exactly, so the spaces around "**Sell more**" have to survive.
    if (c.answer.ends_with("\n\n")) {
      // The apology, a blank line, then the failure's own text.
      EXPECT_TRUE(answer.text.starts_with(c.answer)) << c.name << ": " << answer.text;
      // The answer must be longer than the prefix, which shows that the failure added a text of
      // its own.
      EXPECT_GT(answer.text.size(), c.answer.size()) << c.name;
    } else {
      EXPECT_EQ(answer.text, c.answer) << c.name;
    }
    EXPECT_EQ(stored("s1").size(), 2u) << c.name;  // failures are stored like any answer
  }
}

TEST_F(AiAdvisorTest, EachStoreHasItsOwnConversationAndClearingStartsAfresh) {
  await(repository.saveConversation("s1", {{"Q1", true}, {"A1", false}}));
  echo();
  auto screen = opened();
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Q1", "A1"}));
  screen->bindStore("s2");
  drainEvents();
  EXPECT_EQ(screen->count(), 0);  // the suggestions
  screen->bindStore("s1");
  drainEvents();
  EXPECT_EQ(screen->count(), 2);

  screen->clear();
  drainEvents();
  EXPECT_EQ(screen->count(), 0);
  EXPECT_TRUE(stored("s1").empty());
  ASSERT_TRUE(screen->send("Fresh"));
  settle(*screen);
  // Clearing also empties the history that is sent: the next question goes out with an empty
  // array, not with Q1 and A1.
  EXPECT_EQ(lastBody("POST", "/ai/chat")["conversationHistory"], Json::array());
  // One question and one answer. Had the old pair survived the clearing, there would be 4.
  EXPECT_EQ(stored("s1").size(), 2u);

  // A stored text that is no array reads as an empty conversation.
  exec("UPDATE ai_conversations_cache SET messages_json = '{\"text\":1}' WHERE store_id = 's1'");
  EXPECT_TRUE(stored("s1").empty());
  // Text that cannot be parsed at all gets the same result as valid JSON of the wrong shape.
  exec("UPDATE ai_conversations_cache SET messages_json = 'not json' WHERE store_id = 's1'");
  EXPECT_TRUE(stored("s1").empty());
}

TEST_F(AiAdvisorTest, AnAnswerAfterASwitchIsStoredWithItsQuestionUnderTheAskingStore) {
  await(repository.saveConversation("s2", {{"B question", true}, {"B answer", false}}));
  echo(/*hold=*/true);
  auto screen = opened("s1");
  ASSERT_TRUE(screen->send("Question of A"));
  // The question must have reached the server before the store changes, so that the answer really
  // belongs to a request made under s1.
  spinUntil([&] { return server.count("POST", kChatPath) == 1; });
  EXPECT_TRUE(screen->typing());
  screen->bindStore("s2");
  drainEvents();
  EXPECT_FALSE(screen->typing());  // the placeholder belongs to A's chat
  // Switching store hides the typing sign but does not end the request, so the screen still counts
  // as sending.
  EXPECT_TRUE(screen->sending());
  server.release();
  settle(*screen);

  // B's chat is as it was; A holds the exchange.
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"B question", "B answer"}));
  EXPECT_EQ(stored("s2").size(), 2u);
  const auto a = stored("s1");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], (ChatMessage{"Question of A", true}));
  EXPECT_EQ(a[1], (ChatMessage{"Reply to Question of A", false}));
  // Going back loads s1 from the database, where the exchange was stored although it was not on
  // screen when the answer came.
  screen->bindStore("s1");
  drainEvents();
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Question of A", "Reply to Question of A"}));
}

TEST_F(AiAdvisorTest, AnAnswerAfterASwitchAwayAndBackShowsWithItsQuestion) {
  echo(/*hold=*/true);
  auto screen = opened("s1");
  ASSERT_TRUE(screen->send("Question"));
  spinUntil([&] { return server.count("POST", kChatPath) == 1; });
  screen->bindStore("s2");
  drainEvents();
  screen->bindStore("s1");  // reloads A's stored conversation, which has no question yet
  drainEvents();
  server.release();
  settle(*screen);
  // The reload replaced the list in memory by an empty one, so the question has to be put back
  // before its answer. Adding the answer alone would leave one message.
  EXPECT_EQ(texts(*screen), (std::vector<std::string>{"Question", "Reply to Question"}));
  EXPECT_EQ(stored("s1").size(), 2u);
}

TEST_F(AiAdvisorTest, LeavingWhileAnAnswerIsAwaitedStoresNothing) {
  echo(/*hold=*/true);
  auto screen = opened("s1");
  ASSERT_TRUE(screen->send("Question"));
  spinUntil([&] { return server.count("POST", kChatPath) == 1; });
  // The screen is destroyed while the server still holds the answer, so the answer finds no screen
  // when it is released.
  screen.reset();
  server.release();
  finishRequestsInFlight(api.http());
  drainEvents();
  EXPECT_TRUE(stored("s1").empty());
  // Counting rows is stricter than reading s1: it covers any store, and it would notice a row
  // whose text merely reads as an empty conversation.
  EXPECT_EQ(scalarOf("SELECT COUNT(*) FROM ai_conversations_cache"), 0);
}

}  // namespace
}  // namespace qiro::test
