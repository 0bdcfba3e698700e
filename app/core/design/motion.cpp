/*
 * Computes animation timings and easing, and decides whether motion is reduced. The timing
 * functions depend only on their arguments, while two function-local statics hold process-wide
 * state: the group ids already played and the sources to consult. Constructing a Motion asks both
 * sources through ask() and keeps the combined answer, so replacement sources must be installed
 * before that point; later ones leave an existing instance unchanged. From then on only
 * setReduced() changes its factor.
 */
#include "core/design/motion.h"

#include <QJSEngine>
#include <QPointF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <type_traits>

#include "core/di/service_locator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/log.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qiro::design {

QEasingCurve CubicBezier::easing() const {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // The segment has to end at (1,1), because a QEasingCurve spline is only valid when it finishes
  // there.
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

double CubicBezier::valueAt(double t) const { return easing().valueForProgress(std::clamp(t, 0.0, 1.0)); }

QVariantList CubicBezier::toQml() const { return {x1, y1, x2, y2, 1.0, 1.0}; }

int scaledDuration(int ms, double factor) { return static_cast<int>(std::lround(ms * factor)); }

int staggerTotal(int itemCount) {
  return durations::staggerPerItem * std::max(0, itemCount - 1) + durations::staggerChild;
}

StaggerSlot staggerSlot(int index, int itemCount) {
  // Held as a double so the divisions below keep their fractions. It is at least staggerChild
  // (220), even for a count of 0 or less, so it cannot be a zero divisor.
  const double total = staggerTotal(itemCount);
  // With 3 items the total is 2 × 35 + 220 = 290, so item 1 runs from 35/290 (about 0.12) to
  // 255/290 (about 0.88).
  const double begin = index * durations::staggerPerItem / total;
  const double end = (index * durations::staggerPerItem + durations::staggerChild) / total;
  return {std::clamp(begin, 0.0, 1.0), std::clamp(end, 0.0, 1.0)};
}

double staggerValue(double progress, int index, int itemCount) {
  const StaggerSlot slot = staggerSlot(index, itemCount);
  if (progress <= slot.begin) return 0.0;
  // An index far past the count has both ends clamped to 1; the width test keeps such an empty
  // slot out of the division below.
  if (progress >= slot.end || slot.end <= slot.begin) return 1.0;
  return curves::easeOutCubic.valueAt((progress - slot.begin) / (slot.end - slot.begin));
}

double shakeOffset(double progress, double amplitude) {
  // Knots at 0, 1/8, 3/8, 5/8, 7/8 and 1 of the run.
  static constexpr double kTimes[] = {0.0, 0.125, 0.375, 0.625, 0.875, 1.0};
  static constexpr double kValues[] = {0.0, -1.0, 1.0, -1.0, 1.0, 0.0};
  const double p = std::clamp(progress, 0.0, 1.0);
  for (int i = 1; i < 6; ++i) {
    if (p <= kTimes[i]) {
      // f is the fraction of the current move already done. At p = 0.25 the move is −1 to +1
      // between 0.125 and 0.375, so f is 0.5 and the offset is 0.
      const double f = (p - kTimes[i - 1]) / (kTimes[i] - kTimes[i - 1]);
      return amplitude * (kValues[i - 1] + f * (kValues[i] - kValues[i - 1]));
    }
  }
  return 0.0;
}

namespace {

QSet<QString>& playedGroups() {
  static QSet<QString> played;
  return played;
}

std::optional<bool> storedReduceMotionDefault() {
  const Box* box = boxes().box(cache::kSettingsBox);
  // A missing box, a missing key or a value that is not a bool all end as nullopt, meaning not
  // known.
  const BoxValue* value = box ? box->get(std::string(kReduceMotionKey)) : nullptr;
  const bool* flag = value ? value->getIf<bool>() : nullptr;
  return flag ? std::optional(*flag) : std::nullopt;
}

std::optional<bool> desktopAnimationsEnabledDefault() {
#ifdef Q_OS_WIN
  BOOL enabled = TRUE;
  // The result counts only if the call succeeds; a failure falls through to nullopt rather than
  // reporting the initial TRUE.
  if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) return enabled != FALSE;
#endif
  return std::nullopt;
}

MotionSources& sources() {
  static MotionSources s;
  return s;
}

std::optional<bool> ask(const std::function<std::optional<bool>()>& source,
                        std::optional<bool> (*fallback)(), const char* what) {
  try {
    // An exception from either the installed source or the fallback is logged and read as not
    // known, so it cannot escape into Motion's constructor.
    return source ? source() : fallback();
  } catch (const std::exception& e) {
    logLine("Motion", std::string(what) + " unreadable: " + e.what());
  } catch (...) {
    logLine("Motion", std::string(what) + " unreadable");
  }
  return std::nullopt;
}

}  // namespace

bool claimStaggerGroup(const QString& id) {
  if (playedGroups().contains(id)) return false;
  playedGroups().insert(id);
  return true;
}

MotionSources setMotionSources(MotionSources s) {
  MotionSources previous = std::move(sources());
  sources() = std::move(s);
  return previous;
}

bool reducedMotionRequested() {
  const auto stored = ask(sources().storedReduceMotion, &storedReduceMotionDefault, "reduce_motion setting");
  const auto desktop =
      ask(sources().desktopAnimationsEnabled, &desktopAnimationsEnabledDefault, "desktop animation preference");
  // Unknown answers favour motion: a missing setting counts as false and an unknown desktop
  // preference as animations on.
  return stored.value_or(false) || !desktop.value_or(true);
}

Motion::Motion(QObject* parent) : QObject(parent), reduced_(reducedMotionRequested()) {}

static_assert(!std::is_default_constructible_v<Motion>, "QML must take the instance from create()");

Motion* Motion::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<Motion>()) {
    // QML would otherwise take ownership of the object create() returns and could delete the
    // locator's instance along with the engine.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new Motion(nullptr);
}

void Motion::setReduced(bool reduced) {
  if (reduced_ == reduced) return;
  reduced_ = reduced;
  emit factorChanged();
}

bool Motion::beginStagger(const QString& groupId) const {
  // Returns before claiming the id, so the group can still play its entrance once reduced motion
  // is switched off.
  if (reduced_) return false;
  return claimStaggerGroup(groupId);
}

}  // namespace qiro::design
