/*
 * Polls a condition or a clock while turning the Qt event loop in slices of up to 20 ms, so the
 * window keeps working during the wait.
 */
#include "window_waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>

#include <thread>

namespace qiro::window {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds nap) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // Asks once more, so a condition that came true since the loop's test still counts.
    if (timer.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(nap);
  }
  return true;
}

void settle(std::chrono::milliseconds duration, std::chrono::milliseconds nap) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < duration.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(nap);
  }
}

bool waitUntilStill(QQuickItem* item) {
  QPointer<QQuickItem> guard(item);
  QRectF before;
  waitUntil(
      [&] {
        if (!guard) return true;
        const QRectF now = guard->mapRectToScene(QRectF(0, 0, guard->width(), guard->height()));
        const bool still = now == before;
        before = now;
        // Spaces the samples apart, since two taken within one frame would match even
        // mid-animation. An item still moving at the timeout also yields true.
        if (!still) settle(60ms);
        return still;
      },
      3s);
  return !guard.isNull();
}

}  // namespace qiro::window
