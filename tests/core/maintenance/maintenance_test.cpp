/*
 * Checks the maintenance screen from three sides: the flag in MaintenanceCubit, the poller that
 * lowers it once the server is healthy, and the geometry of the backdrop. The poller tests run on
 * a fake clock that moves only through advance, which then drains the events so that woken
 * coroutines run before the next check. The endpoint test instead sends real requests to a local
 * fake server.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <deque>
#include <memory>

#include "core/config/settings.h"
#include "core/maintenance/health_poller.h"
#include "core/maintenance/maintenance_backdrop.h"
#include "core/maintenance/maintenance_cubit.h"
#include "core/network/fake_http_server.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// The signal marks a change of state, not a call: six calls give two signals, and leaving
// maintenance that was never entered gives none.
TEST(MaintenanceCubit, RepeatedRaisesAndLowersChangeNothing) {
  MaintenanceCubit cubit{nullptr};
  QSignalSpy changed(&cubit, &MaintenanceCubit::activeChanged);
  cubit.exitMaintenance();
  EXPECT_EQ(changed.count(), 0);
  cubit.enterMaintenance();
  cubit.enterMaintenance();
  EXPECT_TRUE(cubit.isActive());
  EXPECT_EQ(changed.count(), 1);
  cubit.exitMaintenance();
  cubit.exitMaintenance();
  EXPECT_FALSE(cubit.isActive());
  EXPECT_EQ(changed.count(), 2);
}

// Health checks that take 1 s of fake time and answer the queued results.
class HealthPollerTest : public ::testing::Test {
 protected:
  // The flag starts raised, so that a healthy answer shows as the flag going down.
  HealthPollerTest() { cubit.enterMaintenance(); }

  // The check is a plain lambda over a member coroutine: a coroutine lambda
  // would keep reading its captures from the poller's copy of it, which a
  // test destroys while the check is still running.
  HealthPoller::HealthCheck check() {
    return [this] { return runCheck(); };
  }
  Task<bool> runCheck() {
    // Counted before the wait, so checks is the number of checks begun, not finished.
    ++checks;
    co_await clock().sleep(Millis(1'000));
    // An empty queue means unhealthy, so a test that queues nothing keeps the flag raised.
    const bool healthy = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    co_return healthy;
  }
  void advance(Millis by) {
    fake.advance(by);
    test::drainEvents();
  }

  // The order of the members matters: the guard refers to the fake clock, so the clock must be
  // built before it and destroyed after it.
  FakeClock fake;
  ScopedClock scopedClock{fake};
  MaintenanceCubit cubit{nullptr};
  std::deque<bool> answers;
  int checks = 0;
};

// The 30 seconds run from the start of one check to the start of the next. The first starts at 0 s
// and answers at 1 s, the second starts at 30 s, after 1 + 29, and answers at 31 s. The last step
// to 61 s covers both the start and the answer of the third.
TEST_F(HealthPollerTest, ChecksAtOnceThenEvery30SecondsUntilHealthy) {
  answers = {false, false, true};
  auto poller = std::make_unique<HealthPoller>(cubit, check());
  test::drainEvents();
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(poller->isChecking());
  advance(Millis(1'000));
  EXPECT_FALSE(poller->isChecking());
  EXPECT_TRUE(cubit.isActive()) << "a failed check keeps the screen";

  advance(Millis(29'000));
  EXPECT_EQ(checks, 2);
  advance(Millis(1'000));
  EXPECT_TRUE(cubit.isActive());
  advance(Millis(30'000));
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(cubit.isActive());

  // The root removes the screen; its poll ends with it.
  poller.reset();
  advance(Millis(120'000));
  EXPECT_EQ(checks, 3);
}

// A request made while a check is running is dropped, not queued: two calls leave the count at 1.
// Once the answer is in, the next call starts a check at once, without waiting for the 30 seconds.
TEST_F(HealthPollerTest, OneCheckAtATime) {
  HealthPoller poller(cubit, check());
  test::drainEvents();
  poller.checkNow();
  poller.checkNow();
  test::drainEvents();
  EXPECT_EQ(checks, 1);
  advance(Millis(1'000));
  poller.checkNow();
  test::drainEvents();
  EXPECT_EQ(checks, 2);
  advance(Millis(1'000));
}

// The check is asleep when the poller is destroyed and still wakes a second later with a healthy
// answer. The flag staying up shows that the answer no longer reaches the cubit.
TEST_F(HealthPollerTest, AnswerArrivingAfterTheScreenWentIsIgnored) {
  answers = {true};
  auto poller = std::make_unique<HealthPoller>(cubit, check());
  test::drainEvents();
  poller.reset();
  advance(Millis(1'000));
  EXPECT_TRUE(cubit.isActive());
}

TEST(HealthEndpoint, OnlyA200CountsAsHealthy) {
  test::FakeHttpServer server;
  AppSettings s = AppSettings::buildDefaults();
  s.apiOrigin = server.origin();
  // In force before the check is made and until the end of the test, so the requests go to the
  // fake server.
  ScopedSettings scoped(s);
  const auto healthCheck = HealthPoller::endpointCheck();
  struct Case {
    int status;
    bool healthy;
  };
  for (const Case c : {Case{503, false}, Case{500, false}, Case{200, true}}) {
    server.answer("GET", "/api/v1/health", c.status, R"({"status":"ok"})");
    EXPECT_EQ(test::run(healthCheck()), c.healthy) << c.status;
  }
  const auto seen = server.requests("GET", "/api/v1/health");
  ASSERT_EQ(seen.size(), 3u);
  // The health request carries neither the sign-in nor the store.
  EXPECT_FALSE(seen[0].hasHeader("Authorization"));
  EXPECT_FALSE(seen[0].hasHeader("X-Store-Id"));
}


// The backdrop's grid: cells of 64 starting at (8, 12); a cell is drawn
// when its start lies inside the area.
TEST(MaintenanceBackdrop, ACellIsDrawnWhenItsStartLiesInsideTheArea) {
  struct Case {
    QSizeF size;
    std::size_t columns, rows;
  };
  // The comparison is strict: at width 72 the second column, which starts at 72, is not drawn, at
  // 72.5 it is. For 400 by 100 the columns start at 8, 72, 136, 200, 264, 328 and 392, the rows at
  // 12 and 76, which gives 7 by 2.
  for (const Case& c : {Case{{0, 0}, 0, 0}, Case{{8, 12}, 0, 0}, Case{{8.5, 12.5}, 1, 1},
                        Case{{72, 76}, 1, 1}, Case{{72.5, 76.5}, 2, 2}, Case{{400, 100}, 7, 2}}) {
    const auto g = MaintenanceBackdropGeometry::forSize(c.size);
    EXPECT_EQ(g.diamonds.size(), c.columns * c.rows) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(g.dots.size(), g.diamonds.size());
  }
}

TEST(MaintenanceBackdrop, EachCellHoldsADiamondAroundItsCentreWithADot) {
  const auto g = MaintenanceBackdropGeometry::forSize({100, 70});
  ASSERT_EQ(g.diamonds.size(), 2u);  // cells at (8, 12) and (72, 12)
  // The centre is the start plus half a cell: 8 + 32 = 40 and 12 + 32 = 44. The second, at 72 + 32
  // = 104, lies beyond the width of 100 and is still listed, since only the start of a cell
  // counts.
  EXPECT_EQ(g.dots[0], QPointF(40, 44));
  EXPECT_EQ(g.dots[1], QPointF(104, 44));
  // The corners lie 10 from the centre, and the first is repeated at the end to close the outline.
  EXPECT_EQ(g.diamonds[0],
            QPolygonF({QPointF(40, 34), QPointF(50, 44), QPointF(40, 54), QPointF(30, 44), QPointF(40, 34)}));
  EXPECT_EQ(MaintenanceBackdropGeometry::background(), QColor(0x0A, 0x0A, 0x0F));
  // The fourth value is the opacity: 0x0E is 14 of 255, so the lines are barely visible, and the
  // dots at 12 of 255 are fainter still.
  EXPECT_EQ(MaintenanceBackdropGeometry::outlineColor(), QColor(255, 255, 255, 0x0E));
  EXPECT_EQ(MaintenanceBackdropGeometry::dotColor(), QColor(0xE9, 0x45, 0x60, 0x0C));
}

}  // namespace
}  // namespace qiro
