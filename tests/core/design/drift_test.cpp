// The cards' slow drift: its eased back-and-forth value, and that it moves
// only while it is visible, in an exposed window and on screen.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <functional>

#include "core/design/drift.h"

namespace qiro::design {
namespace {

TEST(Drift, GoesUpAndBackDownEasedInAndOut) {
  struct Case {
    qint64 elapsed;
    double value;
  };
  for (const Case& c : {Case{0, 0.0}, Case{250, 0.125}, Case{500, 0.5}, Case{750, 0.875}, Case{1000, 1.0},
                        Case{1250, 0.875}, Case{1500, 0.5}, Case{2000, 0.0}, Case{2500, 0.5}, Case{-40, 0.0}}) {
    EXPECT_NEAR(driftValue(c.elapsed, 1000), c.value, 1e-9) << c.elapsed;
  }
  EXPECT_EQ(driftValue(500, 0), 0.0);  // no period: no drift
}

// Steps are spaced so that their frames take at most a twentieth of a core,
// ten a second at most and two at least.
TEST(Drift, StepsLessOftenWhereAFrameCostsMore) {
  struct Case {
    double frameCostMs;
    int interval;
  };
  for (const Case& c : {Case{0, 100}, Case{-1, 100}, Case{std::nan(""), 100}, Case{2, 100}, Case{5, 100},
                        Case{6.7, 134}, Case{14, 280}, Case{25, 500}, Case{400, 500}}) {
    EXPECT_EQ(driftInterval(c.frameCostMs), c.interval) << c.frameCostMs;
  }
}

bool spinUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Shown {
  QQuickWindow window;
  QQuickItem* drift = nullptr;

  Shown() {
    window.resize(200, 100);
    auto* item = new DriftPhase(window.contentItem());
    item->setSize(QSizeF(100, 50));
    item->setPeriod(200);
    drift = item;
  }
  DriftPhase& phase() { return *static_cast<DriftPhase*>(drift); }
  bool show() {
    window.show();
    return spinUntil([this] { return window.isExposed(); });
  }
};

TEST(Drift, RunsOnlyWhileVisibleInAnExposedWindow) {
  Shown s;
  EXPECT_FALSE(s.phase().running());  // the window is not shown yet
  ASSERT_TRUE(s.show());
  EXPECT_TRUE(s.phase().running());
  EXPECT_TRUE(spinUntil([&] { return s.phase().value() > 0; }));

  s.drift->setVisible(false);
  EXPECT_FALSE(s.phase().running());
  EXPECT_EQ(s.phase().value(), 0.0);
  s.drift->setVisible(true);
  EXPECT_TRUE(s.phase().running());

  // A hidden parent hides it as well.
  s.window.contentItem()->setVisible(false);
  EXPECT_FALSE(s.phase().running());
  s.window.contentItem()->setVisible(true);
  EXPECT_TRUE(s.phase().running());

  s.window.hide();
  EXPECT_TRUE(spinUntil([&] { return !s.phase().running(); }));
  EXPECT_EQ(s.phase().value(), 0.0);
  ASSERT_TRUE(s.show());
  EXPECT_TRUE(spinUntil([&] { return s.phase().running(); }));
}

TEST(Drift, HoldsItsValueWhileOutsideTheWindowOrItsClippingParent) {
  struct Case {
    const char* where;
    std::function<void(Shown&)> place;
    bool moves;
  };
  const Case cases[] = {
      {"inside", [](Shown&) {}, true},
      {"right of the window", [](Shown& x) { x.drift->setX(400); }, false},
      {"scrolled out of a clipping parent",
       [](Shown& x) {
         auto* clip = new QQuickItem(x.window.contentItem());
         clip->setClip(true);
         clip->setSize(QSizeF(200, 40));
         x.drift->setParentItem(clip);
         x.drift->setY(60);
       },
       false},
      {"partly inside", [](Shown& x) { x.drift->setX(150); }, true},
  };
  for (const Case& c : cases) {
    Shown fresh;
    ASSERT_TRUE(fresh.show());
    c.place(fresh);
    EXPECT_EQ(fresh.phase().inView(), c.moves) << c.where;
    // A busy machine may step once before the item is placed: count only
    // the changes that follow.
    int changes = 0;
    QObject::connect(&fresh.phase(), &DriftPhase::valueChanged, [&changes] { ++changes; });
    if (c.moves) {
      EXPECT_TRUE(spinUntil([&] { return changes > 0; })) << c.where;
    } else {
      spin(450);  // more than four steps
      EXPECT_EQ(changes, 0) << c.where;
    }
  }
}

}  // namespace
}  // namespace qiro::design
