// The press spring: its motion, and that the scale a view shows stays within
// pressedScale..1 even when the spring overshoots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/design/spring.h"

namespace qiro::design {
namespace {

TEST(SpringSimulation, StartsWhereAskedAndSettlesAtTheEnd) {
  const SpringSimulation sim(kPressSpring, 1.0, 0.97, 0.0);
  EXPECT_DOUBLE_EQ(sim.x(0), 1.0);
  EXPECT_NEAR(sim.dx(0), 0.0, 1e-12);
  EXPECT_FALSE(sim.isDone(0));
  EXPECT_TRUE(sim.isDone(1.0));
  EXPECT_NEAR(sim.x(1.0), 0.97, 1e-4);
  // Damping ratio 0.85: under-damped, so it dips past the end once.
  double lowest = 1.0;
  for (double t = 0; t < 0.5; t += 0.001) lowest = std::min(lowest, sim.x(t));
  EXPECT_LT(lowest, 0.97);
}

TEST(SpringSimulation, OtherDampingsFollowTheirClosedForms) {
  const double criticalDamping = 2 * std::sqrt(0.5 * 520.0);
  for (double damping : {criticalDamping, criticalDamping * 2}) {
    const SpringSimulation sim({0.5, 520.0, damping}, 0.0, 1.0, 0.0);
    double highest = 0;
    for (double t = 0; t < 1.0; t += 0.001) highest = std::max(highest, sim.x(t));
    EXPECT_LE(highest, 1.0 + 1e-9) << "no overshoot at damping " << damping;
    EXPECT_NEAR(sim.x(2.0), 1.0, 1e-3);
    // Velocity is the derivative of position.
    EXPECT_NEAR(sim.dx(0.05), (sim.x(0.0501) - sim.x(0.0499)) / 0.0002, 1e-3);
  }
}

// Steps the spring 1 ms at a time for `seconds`, recording scale and value.
struct Trace {
  double minScale = 2, maxScale = 0, minValue = 2, maxValue = 0;
};
void run(PressSpring& spring, double seconds, Trace& trace) {
  for (double t = 0.001; t <= seconds + 1e-9 && spring.moving(); t += 0.001) {
    spring.advanceTo(t);
    trace.minScale = std::min(trace.minScale, spring.scale());
    trace.maxScale = std::max(trace.maxScale, spring.scale());
    trace.minValue = std::min(trace.minValue, spring.value());
    trace.maxValue = std::max(trace.maxValue, spring.value());
  }
}

TEST(PressSpring, AQuickPressAndReleaseStaysWithinThePressedScaleAndOne) {
  PressSpring spring;
  Trace trace;
  spring.press();
  run(spring, 0.03, trace);
  spring.release();  // from the current position and velocity
  run(spring, 2.0, trace);
  EXPECT_GE(trace.minScale, 0.97);
  EXPECT_LE(trace.maxScale, 1.0);
  EXPECT_LT(trace.minScale, 1.0);
  EXPECT_FALSE(spring.moving());
  EXPECT_DOUBLE_EQ(spring.scale(), 1.0);
}

TEST(PressSpring, OvershootNeverShows) {
  PressSpring spring;
  Trace pressed;
  spring.press();
  run(spring, 2.0, pressed);
  EXPECT_LT(pressed.minValue, 0.97) << "the spring itself dips below the pressed scale";
  EXPECT_DOUBLE_EQ(pressed.minScale, 0.97);
  EXPECT_DOUBLE_EQ(spring.scale(), 0.97);

  Trace released;
  spring.release();
  run(spring, 2.0, released);
  EXPECT_GT(released.maxValue, 1.0) << "and rises above 1 on the way back";
  EXPECT_DOUBLE_EQ(released.maxScale, 1.0);
}

TEST(PressSpring, ResetStopsAtRestAtOne) {
  PressSpring spring;
  spring.setPressedScale(0.9);
  spring.press();
  spring.advanceTo(0.02);
  EXPECT_LT(spring.value(), 1.0);
  spring.reset();
  EXPECT_FALSE(spring.moving());
  EXPECT_DOUBLE_EQ(spring.scale(), 1.0);
}

}  // namespace
}  // namespace qiro::design
