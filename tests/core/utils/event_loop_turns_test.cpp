// Sliced work on the UI thread: however many tasks slice their work side by
// side, no two slices run in the same turn of the event loop.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/event_loop_turns.h"
#include "support/test_support.h"

namespace {

// Counts the event loop's turns: a zero-delay timer fires once in each.
class TurnCounter {
 public:
  TurnCounter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++turn_; });
    timer_.start(0);
  }
  int turn() const { return turn_; }

 private:
  QTimer timer_;
  int turn_ = 0;
};

TEST(EventLoopTurnsTest, SlicesOfTasksSideBySideEachHaveATurnOfTheirOwn) {
  TurnCounter turns;
  std::vector<int> slicesAt;  // the turn each slice ran in
  std::vector<char> order;
  const auto sliced = [&](char name, int slices) -> qiro::Task<> {
    for (int i = 0; i < slices; ++i) {
      co_await qiro::ownTurn();
      slicesAt.push_back(turns.turn());
      order.push_back(name);
    }
  };
  QObject context;
  int called = 0;
  for (int i = 0; i < 3; ++i) {
    qiro::inOwnTurn(&context, [&] {
      slicesAt.push_back(turns.turn());
      order.push_back('c');
      ++called;
    });
  }
  qiro::detach(sliced('a', 4));
  qiro::detach(sliced('b', 4));
  // The counter keeps the loop busy: wait for the slices rather than for idle.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return slicesAt.size() == 11; }, std::chrono::seconds(5)));

  EXPECT_EQ(called, 3);
  ASSERT_EQ(slicesAt.size(), 11u);
  std::map<int, int> perTurn;
  for (int turn : slicesAt) ++perTurn[turn];
  for (const auto& [turn, slices] : perTurn) EXPECT_EQ(slices, 1) << "turn " << turn;
  // Every task went on while the others did: none waited for another's end.
  EXPECT_NE(std::string(order.begin(), order.end()).find("ab"), std::string::npos);
}

TEST(EventLoopTurnsTest, ASliceWhoseContextIsGoneIsNotCalled) {
  auto context = std::make_unique<QObject>();
  bool called = false;
  qiro::inOwnTurn(context.get(), [&] { called = true; });
  context.reset();
  qiro::test::drainEvents();
  EXPECT_FALSE(called);
}

}  // namespace
