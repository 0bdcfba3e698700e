#pragma once
// Motion: durations, curves, the staggered entrance and the reduced-motion
// switch. Every one-shot animation of the design system takes its duration
// through the motion factor: 1 normally, 0 when the user (setting
// `reduce_motion` of the `settings` box) or the desktop ("show animations"
// off) asks for no animations, which turns every such animation into an
// instant change. Both are read once, when QML first uses `Motion`.
#include <QEasingCurve>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string_view>

class QQmlEngine;
class QJSEngine;

namespace qiro::design {

// A cubic Bézier easing from (0,0) to (1,1) through two control points.
struct CubicBezier {
  double x1, y1, x2, y2;

  // The curve run backwards in time, for the reverse half of a transition:
  // reversed().valueAt(u) == 1 - valueAt(1 - u).
  constexpr CubicBezier reversed() const { return {1 - x2, 1 - y2, 1 - x1, 1 - y1}; }
  QEasingCurve easing() const;
  double valueAt(double t) const;
  // The form QML's `easing.bezierCurve` takes: [x1, y1, x2, y2, 1, 1].
  QVariantList toQml() const;
};

namespace curves {
inline constexpr CubicBezier easeOutCubic{0.215, 0.61, 0.355, 1.0};
inline constexpr CubicBezier easeInCubic{0.55, 0.055, 0.675, 0.19};
inline constexpr CubicBezier easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr CubicBezier easeIn{0.42, 0.0, 1.0, 1.0};
inline constexpr CubicBezier easeInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr CubicBezier easeInOutCubic{0.645, 0.045, 0.355, 1.0};
}  // namespace curves

// Base durations in milliseconds, before the motion factor.
namespace durations {
inline constexpr int enter = 320;
inline constexpr int quick = 220;
inline constexpr int instant = 120;
inline constexpr int pageForward = 320;  // a pushed page enters
inline constexpr int pageBack = 240;     // a popped page leaves
inline constexpr int staggerPerItem = 35;
inline constexpr int staggerChild = 220;
inline constexpr int staggerRise = 12;  // logical pixels an entrance rises while fading in
// Between two steps of a slow back-and-forth drift (a card's gradient): a
// drift moves a few colour levels a second, so ten steps a second are smooth.
inline constexpr int driftStep = 100;
// The share of a processor core the drifts' frames may take: where drawing a
// frame costs more (a renderer that draws the whole window again in
// software), the drift steps less often, down to driftSlowestStep.
inline constexpr double driftShare = 0.05;
inline constexpr int driftSlowestStep = 500;
}  // namespace durations

// `ms` times `factor`, rounded to whole milliseconds.
int scaledDuration(int ms, double factor);

// The staggered entrance of a group of `itemCount` items: one controller
// runs for perItem × (count − 1) + child milliseconds; item i animates over
// its slot of that run, [i × perItem, i × perItem + child] / total, clamped
// to 0..1.
int staggerTotal(int itemCount);
struct StaggerSlot {
  double begin;
  double end;
};
StaggerSlot staggerSlot(int index, int itemCount);
// Item i's eased progress (ease-out-cubic over its slot) at group progress p.
double staggerValue(double progress, int index, int itemCount);

// The shake: the sideways offset (times `amplitude`) at eased progress p of
// the sequence 0, −1, +1, −1, +1, 0 whose five moves take time 1 : 2 : 2 : 2 : 1.
double shakeOffset(double progress, double amplitude);

// Records that the group `id` plays its entrance; false when it has played
// already in this process. The record lives as long as the process.
bool claimStaggerGroup(const QString& id);

// Key of the `settings` box holding the user's reduced-motion choice (bool).
inline constexpr std::string_view kReduceMotionKey = "reduce_motion";

// Where the reduced-motion test looks. Each answers nullopt when it does not
// know; either may throw (read as "not known").
struct MotionSources {
  std::function<std::optional<bool>()> storedReduceMotion;        // the settings box
  std::function<std::optional<bool>()> desktopAnimationsEnabled;  // the desktop preference
};
// Installs the sources and returns the previous ones; an empty function falls
// back to the default (the open settings box; the desktop where readable).
MotionSources setMotionSources(MotionSources sources);

class ScopedMotionSources {
 public:
  explicit ScopedMotionSources(MotionSources sources) : previous_(setMotionSources(std::move(sources))) {}
  ~ScopedMotionSources() { setMotionSources(std::move(previous_)); }
  ScopedMotionSources(const ScopedMotionSources&) = delete;
  ScopedMotionSources& operator=(const ScopedMotionSources&) = delete;

 private:
  MotionSources previous_;
};

// True when the stored setting is true or the desktop has animations off.
bool reducedMotionRequested();

// The motion scale for QML (`Motion.quick`, `Motion.easeOutCubic`, ...).
// One instance serves C++ and QML: the service locator's. There is no
// default constructor, because QML would then build a copy of its own
// instead of asking create().
class Motion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY factorChanged)
  Q_PROPERTY(qreal factor READ factor NOTIFY factorChanged)
  Q_PROPERTY(bool animate READ animate NOTIFY factorChanged)
  Q_PROPERTY(int enter READ enter NOTIFY factorChanged)
  Q_PROPERTY(int quick READ quick NOTIFY factorChanged)
  Q_PROPERTY(int instant READ instant NOTIFY factorChanged)
  Q_PROPERTY(int pageForward READ pageForward CONSTANT)
  Q_PROPERTY(int pageBack READ pageBack CONSTANT)
  Q_PROPERTY(int staggerRise READ staggerRise CONSTANT)
  Q_PROPERTY(QVariantList easeOutCubic READ easeOutCubic CONSTANT)
  Q_PROPERTY(QVariantList easeInCubic READ easeInCubic CONSTANT)
  Q_PROPERTY(QVariantList easeOut READ easeOut CONSTANT)
  Q_PROPERTY(QVariantList easeIn READ easeIn CONSTANT)
  Q_PROPERTY(QVariantList easeInOut READ easeInOut CONSTANT)
  Q_PROPERTY(QVariantList easeInOutCubic READ easeInOutCubic CONSTANT)
  Q_PROPERTY(QVariantList easeOutCubicReversed READ easeOutCubicReversed CONSTANT)
  Q_PROPERTY(QVariantList easeInCubicReversed READ easeInCubicReversed CONSTANT)
  Q_PROPERTY(QVariantList easeOutReversed READ easeOutReversed CONSTANT)

 public:
  // Reads reducedMotionRequested() once.
  explicit Motion(QObject* parent);

  // The locator's instance, else (views shown without services) a new one
  // owned by the engine.
  static Motion* create(QQmlEngine* engine, QJSEngine* js);

  bool reduced() const { return reduced_; }
  void setReduced(bool reduced);
  qreal factor() const { return reduced_ ? 0.0 : 1.0; }
  bool animate() const { return !reduced_; }
  int enter() const { return scaled(durations::enter); }
  int quick() const { return scaled(durations::quick); }
  int instant() const { return scaled(durations::instant); }
  static int pageForward() { return durations::pageForward; }
  static int pageBack() { return durations::pageBack; }
  static int staggerRise() { return durations::staggerRise; }
  static QVariantList easeOutCubic() { return curves::easeOutCubic.toQml(); }
  static QVariantList easeInCubic() { return curves::easeInCubic.toQml(); }
  static QVariantList easeOut() { return curves::easeOut.toQml(); }
  static QVariantList easeIn() { return curves::easeIn.toQml(); }
  static QVariantList easeInOut() { return curves::easeInOut.toQml(); }
  static QVariantList easeInOutCubic() { return curves::easeInOutCubic.toQml(); }
  static QVariantList easeOutCubicReversed() { return curves::easeOutCubic.reversed().toQml(); }
  static QVariantList easeInCubicReversed() { return curves::easeInCubic.reversed().toQml(); }
  static QVariantList easeOutReversed() { return curves::easeOut.reversed().toQml(); }

  // `ms` times the factor.
  Q_INVOKABLE int scaled(int ms) const { return scaledDuration(ms, factor()); }
  Q_INVOKABLE static int staggerDuration(int itemCount) { return staggerTotal(itemCount); }
  // Whether the group `groupId` animates its entrance now: false under
  // reduced motion (nothing recorded) and when it has played before.
  Q_INVOKABLE bool beginStagger(const QString& groupId) const;
  Q_INVOKABLE static qreal staggerValue(qreal progress, int index, int itemCount) {
    return design::staggerValue(progress, index, itemCount);
  }
  Q_INVOKABLE static qreal shakeOffset(qreal progress, qreal amplitude) {
    return design::shakeOffset(progress, amplitude);
  }

 signals:
  void factorChanged();

 private:
  bool reduced_;
};

}  // namespace qiro::design
