/*
 * Checks that work given to runAfterFirstFrame runs once, in order, from the event loop after the
 * window's first frame, and not at all if its item is gone. The tests schedule work, put the item
 * into a hidden window, draw and drain events as separate steps, so each check sees one stage.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include "core/shell/first_frame.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// A hidden window as the host has it while it draws its first frame off
// screen, with `item` put into it only after the work was scheduled.
struct HiddenWindow {
  QQuickWindow window;
  HiddenWindow() {
    window.setGeometry(0, 0, 64, 48);
    // Creates the platform window without showing it.
    window.create();
  }
  void take(QQuickItem* item) { item->setParentItem(window.contentItem()); }
  // Grabbing renders a frame synchronously even while the window is hidden; the image itself is
  // not needed.
  void draw() { [[maybe_unused]] const QImage frame = window.grabWindow(); }
};

TEST(FirstFrameTest, WorkWaitsForTheFirstFrameThenRunsOnceAfterIt) {
  HiddenWindow host;
  auto* item = new QQuickItem();
  // setParentItem sets only the visual parent, so the item still needs an owner.
  std::unique_ptr<QQuickItem> owner(item);
  int runs = 0;
  runAfterFirstFrame(item, [&] { ++runs; });

  test::drainEvents();
  EXPECT_EQ(runs, 0) << "no window yet";
  host.take(item);
  test::drainEvents();
  EXPECT_EQ(runs, 0) << "in a window that has drawn nothing";

  host.draw();
  EXPECT_EQ(runs, 0) << "never inside the frame itself";
  test::drainEvents();
  EXPECT_EQ(runs, 1);

  host.draw();
  test::drainEvents();
  EXPECT_EQ(runs, 1) << "later frames run nothing again";
}

TEST(FirstFrameTest, EachPieceOfWorkRunsInTheOrderItWasScheduled) {
  HiddenWindow host;
  QQuickItem item;
  std::vector<int> order;
  runAfterFirstFrame(&item, [&] { order.push_back(1); });
  runAfterFirstFrame(&item, [&] { order.push_back(2); });
  host.take(&item);
  host.draw();
  test::drainEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  item.setParentItem(nullptr);
}

TEST(FirstFrameTest, WorkOfAnItemGoneBeforeTheFrameNeverRuns) {
  HiddenWindow host;
  int runs = 0;
  {
    QQuickItem item;
    runAfterFirstFrame(&item, [&] { ++runs; });
    // The item dies at the end of this block, inside the window but before any frame.
    host.take(&item);
  }
  host.draw();
  test::drainEvents();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace qiro
