// The assistant listing card: the local copy first, the server's answer, the
// rating lines, an optimistic toggle and its revert, the owner-only switch,
// and a read that answers after a toggle started.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <string>

#include "core/design/palette.h"
#include "features/settings/presentation/agent_listing/agent_listing_state.h"
#include "settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

// The id inside this path must match the one loadStore() puts in the store list and openCard()
// gives the card; change all of them together.
constexpr const char* kListingPath = "/api/v1/stores/A/agent-listing";

// Each test loads the store and scripts the server before it makes a card, because setStoreId() is
// what starts the read.
class AgentListingTest : public SettingsTest {
 protected:
  void loadStore(std::string role = "owner") {
    StoreModel::Fields f;
    f.id = "A";
    f.name = "Boutique Akwa";
    f.role = std::move(role);
    test::run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
  }
  // A card for store A whose first read has been answered.
  std::unique_ptr<AgentListingState> openCard() {
    auto card = std::make_unique<AgentListingState>(services(), nullptr);
    card->setStoreId("A");
    // A fatal ASSERT cannot be used in a function that returns a value, so a timeout is recorded
    // here and the caller still gets its card.
    EXPECT_TRUE(test::spinUntil([&] { return card->loaded(); }));
    return card;
  }
  // Reads the stored value rather than the card, so a test can tell what was kept from what is
  // shown.
  bool localCopy() { return HiveCache::getBool(AgentListingState::cacheKey("A")); }
};

TEST_F(AgentListingTest, TheLocalCopyShowsFirstThenTheServersAnswer) {
  loadStore();
  // The average 4.34 is shown with one decimal as 4.3, while the count 12.7 is cut to 12, not
  // rounded to 13.
  server.answer("GET", kListingPath, 200, R"({"data":{"listed":true,"rating":{"average":4.34,"count":12.7}}})");
  auto card = std::make_unique<AgentListingState>(services(), nullptr);
  card->setStoreId("A");
  // Nothing has been waited for yet, so these checks see the state before the answer: no stored
  // copy reads as unlisted, and a dash stands in for the rating.
  EXPECT_FALSE(card->listed());
  EXPECT_EQ(card->ratingText(), "\u2014");

  ASSERT_TRUE(test::spinUntil([&] { return card->loaded(); }));
  EXPECT_TRUE(card->listed());
  EXPECT_EQ(card->ratingText(), "4.3 / 5");
  EXPECT_EQ(card->countText(), "12 ratings");
  // The copy is waited for separately, since loaded() does not promise that the write has
  // finished.
  ASSERT_TRUE(test::spinUntil([&] { return localCopy(); }));

  // Only the wording follows the new locale; the number 12 stays from the answer already read.
  ASSERT_TRUE(locale.setLocale("fr"));
  EXPECT_EQ(card->countText(), "12 notes");
}

TEST_F(AgentListingTest, TheRatingLines) {
  struct Case {
    const char* body;
    bool listed;
    const char* rating;
    const char* count;
  };
  // The two lines are independent: an average with a count of 0 still gives "4.0 / 5" but an empty
  // count line. A null or missing "listed" counts as false.
  const std::vector<Case> cases{
      {R"({"data":{"listed":true}})", true, "No ratings yet", ""},
      {R"({"data":{"listed":true,"rating":{"average":4,"count":0}}})", true, "4.0 / 5", ""},
      {R"({"data":{"listed":null,"rating":{"average":null,"count":null}}})", false, "No ratings yet", ""},
      {R"({"data":{}})", false, "No ratings yet", ""},
  };
  loadStore();
  for (const Case& c : cases) {
    server.answer("GET", kListingPath, 200, c.body);
    auto card = openCard();
    EXPECT_EQ(card->listed(), c.listed) << c.body;
    EXPECT_EQ(card->ratingText(), c.rating) << c.body;
    EXPECT_EQ(card->countText(), c.count) << c.body;
  }
}

TEST_F(AgentListingTest, AFailedReadKeepsTheLocalCopy) {
  loadStore();
  // The copy is set to true because a card without one shows false, so only true can prove that
  // the copy survived.
  test::run(HiveCache::saveBool(AgentListingState::cacheKey("A"), BoxValue(true)));
  // Both bodies arrive with status 200 and fail on their shape: a text in place of a boolean, then
  // a list in place of an object.
  for (const char* body : {R"({"data":{"listed":"yes"}})", R"({"data":[]})"}) {
    server.answer("GET", kListingPath, 200, body);
    auto card = openCard();
    EXPECT_TRUE(card->listed()) << body;
    EXPECT_EQ(card->ratingText(), "No ratings yet") << body;
  }
  server.answer("GET", kListingPath, 503, R"({"error":{"code":"DOWN","message":"x"}})");
  // openCard() also relies on loaded() turning true after a 503.
  auto card = openCard();
  EXPECT_TRUE(card->listed());
  EXPECT_TRUE(localCopy());
}

TEST_F(AgentListingTest, AFailedToggleRevertsWithTheRedMessageAndKeepsTheCopy) {
  loadStore();
  server.answer("GET", kListingPath, 200, R"({"data":{"listed":false}})");
  server.answer("PUT", kListingPath, 503, R"({"error":{"code":"DOWN","message":"offline"}})");
  auto card = openCard();
  QSignalSpy messages(card.get(), &AgentListingState::message);

  card->toggle(true);
  // Checked before any wait: toggle() must show the new value and lock the switch at once, even
  // for an owner.
  EXPECT_TRUE(card->listed());
  EXPECT_TRUE(card->saving());
  EXPECT_FALSE(card->canToggle());
  ASSERT_TRUE(test::spinUntil([&] { return !card->saving(); }));

  EXPECT_FALSE(card->listed());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Could not save that. Check your connection and try again.");
  EXPECT_EQ(messages[0][1].value<QColor>(), QColor::fromRgba(design::palette::error));
  EXPECT_FALSE(localCopy());
  EXPECT_EQ(Json::parse(server.requests("PUT", kListingPath).front().body), (Json{{"listed", true}}));
}

TEST_F(AgentListingTest, ASavedToggleBecomesTheCopy) {
  loadStore();
  server.answer("GET", kListingPath, 200, R"({"data":{"listed":true}})");
  server.answer("PUT", kListingPath, 200, R"({"data":{"listed":false}})");
  auto card = openCard();
  // Without this wait, the last check could pass on a copy that had never been true.
  ASSERT_TRUE(test::spinUntil([&] { return localCopy(); }));

  card->toggle(false);
  ASSERT_TRUE(test::spinUntil([&] { return !card->saving(); }));
  EXPECT_FALSE(card->listed());
  ASSERT_TRUE(test::spinUntil([&] { return !localCopy(); }));
}

TEST_F(AgentListingTest, AReadAnsweringAfterAToggleLeavesTheToggle) {
  loadStore();
  // Holds the read's answer back until release(), so that the toggle can start and finish while
  // the read is still open.
  server.on("GET", kListingPath, [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.set_content(R"({"data":{"listed":false,"rating":{"average":3.5,"count":2}}})", "application/json");
  });
  server.answer("PUT", kListingPath, 200, "{}");
  auto card = std::make_unique<AgentListingState>(services(), nullptr);
  card->setStoreId("A");
  // The read must have reached the server before the toggle, or the test would not cover the
  // overlap.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kListingPath) == 1; }));

  card->toggle(true);
  ASSERT_TRUE(test::spinUntil([&] { return !card->saving(); }));
  server.release();
  ASSERT_TRUE(test::spinUntil([&] { return card->loaded(); }));
  test::drainEvents();

  // The late answer says false, yet the toggled value stays. Its rating is still taken, so only
  // the "listed" part of that answer is ignored.
  EXPECT_TRUE(card->listed());
  EXPECT_EQ(card->ratingText(), "3.5 / 5");
  EXPECT_TRUE(localCopy());
}

TEST_F(AgentListingTest, OnlyTheOwnerMovesTheSwitch) {
  loadStore("salesperson");
  server.answer("GET", kListingPath, 200, R"({"data":{"listed":false}})");
  auto card = openCard();
  EXPECT_FALSE(card->canToggle());
  // Called directly although canToggle() is false: the state itself must refuse, not just the
  // control on screen.
  card->toggle(true);
  test::drainEvents();
  EXPECT_FALSE(card->listed());
  EXPECT_EQ(server.count("PUT", kListingPath), 0u);
}

}  // namespace
}  // namespace qiro::settings::testing
