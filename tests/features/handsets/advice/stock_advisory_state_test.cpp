// The stock advisory screen's state: the store it reads, what a model card
// shows, overlapping searches, and the answer sent on WhatsApp or copied.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/network/completion.h"
#include "core/services/clipboard.h"
#include "core/services/url_launcher.h"
#include "features/handsets/presentation/advice/stock_advisory_state.h"
#include "advice_fixture.h"

namespace qiro::test {
namespace {

using inventory::StockAdvisoryServices;
using inventory::StockAdvisoryState;

// Drives the stock advisory state with canned model lists in place of a repository, recording what
// it asks for and what it sends out. On construction the state settles on a store, prepares it and
// loads its models; setSearch() then loads again with the new text. answer() turns a loaded model
// into a message and emits it, and openChat() or copyAnswer() passes on the text given by the
// caller, which may have been edited since. The launcher and clipboard are recorders, so a test
// reads the link or text instead of opening anything.
ModelAvailability galaxy() {
  // Each option holds a price, a condition text and a severity. In the last one the text says
  // "Condition not stated" while the severity is 0, which shows which of the two a caller reads:
  // the card goes by severity and shows "Mint", the answer quotes the text.
  return {"Samsung Galaxy A14",
          {{"storage=128|color=Black", "128 GB · Black", {{250'000, "Mint", 0}, {230'000, "Scratched", 1}}},
           {"", "Standard", {{200'000, "Condition not stated", 0}}}}};
}

class StockAdvisoryStateTest : public AdviceTest {
 protected:
  // Answers every load with `answer`, noting the store and search asked for.
  StockAdvisoryServices fixedServices(std::vector<ModelAvailability> answer) {
    // A lambda that is a coroutine reads its captures from the closure object, not from its own
    // frame, so these services must stay alive until the tasks they returned have finished.
    return {.stores = &stores,
            .locale = nullptr,
            .savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return saved; },
            .prepare = [this](std::string id) -> Task<> {
              prepared.push_back(id);
              co_return;
            },
            .load = [this, answer](std::string id, std::string query, bool) -> Task<std::vector<ModelAvailability>> {
              // Store and search are joined as "s1|black", so an entry ending in "|" is a load
              // without search text.
              asked.push_back(id + "|" + query);
              co_return answer;
            }};
  }

  // Read when the service is called, so a test may set it after the fixture is built but before it
  // creates the state. An empty optional stands for no saved store.
  std::optional<std::string> saved;
  std::vector<std::string> prepared;
  std::vector<std::string> asked;
  RecordingUrlLauncher launcher;
  // Declared after the recorder it refers to, and therefore destroyed before it.
  ScopedService<UrlLauncher> scopedLauncher{launcher};
  RecordingClipboard board;
  ScopedService<Clipboard> scopedBoard{board};
};

TEST_F(StockAdvisoryStateTest, TheStoreComesFromTheStoreStateElseFromTheSecureStore) {
  // The last case saves "other" while "s1" is current and expects "s1|": the store state wins over
  // the saved id. With neither, nothing is asked for and loading still ends.
  const struct {
    const char* name;
    bool loaded;
    std::optional<std::string> saved;
    std::vector<std::string> asked;
  } cases[] = {
      {"saved store", false, "s9", {"s9|"}},
      {"no store", false, std::nullopt, {}},
      {"current store", true, "other", {"s1|"}},  // last: the store state stays loaded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loaded) loadStore();
    saved = c.saved;
    // The recorders belong to the fixture and live through the whole loop, so they are emptied
    // before each new state.
    asked.clear();
    prepared.clear();
    StockAdvisoryState state(fixedServices({galaxy()}), nullptr);
    drainEvents();
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(asked, c.asked);
    // One prepare call goes with one load, and with no store there is neither.
    EXPECT_EQ(prepared.size(), c.asked.size());
    // The sizes match because the canned answer holds one model: one load shows one model, no load
    // shows none.
    EXPECT_EQ(state.shown().size(), c.asked.size());
  }
}

TEST_F(StockAdvisoryStateTest, AModelCardShowsItsRangeCountAndConditions) {
  loadStore();
  StockAdvisoryState state(fixedServices({galaxy()}), nullptr);
  drainEvents();
  const QVariantMap model = state.models().at(0).toMap();
  EXPECT_EQ(model["name"], "Samsung Galaxy A14");
  // The range runs over both variants: the lowest price, 200,000, comes from "Standard" and the
  // highest, 250,000, from the first variant. The total of 3 is likewise two options plus one.
  EXPECT_EQ(model["priceText"].toString(), QString::fromUtf8("200,000 FCFA – 250,000 FCFA"));
  EXPECT_EQ(model["totalUnits"], 3);
  EXPECT_EQ(model["severalConditions"], true);
  const QVariantList variants = model["variants"].toList();
  const QVariantList options = variants.at(0).toMap()["options"].toList();
  EXPECT_EQ(options.at(1).toMap()["condition"], "Scratched");
  EXPECT_EQ(options.at(1).toMap()["priceText"], "230,000 FCFA");
  // A product without a template: severity 0, shown as mint.
  EXPECT_EQ(variants.at(1).toMap()["options"].toList().at(0).toMap()["condition"], "Mint");
}

TEST_F(StockAdvisoryStateTest, OnlyTheNewestSearchIsShown) {
  loadStore();
  std::vector<std::pair<std::string, Completion<std::vector<ModelAvailability>>>> pending;
  StockAdvisoryServices services = fixedServices({});
  services.load = [&](std::string, std::string query, bool) -> Task<std::vector<ModelAvailability>> {
    Completion<std::vector<ModelAvailability>> done;
    pending.emplace_back(query, done);
    co_return co_await done;
  };
  StockAdvisoryState state(std::move(services), nullptr);
  drainEvents();
  state.setSearch("b");
  state.setSearch("bl");
  // Three loads are open: the first one without search text, then "b", then "bl".
  ASSERT_EQ(pending.size(), 3u);
  ModelAvailability forBl = galaxy();
  // Renamed so that the newest answer can be told from the plain galaxy() given to the older
  // search.
  forBl.name = "for bl";
  pending[2].second.set({forBl});
  pending[1].second.set({galaxy()});  // "b" ends last
  // The oldest load ends last with an empty list; applying it would clear the models already
  // shown.
  pending[0].second.set({});
  ASSERT_EQ(state.shown().size(), 1u);
  EXPECT_EQ(state.shown()[0].name, "for bl");
  EXPECT_FALSE(state.loading());
}

TEST_F(StockAdvisoryStateTest, NothingMatchingASearchIsToldApartFromAnEmptyStock) {
  loadStore();
  StockAdvisoryState state(fixedServices({}), nullptr);
  drainEvents();
  EXPECT_FALSE(state.searching());
  // Blank text does not count as a search, so an empty list here still means an empty stock.
  state.setSearch("  ");
  drainEvents();
  EXPECT_FALSE(state.searching());
  state.setSearch(" black ");
  drainEvents();
  EXPECT_TRUE(state.searching());
  // Trimming serves to decide whether a search is on; the load receives the text as typed, spaces
  // included.
  EXPECT_EQ(asked.back(), "s1| black ");
}

TEST_F(StockAdvisoryStateTest, TheAnswerOpensTheChatWithTheEditedTextOrIsCopied) {
  loadStore();
  StockAdvisoryState state(fixedServices({galaxy()}), nullptr);
  drainEvents();
  QSignalSpy ready(&state, &StockAdvisoryState::answerReady);
  // The variant key limits the answer to that variant, whose two options are joined by "or".
  // Called without a key below, the answer goes on to the model's last variant.
  state.answer(0, "storage=128|color=Black", true);
  ASSERT_EQ(ready.count(), 1);
  EXPECT_EQ(ready.at(0).at(0).toString(),
            QString::fromUtf8("We have 128 GB · Black 250,000 FCFA (Mint) or 128 GB · Black 230,000 FCFA (Scratched)"));
  state.answer(0);
  EXPECT_TRUE(ready.at(1).at(0).toString().endsWith("Standard 200,000 FCFA (Condition not stated)"));

  // digitsOnly() strips the plus sign, spaces and hyphens, giving 237699000000. In the text the
  // comma and spaces are escaped, while brackets and the exclamation mark stay as they are.
  state.openChat(StockAdvisoryState::digitsOnly("+237 699-000-000"), "We have it, come (today)!");
  // Without a number the link keeps its text and leaves the recipient out.
  state.openChat("", "Hi there");
  launcher.launchable = false;
  ASSERT_EQ(launcher.launched.size(), 2u);
  EXPECT_EQ(launcher.launched[0].toEncoded().toStdString(),
            "https://wa.me/237699000000?text=We%20have%20it%2C%20come%20(today)!");
  EXPECT_EQ(launcher.launched[1].toEncoded().toStdString(), "https://wa.me/?text=Hi%20there");

  QSignalSpy copied(&state, &StockAdvisoryState::copied);
  state.copyAnswer("Edited answer");
  EXPECT_EQ(board.texts, (std::vector<QString>{"Edited answer"}));
  EXPECT_EQ(copied.count(), 1);
}

}  // namespace
}  // namespace qiro::test
