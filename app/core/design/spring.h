#pragma once
// The press spring: a damped spring that moves a pressable's scale towards
// the pressed scale while a pointer is down and back to 1 when it lifts,
// starting each move from the current position and velocity. The scale a
// view shows is clamped to [pressedScale, 1], so the spring's overshoot
// never shows.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qiro::design {

struct SpringDescription {
  double mass;
  double stiffness;
  double damping;
};

// Mass 0.5, stiffness 520, damping ratio 0.85 (0.85 × 2 × √(0.5 × 520)).
inline constexpr SpringDescription kPressSpring{0.5, 520.0, 27.411676344215067};

// Closed-form motion of a damped spring from `start` (moving at `velocity`,
// units per second) towards `end`. Times are seconds since the start.
class SpringSimulation {
 public:
  SpringSimulation(SpringDescription spring, double start, double end, double velocity);

  double x(double t) const;
  double dx(double t) const;
  // At rest: within 0.001 of the end and slower than 0.001 per second.
  bool isDone(double t) const;
  double end() const { return end_; }

 private:
  enum class Kind { critical, over, under };
  Kind kind_;
  double end_;
  double r1_ = 0, r2_ = 0, c1_ = 0, c2_ = 0, w_ = 0;
};

class PressSpring : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal pressedScale READ pressedScale WRITE setPressedScale NOTIFY pressedScaleChanged)
  Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
  Q_PROPERTY(qreal scale READ scale NOTIFY valueChanged)
  Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

 public:
  explicit PressSpring(QObject* parent = nullptr);
  ~PressSpring() override;

  qreal pressedScale() const { return pressedScale_; }
  void setPressedScale(qreal scale);
  // The spring's own position, overshoot included.
  qreal value() const { return value_; }
  // What a view draws: value clamped to [pressedScale, 1].
  qreal scale() const;
  bool moving() const { return simulation_ != nullptr; }

  // Springs towards the pressed scale / back to 1 from where it is now.
  Q_INVOKABLE void press();
  Q_INVOKABLE void release();
  // Stops at rest at 1 (a view that must not scale).
  Q_INVOKABLE void reset();

  // One frame: `seconds` since the current move began. The animation clock
  // calls this; tests call it to step time by hand.
  void advanceTo(double seconds);

 signals:
  void pressedScaleChanged();
  void valueChanged();
  void movingChanged();

 private:
  void springTo(double target);
  void setValue(double value);

  class Ticker;
  qreal pressedScale_ = 0.97;
  double value_ = 1.0;
  double velocity_ = 0.0;
  double elapsed_ = 0.0;
  std::unique_ptr<SpringSimulation> simulation_;
  std::unique_ptr<Ticker> ticker_;
};

}  // namespace qiro::design
