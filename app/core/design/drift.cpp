#include "core/design/drift.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QQuickWindow>
#include <QTimer>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX  // std::max and std::clamp below, not the macros
#endif
#include <windows.h>
#else
#include <time.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "core/design/motion.h"

namespace qiro::design {

namespace drift_detail {

// Processor time of the whole process (every thread: a software renderer
// draws on threads of its own), in milliseconds.
double processCpuMs() {
#if defined(_WIN32)
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) { return (qint64(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return double(ticks(kernel) + ticks(user)) / 1e4;  // 100 ns ticks
#else
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
}

// The one timer that steps every running drift, and the clock they read.
class DriftTicker {
 public:
  static DriftTicker& instance() {
    static DriftTicker ticker;
    return ticker;
  }

  qint64 now() const { return clock_.elapsed(); }

  void add(DriftPhase* drift) {
    if (std::find(drifts_.begin(), drifts_.end(), drift) != drifts_.end()) return;
    drifts_.push_back(drift);
    if (!timer_.isActive()) timer_.start();
  }

  void remove(DriftPhase* drift) {
    std::erase(drifts_, drift);
    if (drifts_.empty()) timer_.stop();
  }

  bool active() const { return timer_.isActive(); }

 private:
  DriftTicker() {
    clock_.start();
    timer_.setInterval(durations::driftStep);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 t = now();
      // A step may start or stop another drift: walk a copy.
      const std::vector<DriftPhase*> drifts = drifts_;
      double cost = 0;
      for (DriftPhase* d : drifts) {
        if (std::find(drifts_.begin(), drifts_.end(), d) == drifts_.end()) continue;
        d->step(t);
        cost = std::max(cost, d->frameCostMs());
      }
      timer_.setInterval(driftInterval(cost));
    });
  }

  QElapsedTimer clock_;
  QTimer timer_;
  std::vector<DriftPhase*> drifts_;
};

}  // namespace drift_detail

using drift_detail::DriftTicker;

// A window's frames as one drift hears them: when the last began, in
// processor time, and what they cost, smoothed. Shared with the connections,
// which may outlive the item by a frame on the render thread.
struct DriftPhase::FrameCost {
  std::atomic<double> began{-1};
  std::atomic<double> costMs{0};
};

int driftInterval(double frameCostMs) {
  if (!(frameCostMs > 0)) return durations::driftStep;
  const double wait = std::ceil(frameCostMs / durations::driftShare);
  return int(std::clamp(wait, double(durations::driftStep), double(durations::driftSlowestStep)));
}

double driftValue(qint64 elapsedMs, int periodMs) {
  if (periodMs <= 0 || elapsedMs <= 0) return 0.0;
  const qint64 cycle = 2 * qint64(periodMs);
  const double t = double(elapsedMs % cycle) / periodMs;  // 0..2
  const double u = t <= 1.0 ? t : 2.0 - t;
  // Ease in and out (quadratic).
  return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
}

DriftPhase::DriftPhase(QQuickItem* parent) : QQuickItem(parent), frameCost_(std::make_shared<FrameCost>()) {
  // A parent given here put the item in its window before this class could
  // hear of it.
  follow(window());
}

DriftPhase::~DriftPhase() {
  if (running_) DriftTicker::instance().remove(this);
  QObject::disconnect(frameBegins_);
  QObject::disconnect(frameEnds_);
}

double DriftPhase::frameCostMs() const { return frameCost_->costMs.load(std::memory_order_relaxed); }

void DriftPhase::setPeriod(int ms) {
  if (ms == period_) return;
  period_ = ms;
  emit periodChanged();
  updateRunning();
}

void DriftPhase::setValue(qreal value) {
  if (qFuzzyCompare(value + 1.0, value_ + 1.0)) return;
  value_ = value;
  emit valueChanged();
}

void DriftPhase::step(qint64 nowMs) {
  // Out of view: nothing to draw, so the value waits.
  if (!inView()) return;
  setValue(driftValue(nowMs - startedAt_, period_));
}

bool DriftPhase::inView() const {
  QQuickWindow* w = window();
  if (!w) return false;
  QRectF visible = mapRectToScene(boundingRect()).intersected(QRectF(0, 0, w->width(), w->height()));
  for (const QQuickItem* p = parentItem(); p && !visible.isEmpty(); p = p->parentItem()) {
    if (p->clip()) visible = visible.intersected(p->mapRectToScene(p->boundingRect()));
  }
  return !visible.isEmpty();
}

void DriftPhase::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    follow(data.window);
    updateRunning();
  } else if (change == ItemVisibleHasChanged) {
    updateRunning();
  }
}

void DriftPhase::follow(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  QObject::disconnect(frameBegins_);
  QObject::disconnect(frameEnds_);
  window_ = window;
  if (!window_) return;
  window_->installEventFilter(this);
  // A frame runs from its synchronisation to its swap, on the thread that
  // draws it; what it cost is read on the timer's.
  std::shared_ptr<FrameCost> cost = frameCost_;
  cost->began = -1;
  frameBegins_ = connect(
      window_, &QQuickWindow::beforeSynchronizing, window_,
      [cost] { cost->began.store(drift_detail::processCpuMs(), std::memory_order_relaxed); }, Qt::DirectConnection);
  frameEnds_ = connect(
      window_, &QQuickWindow::frameSwapped, window_,
      [cost] {
        const double began = cost->began.exchange(-1, std::memory_order_relaxed);
        if (began < 0) return;
        const double frame = std::max(0.0, drift_detail::processCpuMs() - began);
        const double last = cost->costMs.load(std::memory_order_relaxed);
        cost->costMs.store(last > 0 ? 0.75 * last + 0.25 * frame : frame, std::memory_order_relaxed);
      },
      Qt::DirectConnection);
}

bool DriftPhase::eventFilter(QObject* watched, QEvent* event) {
  // The window's exposure is already updated when its expose event arrives;
  // a hidden window gets one as well.
  if (watched == window_ && (event->type() == QEvent::Expose || event->type() == QEvent::Hide ||
                             event->type() == QEvent::Show)) {
    updateRunning();
  }
  return QQuickItem::eventFilter(watched, event);
}

void DriftPhase::updateRunning() {
  const bool run = period_ > 0 && isVisible() && window_ && window_->isExposed();
  if (run == running_) return;
  running_ = run;
  DriftTicker& ticker = DriftTicker::instance();
  if (run) {
    startedAt_ = ticker.now();
    ticker.add(this);
  } else {
    ticker.remove(this);
    setValue(0);
  }
  emit runningChanged();
}

}  // namespace qiro::design
