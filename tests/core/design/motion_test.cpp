// Motion: the reduced-motion switch and where it is read, durations under
// the factor, the reversed curves of the page transition, the stagger
// geometry and its once-per-group rule, the shake's path.
#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

#include "core/design/motion.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "support/test_support.h"

namespace qiro::design {
namespace {

// Builds a pair of sources with fixed answers, where nullopt stands for a source that has no
// answer.
MotionSources sources(std::optional<bool> stored, std::optional<bool> desktop) {
  return {[stored] { return stored; }, [desktop] { return desktop; }};
}

// The two inputs have opposite senses: stored true asks for reduction, while desktop animations
// false does. Either is enough, so a stored false does not override a desktop that has animations
// off.
TEST(ReducedMotion, AskedForByTheSettingOrByTheDesktop) {
  struct Case {
    std::optional<bool> stored;
    std::optional<bool> desktopAnimations;
    bool reduced;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false}, {false, true, false}, {true, std::nullopt, true},
      {true, true, true},                  {std::nullopt, false, true}, {false, false, true},
  };
  for (const Case& c : cases) {
    ScopedMotionSources scoped(sources(c.stored, c.desktopAnimations));
    EXPECT_EQ(reducedMotionRequested(), c.reduced)
        << "stored " << c.stored.value_or(-1) << " desktop " << c.desktopAnimations.value_or(-1);
  }
}

// The stored source throws, and the exception must end in a log line instead of reaching the
// caller. The desktop allows animations, so nothing else asks for reduction.
TEST(ReducedMotion, AnUnreadableSourceCountsAsNotAsking) {
  ScopedMotionSources scoped(
      {[]() -> std::optional<bool> { throw std::runtime_error("box gone"); }, [] { return std::optional(true); }});
  test::LogCapture log;
  EXPECT_FALSE(reducedMotionRequested());
  EXPECT_TRUE(log.contains("[Motion]"));
}

TEST(ReducedMotion, ReadsTheFlagOfTheOpenSettingsBox) {
  test::TempDir dir;
  BoxStore store(dir.path());
  // Declared after the store and the folder, this is destroyed before them, so the store in force
  // does not outlive its object.
  ScopedBoxStore scopedStore(store);
  // With a null stored source the setting is read from the open settings box; the desktop answer
  // is fixed so that the machine's own preference cannot change the result.
  ScopedMotionSources scoped({nullptr, [] { return std::optional(true); }});
  EXPECT_FALSE(reducedMotionRequested()) << "no settings box open";

  Box* settings = store.open(cache::kSettingsBox).value();
  ASSERT_TRUE(settings->put(std::string(kReduceMotionKey), BoxValue(true)));
  EXPECT_TRUE(reducedMotionRequested());
  // A value of another type under the same key counts as not asking, even though the previous
  // value was true.
  ASSERT_TRUE(settings->put(std::string(kReduceMotionKey), BoxValue(std::string("yes"))));
  EXPECT_FALSE(reducedMotionRequested()) << "only a bool counts";
}

TEST(Motion, FactorZeroMakesEveryDurationInstant) {
  ScopedMotionSources scoped(sources(true, std::nullopt));
  Motion motion{nullptr};
  EXPECT_TRUE(motion.reduced());
  EXPECT_EQ(motion.factor(), 0.0);
  EXPECT_EQ(motion.quick(), 0);
  EXPECT_EQ(motion.enter(), 0);
  EXPECT_EQ(motion.instant(), 0);
  EXPECT_EQ(motion.scaled(280), 0);
  // The page keeps its own durations; the transition itself is switched off.
  EXPECT_EQ(Motion::pageForward(), 320);
  EXPECT_EQ(Motion::pageBack(), 240);

  // The sources still ask for reduction here, so the instance's own switch decides the factor once
  // it is set.
  motion.setReduced(false);
  EXPECT_EQ(motion.quick(), 220);
  EXPECT_EQ(motion.enter(), 320);
  EXPECT_EQ(motion.instant(), 120);
  EXPECT_EQ(scaledDuration(220, 0.5), 110);
  // 35 * 0.5 is 17.5, which rounds up to 18.
  EXPECT_EQ(scaledDuration(35, 0.5), 18) << "rounded to whole milliseconds";
}

// Running a curve backwards means back(u) = 1 - curve(1 - u), checked at both ends and at points
// between.
TEST(Curves, ReversedCurveRunsTheSameCurveBackwards) {
  for (const CubicBezier& curve : {curves::easeOutCubic, curves::easeInCubic, curves::easeOut}) {
    const CubicBezier back = curve.reversed();
    for (double u : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
      EXPECT_NEAR(back.valueAt(u), 1 - curve.valueAt(1 - u), 1e-3) << u;
    }
  }
  // Reversal swaps the two control points and subtracts each coordinate from 1: (0.215, 0.61,
  // 0.355, 1.0) becomes (0.645, 0.0, 0.785, 0.39).
  const CubicBezier r = curves::easeOutCubic.reversed();
  EXPECT_DOUBLE_EQ(r.x1, 0.645);
  EXPECT_DOUBLE_EQ(r.y1, 0.0);
  EXPECT_DOUBLE_EQ(r.x2, 0.785);
  EXPECT_DOUBLE_EQ(r.y2, 0.39);
}

TEST(Stagger, TheDashboardGroupRunsFor395msWithOverlappingSlots) {
  // One item takes 220 ms and each further item adds 35 ms, so six take 220 + 5 * 35 = 395.
  EXPECT_EQ(staggerTotal(6), 395);
  EXPECT_EQ(staggerTotal(1), 220);
  const StaggerSlot first = staggerSlot(0, 6);
  const StaggerSlot last = staggerSlot(5, 6);
  EXPECT_DOUBLE_EQ(first.begin, 0.0);
  // Slots are fractions of the whole run: the first ends at 220 / 395 = 0.557 and the last begins
  // at 175 / 395 = 0.443, so they overlap.
  EXPECT_NEAR(first.end, 0.557, 1e-3);
  EXPECT_NEAR(last.begin, 0.443, 1e-3);
  EXPECT_DOUBLE_EQ(last.end, 1.0);
  // An index past the group is clamped into the run.
  EXPECT_DOUBLE_EQ(staggerSlot(20, 6).begin, 1.0);
}

TEST(Stagger, ItemProgressIsEasedOverItsSlot) {
  EXPECT_DOUBLE_EQ(staggerValue(0.0, 0, 6), 0.0);
  // 0.40 is before 0.443, where the last slot begins, and 0.6 on the next line is after 0.557,
  // where the first one ends. Outside its slot an item holds 0 or 1.
  EXPECT_DOUBLE_EQ(staggerValue(0.40, 5, 6), 0.0) << "before its slot";
  EXPECT_DOUBLE_EQ(staggerValue(0.6, 0, 6), 1.0) << "after its slot";
  EXPECT_DOUBLE_EQ(staggerValue(1.0, 5, 6), 1.0);
  const double mid = staggerValue(0.557 / 2, 0, 6);
  EXPECT_GT(mid, 0.5) << "ease-out: past half-way at half time";
  EXPECT_LT(mid, 1.0);
}

// Played groups are remembered by key for the rest of the process, so these keys must not be used
// by another test in the same program.
TEST(Stagger, AGroupPlaysOncePerProcessAndNeverUnderReducedMotion) {
  ScopedMotionSources scoped(sources(false, true));
  Motion motion{nullptr};
  EXPECT_TRUE(motion.beginStagger("motion-test-dashboard"));
  EXPECT_FALSE(motion.beginStagger("motion-test-dashboard"));
  EXPECT_TRUE(motion.beginStagger("motion-test-other"));

  motion.setReduced(true);
  // The refusal must not mark the group as played, or it would stay without its entrance after
  // reduced motion is switched off.
  EXPECT_FALSE(motion.beginStagger("motion-test-reduced"));
  motion.setReduced(false);
  EXPECT_TRUE(motion.beginStagger("motion-test-reduced")) << "skipping under reduced motion records nothing";
  EXPECT_FALSE(Motion(nullptr).beginStagger("motion-test-dashboard")) << "process-wide, not per instance";
}

// The last two pairs are midpoints, not knots: 0.25 lies halfway between -10 and 10 and gives 0,
// and 0.0625 lies halfway to the first -10 and gives -5.
TEST(Shake, PassesThroughItsKnotsAndEndsAtRest) {
  const std::pair<double, double> knots[] = {{0.0, 0.0},    {0.125, -10.0}, {0.375, 10.0}, {0.625, -10.0},
                                             {0.875, 10.0}, {1.0, 0.0},     {0.25, 0.0},   {0.0625, -5.0}};
  for (const auto& [p, offset] : knots) EXPECT_NEAR(shakeOffset(p, 10), offset, 1e-9) << p;
}

}  // namespace
}  // namespace qiro::design
