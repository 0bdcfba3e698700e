// The engagement record from the backend to what the achievements screen
// shows: levels and their spans, the streak calendar, the badge summary and
// categories, the error panel, the skeleton without a store, the 60 s tick,
// the return to the foreground, and answers overtaken by a switch of store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "core/bloc/store_bloc.h"
#include "core/design/icons.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "features/dashboard/dashboard_fixture.h"
#include "features/gamification/data/gamification_repository.h"
#include "features/gamification/presentation/achievements/gamification_screen_state.h"

namespace qiro::test {
namespace {

using gamification::GamificationRepository;
using gamification::GamificationScreenState;
using namespace std::chrono_literals;

constexpr const char* kStatusPath = "/api/v1/gamification/status";

class GamificationTest : public BackendTest {
 protected:
  // Set in the body, after the zone and clock members exist, because the local time depends on the
  // zone. The weekday fixes the calendar labels expected later.
  GamificationTest() { fake.setNow(localAt(2026, 3, 4, 10).toTimePoint()); }  // a Wednesday

  // Wraps the given text as the `data` of a successful answer. It goes in as it stands, so it must
  // be valid JSON. A later call takes the place of the earlier answer.
  void statusIs(const std::string& data, int status = 200) {
    server.answer("GET", kStatusPath, status, R"({"success":true,"data":)" + data + "}");
  }
  // Opens a screen without a store state, so the test names the store by hand, and returns once
  // the first load is over. The server's answer must be set before this call.
  std::unique_ptr<GamificationScreenState> opened(const std::string& store = "s1") {
    auto screen = std::make_unique<GamificationScreenState>(&repository, nullptr);
    screen->setFrench(false);
    screen->setActiveStore(QString::fromStdString(store));
    settle(*screen);
    return screen;
  }
  // Waits for the skeleton to go, then for requests still running, so that a late answer cannot
  // slip into the next step of the test.
  void settle(GamificationScreenState& screen) {
    spinUntil([&] { return !screen.loading(); });
    finishRequestsInFlight(api.http());
  }
  // Categories are found by position: 0 holds the sales milestones, 2 the streaks.
  QVariantMap category(GamificationScreenState& screen, int i) { return screen.categories().at(i).toMap(); }

  qiro::test::ScopedTimeZone zone{"Africa/Douala"};
  FakeClock fake;
  ScopedClock scopedClock{fake};
  GamificationRepository repository{api};
};

TEST_F(GamificationTest, TheRepositoryReadsTheRecordOfTheStoreAndReportsEveryFailure) {
  statusIs(R"({"xp":1500,"level":"Growing","healthScore":72,"badges":[{"badgeType":"FIRST_SALE"}]})");
  const auto record = await(repository.getStatus("s1"));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->xp, 1500);
  EXPECT_EQ(record->healthScore, 72);
  // The answer has no recentDays, so the record holds seven days without a sale instead of an
  // empty list.
  EXPECT_EQ(record->recentDays, std::vector<bool>(7, false));
  const auto seen = server.requests("GET", kStatusPath);
  ASSERT_EQ(seen.size(), 1u);
  // The store travels as a query parameter.
  EXPECT_EQ(seen.back().params.find("storeId")->second, "s1");

  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  // Three of the five come with status 200, so the status alone does not make a success. The last
  // shows that a fractional 12.5 is refused and not cut to 12.
  const Case failures[] = {
      {"refused", 403, R"({"success":false,"error":{"code":"FORBIDDEN","message":"Not your store"}})"},
      {"server error", 500, R"({"error":{"code":"INTERNAL_ERROR"}})"},
      {"data not an object", 200, R"({"success":true,"data":[1,2]})"},
      {"no data", 200, R"({"success":true})"},
      {"a number of the wrong kind", 200, R"({"success":true,"data":{"xp":12.5}})"},
  };
  for (const Case& c : failures) {
    server.answer("GET", kStatusPath, c.status, c.body);
    const auto failed = await(repository.getStatus("s1"));
    ASSERT_FALSE(failed.has_value()) << c.name;
    // Each failure brings a text that the screen can show.
    EXPECT_FALSE(failed.error().empty()) << c.name;
  }
}

TEST_F(GamificationTest, LevelsShowTheirNameAsReceivedWithTheirSpan) {
  struct Case {
    const char* level;
    int xp;
    const char* line;
    const char* span;
    double progress;
    const char* icon;  // the level whose icon shows
  };
  // A span counts from the level's floor. Growing starts at 1000 and is 4000 wide, so 1500 XP
  // gives 500 / 4000, or 0.125. Elite starts at 50000: 75000 gives 25000 / 50000, or 0.5. The
  // lower-case "growing" gets Startup's span but Growing's icon, because the icon lookup ignores
  // letter case and the span lookup does not.
  const Case cases[] = {
      {"Growing", 1500, "Level: Growing", "500 / 4000 XP", 0.125, "Growing"},
      {"Legend", 500, "Level: Legend", "500 / 1000 XP", 0.5, "Startup"},  // unknown: Startup's span and icon
      {"Startup", 2500, "Level: Startup", "2500 / 1000 XP", 1.0, "Startup"},  // above the ceiling: a full bar
      {"growing", 1500, "Level: growing", "1500 / 1000 XP", 1.0, "Growing"},  // spans compare names exactly
      {"Elite", 75000, "Level: Elite", "25000 / 50000 XP", 0.5, "Elite"},
  };
  for (const Case& c : cases) {
    statusIs(std::string(R"({"level":")") + c.level + R"(","xp":)" + std::to_string(c.xp) + "}");
    auto screen = opened();
    EXPECT_EQ(screen->levelLine(), QString(c.line)) << c.level;
    // The XP text gives the whole sum, not the part within the level.
    EXPECT_EQ(screen->xpText(), QString::number(c.xp) + " XP") << c.level;
    EXPECT_EQ(screen->xpSpanText(), QString(c.span)) << c.level;
    EXPECT_DOUBLE_EQ(screen->levelProgress(), c.progress) << c.level;
    EXPECT_EQ(screen->levelIcon(), design::Icons::gamificationLevel(c.icon)) << c.level;
  }
  statusIs(R"({"level":"Growing","xp":1500})");
  auto screen = opened();
  screen->setFrench(true);
  // Only the word before the name is translated; the level name stays as received.
  EXPECT_EQ(screen->levelLine(), QString("Niveau : Growing"));
}

TEST_F(GamificationTest, TheCalendarMarksOnlyTheDaysTheRecordHas) {
  // Three elements fill the calendar from its oldest day, and the four days after them stay
  // unmarked.
  statusIs(R"({"recentDays":[true,false,true],"streakDays":0,"soldToday":false})");
  auto screen = opened();
  const QVariantList days = screen->days();
  ASSERT_EQ(days.size(), 7);
  // On Wednesday 4 March the seven days run from Thursday 26 February, and the last is called
  // "Today" in place of its weekday.
  const char* labels[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Today"};
  const bool sold[] = {true, false, true, false, false, false, false};
  for (int i = 0; i < 7; ++i) {
    const QVariantMap day = days.at(i).toMap();
    EXPECT_EQ(day.value("label").toString(), QString(labels[i])) << i;
    EXPECT_EQ(day.value("sold").toBool(), sold[i]) << i;
    EXPECT_EQ(day.value("today").toBool(), i == 6) << i;
  }

  // Elements beyond seven are not shown; the last of seven is today.
  statusIs(R"({"recentDays":[false,false,false,false,false,false,true,true]})");
  screen = opened();
  EXPECT_TRUE(screen->days().at(6).toMap().value("sold").toBool());
  // The eighth element adds no eighth day.
  EXPECT_EQ(screen->days().size(), 7);
}

TEST_F(GamificationTest, TheStreakCardSaysWhetherTheStreakIsSafe) {
  struct Case {
    const char* record;
    const char* title;
    const char* text;
    const char* chip;
  };
  // Three situations: a sale today, no sale and no streak, and no sale with a streak still
  // running. The title depends on today's sale alone, while the text also depends on the length of
  // the streak.
  const Case cases[] = {
      {R"({"streakDays":5,"soldToday":true})", "Streak secured!", "You've already sold today. Your 5-day streak is safe.",
       "5 day streak"},
      {R"({"streakDays":0,"soldToday":false})", "Streak at risk", "Make your first sale today to start a streak!",
       "0 day streak"},
      {R"({"streakDays":3,"soldToday":false})", "Streak at risk",
       "Make a sale today or tomorrow to keep your 3-day streak alive.", "3 day streak"},
  };
  for (const Case& c : cases) {
    statusIs(c.record);
    auto screen = opened();
    EXPECT_EQ(screen->streakTitle(), QString(c.title)) << c.record;
    EXPECT_EQ(screen->streakText(), QString(c.text)) << c.record;
    EXPECT_EQ(screen->streakValue(), QString(c.chip)) << c.record;
  }
  // The server still gives the last case's record, so this screen shows the 3-day streak again,
  // now in French.
  auto screen = opened();
  screen->setFrench(true);
  EXPECT_EQ(screen->streakValue(), QString("Série de 3 jours"));
  EXPECT_EQ(screen->streakTitle(), QString("Série en danger"));
}

TEST_F(GamificationTest, TheSummaryCountsEveryTypeAndTheCategoriesOnlyTheirOwn) {
  // Thirteen shown types, a fourteenth unknown one, and a duplicate.
  statusIs(R"({"badges":[
    {"badgeType":"FIRST_SALE","earnedAt":"2026-03-05T09:00:00Z"},{"badgeType":"FIRST_SALE","earnedAt":"2026-01-01T09:00:00Z"},
    {"badgeType":"SALES_10"},{"badgeType":"SALES_100"},{"badgeType":"SALES_1000"},{"badgeType":"LARGE_SALE_50K"},
    {"badgeType":"MONTHLY_1M_XAF"},{"badgeType":"MONTHLY_10M_XAF"},{"badgeType":"STREAK_7"},{"badgeType":"STREAK_30"},
    {"badgeType":"PRODUCTS_10"},{"badgeType":"PRODUCTS_50"},{"badgeType":"FIRST_SALESPERSON"},
    {"badgeType":"PERFECT_STOCK"},{"badgeType":"NIGHT_OWL"}]})");
  auto screen = opened();
  // Fifteen entries with FIRST_SALE twice make 14 different types. The unknown type counts here
  // although no category shows it, so the count can pass the 13 types on display.
  EXPECT_EQ(screen->badgeCountText(), QString("14/13"));
  // 14/13 would be above one; the ratio stops at 1.0, which keeps the bar within its width.
  EXPECT_DOUBLE_EQ(screen->badgeRatio(), 1.0);
  EXPECT_EQ(screen->badgeLine(), QString("14 badges earned, keep going!"));
  int tiles = 0;
  // Counts tiles over all categories. Locked badges have tiles too, so this is the number of types
  // on display, not of those earned.
  for (const QVariant& c : screen->categories()) tiles += int(c.toMap().value("badges").toList().size());
  EXPECT_EQ(tiles, 13);
  // The first badge of a type gives the date, in the locale's medium form.
  const QVariantMap first = category(*screen, 0).value("badges").toList().at(0).toMap();
  // First means first in the list: the January entry is earlier in time but comes second, and is
  // ignored.
  EXPECT_EQ(first.value("earnedDate").toString(), QString("Mar 5, 2026"));
  // SALES_10 came without a date, so its date text is empty.
  EXPECT_EQ(category(*screen, 0).value("badges").toList().at(1).toMap().value("earnedDate").toString(), QString());
  screen->setFrench(true);
  EXPECT_EQ(category(*screen, 0).value("badges").toList().at(0).toMap().value("earnedDate").toString(),
            QString("5 mars 2026"));
  EXPECT_EQ(category(*screen, 0).value("title").toString(), QString("Jalons de ventes"));

  // A complete category counts in green; the others not.
  statusIs(R"({"badges":[{"badgeType":"STREAK_7"},{"badgeType":"STREAK_30"},{"badgeType":"SALES_10"}]})");
  screen = opened();
  // Both streak badges are there, so the category is complete. SALES_10 alone gives 1/5 in
  // category 0, and category 3 has none of its four.
  EXPECT_EQ(category(*screen, 2).value("countText").toString(), QString("2/2"));
  EXPECT_TRUE(category(*screen, 2).value("complete").toBool());
  EXPECT_EQ(category(*screen, 0).value("countText").toString(), QString("1/5"));
  EXPECT_FALSE(category(*screen, 0).value("complete").toBool());
  EXPECT_EQ(category(*screen, 3).value("countText").toString(), QString("0/4"));
  // FIRST_SALE is not in this answer, but its tile remains, marked as not earned and with its own
  // icon.
  const QVariantMap locked = category(*screen, 0).value("badges").toList().at(0).toMap();
  EXPECT_FALSE(locked.value("earned").toBool());
  EXPECT_EQ(locked.value("icon").toString(), design::Icons::gamificationBadge("first_sale"));

  struct Line {
    const char* badges;
    const char* line;
  };
  // None, one and several each have their own wording. The unknown type "X" counts towards the
  // plural, as it does in the summary.
  const Line lines[] = {{"[]", "Make your first sale to start earning badges!"},
                        {R"([{"badgeType":"SALES_10"}])", "1 badge earned, keep going!"},
                        {R"([{"badgeType":"SALES_10"},{"badgeType":"X"}])", "2 badges earned, keep going!"}};
  for (const Line& l : lines) {
    statusIs(std::string(R"({"badges":)") + l.badges + "}");
    screen = opened();
    EXPECT_EQ(screen->badgeLine(), QString(l.line)) << l.badges;
  }
}

TEST_F(GamificationTest, AFailureShowsTheErrorUntilALoadSucceeds) {
  statusIs(R"({"level":"Growing","xp":1500})");
  auto screen = opened();
  server.answer("GET", kStatusPath, 500, R"({"error":{"code":"INTERNAL_ERROR","message":"boom"}})");
  screen->reload();
  // Checked before any event has run, so loading is set within reload itself and not when the
  // request starts later.
  EXPECT_TRUE(screen->loading());  // every load shows the skeleton
  settle(*screen);
  EXPECT_TRUE(screen->hasError());
  EXPECT_FALSE(screen->errorMessage().isEmpty());
  // The failed load does not overwrite the last good record; the error flag decides what the user
  // sees.
  EXPECT_EQ(screen->shown().xp, 1500);  // kept, not shown

  statusIs(R"({"level":"Growing","xp":1600})");
  screen->reload();
  settle(*screen);
  // The success clears the error as well as bringing the new record.
  EXPECT_FALSE(screen->hasError());
  EXPECT_EQ(screen->xpText(), QString("1600 XP"));
}

TEST_F(GamificationTest, WithoutAStoreTheSkeletonStaysUntilTheTickShowsTheEmptyRecord) {
  statusIs(R"({"level":"Growing","xp":1500})");
  // Built by hand instead of through opened(), which would wait for a load to end that never
  // starts here.
  GamificationScreenState screen(&repository, nullptr);
  screen.setFrench(false);
  screen.setActiveStore("");
  drainEvents();
  EXPECT_TRUE(screen.loading());
  // Moving the fake clock by the tick's 60 s fires it at once, so no real waiting and no draining
  // is needed before the checks.
  fake.advance(60s);
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(screen.hasError());
  // The empty record stands at the Startup level with 0 XP.
  EXPECT_EQ(screen.levelLine(), QString("Level: Startup"));
  EXPECT_EQ(screen.xpSpanText(), QString("0 / 1000 XP"));
  EXPECT_EQ(screen.badgeLine(), QString("Make your first sale to start earning badges!"));
  // The tick ended the skeleton without asking the server, as there is no store to ask about.
  EXPECT_EQ(server.count("GET", kStatusPath), 0u);

  // With a store, every tick and every return to the foreground loads again.
  screen.setActiveStore("s1");
  settle(screen);
  EXPECT_EQ(server.count("GET", kStatusPath), 1u);
  fake.advance(60s);
  // The tick shows the skeleton again, like any other load.
  EXPECT_TRUE(screen.loading());
  settle(screen);
  EXPECT_EQ(server.count("GET", kStatusPath), 2u);
  screen.onApplicationState(Qt::ApplicationInactive);  // the focus elsewhere: still shown
  screen.onApplicationState(Qt::ApplicationActive);
  drainEvents();
  EXPECT_EQ(server.count("GET", kStatusPath), 2u);
  // Only a return from Hidden loads again. Inactive to Active, as when a dialog takes the focus,
  // left the count at 2; this pair raises it to 3.
  screen.onApplicationState(Qt::ApplicationHidden);
  screen.onApplicationState(Qt::ApplicationActive);
  settle(screen);
  EXPECT_EQ(server.count("GET", kStatusPath), 3u);
  screen.setActiveStore("s1");  // the same store: nothing
  drainEvents();
  EXPECT_EQ(server.count("GET", kStatusPath), 3u);
}

TEST_F(GamificationTest, OnlyTheNewestAnswerOfTheActiveStoreApplies) {
  // Store s1's answer is held until the test lets it go; s2 answers at once.
  std::atomic<int> held{0};
  // The handler runs on the server's own threads, which is why the counter is atomic.
  server.on("GET", kStatusPath, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string store = req.get_param_value("storeId");
    // Only the first request for s1 waits. The store is tested first, so requests for s2 neither
    // wait nor raise the counter.
    if (store == "s1" && held++ == 0) server.waitForRelease();
    const std::string xp = store == "s1" ? "111" : "222";
    res.set_content(R"({"success":true,"data":{"xp":)" + xp + "}}", "application/json");
  });
  GamificationScreenState screen(&repository, nullptr);
  int received = 0;
  QObject::connect(&screen, &GamificationScreenState::recordReceived, [&] { ++received; });
  screen.setActiveStore("s1");
  // The request for s1 must have reached the server before the switch, otherwise there would be no
  // late answer to drop.
  spinUntil([&] { return server.count("GET", kStatusPath) == 1; });
  screen.setActiveStore("s2");
  spinUntil([&] { return !screen.loading(); });
  EXPECT_EQ(screen.xpText(), QString("222 XP"));
  // Let go only after s2's record is on screen, so s1's answer surely comes last. The newest
  // request must win, not the newest answer.
  server.release();
  finishRequestsInFlight(api.http());
  EXPECT_EQ(screen.xpText(), QString("222 XP"));  // store s1's late answer is dropped
  EXPECT_FALSE(screen.loading());
  // Two answers arrived and one was applied: the dropped one does not announce a record either.
  EXPECT_EQ(received, 1);
}

// A store with just the fields these tests need; the name is built from the id, so "s1" becomes
// "Store s1".
StoreModel storeNamed(std::string id) {
  StoreModel::Fields f;
  f.id = std::move(id);
  f.name = "Store " + f.id;
  f.role = "owner";
  return StoreModel(std::move(f));
}

TEST_F(GamificationTest, TheScreenFollowsTheCurrentStoreOfTheStoreState) {
  // Gives each store its own XP, so the text on screen tells whose record was loaded.
  server.on("GET", kStatusPath, [](const httplib::Request& req, httplib::Response& res) {
    const std::string xp = req.get_param_value("storeId") == "s1" ? "111" : "222";
    res.set_content(R"({"success":true,"data":{"xp":)" + xp + "}}", "application/json");
  });
  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  // The switch below keeps the chosen store in this box, so it has to be open first.
  ASSERT_TRUE(HiveCache::openBox());
  StoreBloc bloc{&db().sync(), &storage,
                 SettingsSources{.openSettings = [&]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                 .platformLanguage = {}}};
  // Given the store state, the screen takes its store from there; the test does not call
  // setActiveStore.
  GamificationScreenState screen(&repository, &bloc);
  drainEvents();
  EXPECT_TRUE(screen.loading());  // no store yet: the skeleton
  EXPECT_EQ(server.count("GET", kStatusPath), 0u);

  run(bloc.handle(LoadStores{{storeNamed("s1"), storeNamed("s2")}}));
  // Which of the two becomes current is left to the store state, so the test reads it and derives
  // its expectations from it.
  const std::string first = bloc.state().currentStore->id();
  settle(screen);
  EXPECT_EQ(screen.storeId().toStdString(), first);
  EXPECT_EQ(screen.xpText(), first == "s1" ? QString("111 XP") : QString("222 XP"));

  // The other store, so that the switch is a real change and causes a load.
  const std::string second = first == "s1" ? "s2" : "s1";
  run(bloc.handle(SwitchStore{second}));
  settle(screen);
  EXPECT_EQ(screen.storeId().toStdString(), second);
  EXPECT_EQ(screen.xpText(), second == "s1" ? QString("111 XP") : QString("222 XP"));
  // One request for the first store and one after the switch: following the state causes no extra
  // loads.
  EXPECT_EQ(server.count("GET", kStatusPath), 2u);
}

}  // namespace
}  // namespace qiro::test
