#pragma once
// A slow back-and-forth drift, as a card's gradient makes it: `value` goes
// from 0 to 1 over `period` ms and back over as long again, easing in and
// out, and repeats. It moves in steps of durations::driftStep (all drifts of
// the process step together, on one timer, so they cost one frame a step)
// and only while the item is visible, its window is exposed and some of it
// lies inside the window and its clipping ancestors; it starts from 0 each
// time it is shown again. Size the item as the surface that drifts.
//
// The steps are spaced so that their frames take at most
// durations::driftShare of a core: each drift's window tells what its frames
// cost in processor time (a renderer that draws the whole window again for
// each step, in software, costs far more than one that draws what changed),
// and the timer waits that cost divided by the share, at least driftStep and
// at most driftSlowestStep. The value still follows the clock: a slower step
// moves it further at a time, never more slowly.
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qiro::design {

// The drift's value `elapsedMs` after it started, for a sweep of `periodMs`
// each way: ease-in-out (quadratic) up, then the same down.
double driftValue(qint64 elapsedMs, int periodMs);

// Milliseconds between two steps when a frame costs `frameCostMs` of
// processor time.
int driftInterval(double frameCostMs);

class DriftPhase : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
  Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)

 public:
  explicit DriftPhase(QQuickItem* parent = nullptr);
  ~DriftPhase() override;

  int period() const { return period_; }
  void setPeriod(int ms);
  qreal value() const { return value_; }
  bool running() const { return running_; }

  // One step at `nowMs` of the shared clock (the timer calls it).
  void step(qint64 nowMs);
  // Whether some of the item lies inside its window and every clipping
  // ancestor.
  bool inView() const;
  // What a frame of its window costs in processor time, smoothed over the
  // last frames (0 before any).
  double frameCostMs() const;

 signals:
  void periodChanged();
  void valueChanged();
  void runningChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(QQuickWindow* window);
  void updateRunning();
  void setValue(qreal value);

  int period_ = 0;
  qreal value_ = 0;
  bool running_ = false;
  qint64 startedAt_ = 0;
  QPointer<QQuickWindow> window_;
  // Written by the window's frames, on whichever thread draws them.
  struct FrameCost;
  std::shared_ptr<FrameCost> frameCost_;
  QMetaObject::Connection frameBegins_;
  QMetaObject::Connection frameEnds_;
};

}  // namespace qiro::design
