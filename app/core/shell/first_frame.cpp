#include "core/shell/first_frame.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace qiro {

namespace first_frame_detail {

// Lives as a child of the item: it goes with the item, and with it any work
// that has not run yet. The window signals may come from the render thread,
// so they reach it queued.
class FirstFrameWatch final : public QObject {
 public:
  FirstFrameWatch(QQuickItem* item, std::function<void()> work) : QObject(item), work_(std::move(work)) {
    connect(item, &QQuickItem::windowChanged, this, &FirstFrameWatch::watch);
    watch(item->window());
  }

 private:
  void watch(QQuickWindow* window) {
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (!window || drawn_) return;
    connect(window, &QQuickWindow::afterRendering, this, &FirstFrameWatch::frameDrawn, Qt::QueuedConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameWatch::frameDrawn, Qt::QueuedConnection);
  }

  void frameDrawn() {
    if (drawn_) return;
    drawn_ = true;
    if (QObject* item = parent()) disconnect(item, nullptr, this, nullptr);
    if (window_) disconnect(window_, nullptr, this, nullptr);
    // One more turn: whoever waits for the same frame (the host showing its
    // window) goes first.
    QTimer::singleShot(0, this, [this] {
      auto work = std::move(work_);
      deleteLater();
      if (work) work();
    });
  }

  std::function<void()> work_;
  QPointer<QQuickWindow> window_;
  bool drawn_ = false;
};

}  // namespace first_frame_detail

void runAfterFirstFrame(QQuickItem* item, std::function<void()> work) {
  if (!item || !work) return;
  new first_frame_detail::FirstFrameWatch(item, std::move(work));
}

}  // namespace qiro
