/*
 * Moves a value along the exact solution of a damped spring, frame by frame. press and release
 * call springTo, which builds a simulation from the present value_ and velocity_ and restarts the
 * ticker. Each tick calls advanceTo, which samples the simulation and stores position and
 * velocity, so that the next move can take over smoothly. At rest the simulation is dropped, and
 * its absence is what moving() reports.
 */
#include "core/design/spring.h"

#include <QAbstractAnimation>

#include <algorithm>
#include <cmath>

namespace qiro::design {

namespace {
constexpr double kDistanceTolerance = 1e-3;
constexpr double kVelocityTolerance = 1e-3;
}  // namespace

SpringSimulation::SpringSimulation(SpringDescription spring, double start, double end, double velocity)
    : end_(end) {
  const double m = spring.mass;
  const double c = spring.damping;
  const double k = spring.stiffness;
  const double y0 = start - end;  // displacement from the rest position
  // The sign selects the form of the solution. For kPressSpring c * c is about 751.4 and 4 * m * k
  // is 1040, so the spring is underdamped and overshoots slightly.
  const double discriminant = c * c - 4 * m * k;
  if (discriminant == 0) {
    kind_ = Kind::critical;
    r1_ = -c / (2 * m);
    c1_ = y0;
    // In each branch c1_ and c2_ are solved so that x(0) is start and dx(0) is velocity.
    c2_ = velocity - r1_ * y0;
  } else if (discriminant > 0) {
    kind_ = Kind::over;
    r1_ = (-c - std::sqrt(discriminant)) / (2 * m);
    r2_ = (-c + std::sqrt(discriminant)) / (2 * m);
    c2_ = (velocity - r1_ * y0) / (r2_ - r1_);
    c1_ = y0 - c2_;
  } else {
    kind_ = Kind::under;
    w_ = std::sqrt(4 * m * k - c * c) / (2 * m);
    r1_ = -c / (2 * m);
    c1_ = y0;
    // A press from rest at 1 to 0.97 gives y0 = 0.03, r1_ about -27.4, w_ about 17.0 and c2_ about
    // 0.048.
    c2_ = (velocity - r1_ * y0) / w_;
  }
}

double SpringSimulation::x(double t) const {
  switch (kind_) {
    case Kind::critical:
      return end_ + (c1_ + c2_ * t) * std::exp(r1_ * t);
    case Kind::over:
      return end_ + c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
    case Kind::under:
      return end_ + std::exp(r1_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
  }
  return end_;
}

double SpringSimulation::dx(double t) const {
  switch (kind_) {
    case Kind::critical: {
      const double e = std::exp(r1_ * t);
      return r1_ * (c1_ + c2_ * t) * e + c2_ * e;
    }
    case Kind::over:
      return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
    case Kind::under: {
      const double e = std::exp(r1_ * t);
      const double cosine = std::cos(w_ * t);
      const double sine = std::sin(w_ * t);
      return e * (c2_ * w_ * cosine - c1_ * w_ * sine) + r1_ * e * (c1_ * cosine + c2_ * sine);
    }
  }
  return 0;
}

bool SpringSimulation::isDone(double t) const {
  // Both tests are needed: an overshooting spring crosses the end at speed, and stands still for
  // an instant at its turning point away from the end.
  return std::abs(x(t) - end_) < kDistanceTolerance && std::abs(dx(t)) < kVelocityTolerance;
}

// Frames from the application's animation clock (the one QML animations
// use), for as long as a move runs.
class PressSpring::Ticker final : public QAbstractAnimation {
 public:
  explicit Ticker(PressSpring* owner) : owner_(owner) {}
  // -1 means no fixed length: the animation runs until stop(), which advanceTo calls once the
  // spring rests.
  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int currentTime) override { owner_->advanceTo(currentTime / 1000.0); }

 private:
  PressSpring* owner_;
};

PressSpring::PressSpring(QObject* parent) : QObject(parent), ticker_(std::make_unique<Ticker>(this)) {}

PressSpring::~PressSpring() { ticker_->stop(); }

void PressSpring::setPressedScale(qreal scale) {
  if (qFuzzyCompare(pressedScale_, scale)) return;
  pressedScale_ = scale;
  emit pressedScaleChanged();
  // scale depends on pressedScale_ too and has valueChanged as its notify signal, though value_
  // itself is unchanged here.
  emit valueChanged();
}

qreal PressSpring::scale() const {
  // Keeps the lower bound at or below 1, as std::clamp requires: a pressed scale of 1.05 gives the
  // range [1, 1].
  const double low = std::min<double>(pressedScale_, 1.0);
  return std::clamp(value_, low, 1.0);
}

void PressSpring::press() { springTo(pressedScale_); }
void PressSpring::release() { springTo(1.0); }

void PressSpring::reset() {
  ticker_->stop();
  // Read before the simulation is dropped, since moving() tests that pointer.
  const bool wasMoving = moving();
  simulation_.reset();
  velocity_ = 0;
  setValue(1.0);
  if (wasMoving) emit movingChanged();
}

void PressSpring::springTo(double target) {
  const bool wasMoving = moving();
  simulation_ = std::make_unique<SpringSimulation>(kPressSpring, value_, target, velocity_);
  elapsed_ = 0;
  // start() does nothing on a running animation, so a move that interrupts another must stop first
  // to count its time from 0.
  ticker_->stop();
  ticker_->start();
  if (!wasMoving) emit movingChanged();
}

void PressSpring::advanceTo(double seconds) {
  if (!simulation_) return;
  elapsed_ = seconds;
  if (simulation_->isDone(seconds)) {
    const double end = simulation_->end();
    simulation_.reset();
    velocity_ = 0;
    ticker_->stop();
    // Lands exactly on the end, removing the remainder of up to 0.001 that isDone tolerates.
    setValue(end);
    emit movingChanged();
    return;
  }
  velocity_ = simulation_->dx(seconds);
  setValue(simulation_->x(seconds));
}

void PressSpring::setValue(double value) {
  if (value == value_) return;
  value_ = value;
  emit valueChanged();
}

}  // namespace qiro::design
