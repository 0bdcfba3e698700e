#include "core/design/drift.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "core/design/motion.h"

namespace qiro::design {

namespace drift_detail {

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
      for (DriftPhase* d : drifts) {
        if (std::find(drifts_.begin(), drifts_.end(), d) != drifts_.end()) d->step(t);
      }
    });
  }

  QElapsedTimer clock_;
  QTimer timer_;
  std::vector<DriftPhase*> drifts_;
};

}  // namespace drift_detail

using drift_detail::DriftTicker;

double driftValue(qint64 elapsedMs, int periodMs) {
  if (periodMs <= 0 || elapsedMs <= 0) return 0.0;
  const qint64 cycle = 2 * qint64(periodMs);
  const double t = double(elapsedMs % cycle) / periodMs;  // 0..2
  const double u = t <= 1.0 ? t : 2.0 - t;
  // Ease in and out (quadratic).
  return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
}

DriftPhase::DriftPhase(QQuickItem* parent) : QQuickItem(parent) {
  // A parent given here put the item in its window before this class could
  // hear of it.
  follow(window());
}

DriftPhase::~DriftPhase() {
  if (running_) DriftTicker::instance().remove(this);
}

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
  window_ = window;
  if (window_) window_->installEventFilter(this);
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
