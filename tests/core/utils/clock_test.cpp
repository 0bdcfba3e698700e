/*
 * Checks the fake clock that other tests drive by hand, the real clock on the Qt event loop, the
 * scoped replacement of the process clock and the helper that runs a task to its end. Fake time
 * moves only through advance(), which runs the timers that fall due on the way, in due order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/utils/clock.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using qiro::FakeClock;

TEST(FakeClockTest, FiresDueTimersInDueOrderWithNowAtEachDueTime) {
  FakeClock clock;
  const auto start = clock.now();
  std::vector<std::pair<std::string, qiro::Millis>> fired;
  auto at = [&](std::string name) {
    return [&, name] {
      fired.emplace_back(name, std::chrono::duration_cast<qiro::Millis>(clock.now() - start));
    };
  };
  clock.startTimer(300ms, false, at("c"));
  clock.startTimer(100ms, false, at("a"));
  clock.startTimer(100ms, false, at("b"));  // same due time: start order
  clock.startTimer(500ms, false, at("late"));

  // The end of the step is included, so "c" at 300 ms fires while "late" at 500 ms stays as the
  // one pending timer.
  clock.advance(300ms);
  const std::vector<std::pair<std::string, qiro::Millis>> expected{
      {"a", 100ms}, {"b", 100ms}, {"c", 300ms}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(clock.now() - start, 300ms);
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

TEST(FakeClockTest, PeriodicTimerRepeatsUntilCancelledAndRaiiHandleCancels) {
  FakeClock clock;
  int ticks = 0;
  {
    qiro::Timer t = clock.periodic(30s, [&] { ++ticks; });
    // 95 s holds the ticks at 30, 60 and 90 s. Leaving the block destroys the handle, which
    // cancels the timer.
    clock.advance(95s);
    EXPECT_EQ(ticks, 3);
  }
  clock.advance(60s);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(FakeClockTest, CallbackMayStartAndCancelTimers) {
  FakeClock clock;
  std::vector<int> order;
  qiro::TimerId second = 0;
  clock.startTimer(10ms, false, [&] {
    order.push_back(1);
    clock.startTimer(5ms, false, [&] { order.push_back(3); });  // due at 15 ms
    // Reads second by reference: it is assigned after this timer starts but before time moves. The
    // 12 ms timer is cancelled at 10 ms, and the new one at 15 ms still fires within the same
    // advance.
    clock.cancelTimer(second);
  });
  second = clock.startTimer(12ms, false, [&] { order.push_back(2); });
  clock.advance(20ms);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(FakeClockTest, SleepResumesCoroutineOnlyWhenTimeAdvances) {
  FakeClock clock;
  bool done = false;
  // The lambda outlives its task: a coroutine lambda's captures live in the
  // lambda object, not in the coroutine frame.
  auto body = [&]() -> qiro::Task<> {
    co_await clock.sleep(9s);
    done = true;
  };
  auto task = body();
  clock.advance(8999ms);
  EXPECT_FALSE(done);
  clock.advance(1ms);
  EXPECT_TRUE(done);
}

TEST(SystemClockTest, SingleShotFiresOnEventLoopAndCancelledTimerNever) {
  qiro::SystemClock clock;
  int fired = 0;
  int cancelledFired = 0;
  clock.startTimer(1ms, false, [&] { ++fired; });
  const auto id = clock.startTimer(1ms, false, [&] { ++cancelledFired; });
  clock.cancelTimer(id);
  EXPECT_EQ(fired, 0);  // never synchronously
  ASSERT_TRUE(qiro::test::spinUntil([&] { return fired == 1; }));
  // Gives a wrongly surviving second timer another chance to fire before the count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(cancelledFired, 0);
}

TEST(ProcessClockTest, ScopedClockInstallsAndRestores) {
  FakeClock fake(qiro::TimePoint{std::chrono::seconds{42}});
  {
    qiro::ScopedClock scope(fake);
    EXPECT_EQ(qiro::clock().nowSeconds(), 42);
    EXPECT_EQ(qiro::clock().nowMillis(), 42000);
  }
  EXPECT_GT(qiro::clock().nowSeconds(), 1'600'000'000);
}

TEST(TestSupportRunTest, ReturnsValuesAndRethrowsWhatATaskThrows) {
  auto value = []() -> qiro::Task<int> { co_return 7; };
  EXPECT_EQ(qiro::test::run(value()), 7);
  auto fails = []() -> qiro::Task<int> {
    throw std::runtime_error("boom");
    // Never reached, but it makes the lambda a coroutine, so the throw happens inside the task and
    // run() has to pass it on.
    co_return 0;
  };
  EXPECT_THROW(qiro::test::run(fails()), std::runtime_error);
  auto failsVoid = []() -> qiro::Task<> {
    throw std::logic_error("bad");
    co_return;
  };
  EXPECT_THROW(qiro::test::run(failsVoid()), std::logic_error);
}
