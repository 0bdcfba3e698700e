/*
 * Holds the parts of the test helpers that need Qt's event loop or the process environment.
 * spinUntil and drainEvents both process events on the calling thread; the first gives up after a
 * time, the second after a number of rounds.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QThreadPool>

#include <cstdlib>
#include <ctime>

#include "core/utils/off_thread_work.h"

namespace qiro::test {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // Copied, because the setenv below may invalidate the pointer from getenv. With no TZ set, old_
  // stays empty and the destructor unsets the variable.
  if (const char* old = std::getenv("TZ")) old_ = old;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (old_) {
    ::setenv("TZ", old_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // timeout.
  while (!done()) {
    if (timer.elapsed() > timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void drainEvents() {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(dispatcher, nullptr) << "no event loop on this thread";
  constexpr int kMaxRounds = 10'000;
  for (int round = 0; round < kMaxRounds; ++round) {
    // Sent by hand, because processEvents called without a running event loop leaves deferred
    // deletions waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (dispatcher->processEvents(QEventLoop::AllEvents)) continue;
    // Work on other threads (the thread pool, the database's reader) posts
    // its answer back when it ends: idle means none of it is left either.
    if (!off_thread_work::pending() && QThreadPool::globalInstance()->activeThreadCount() == 0) return;
    QThread::msleep(1);
  }
  ADD_FAILURE() << "the event loop still had work after " << kMaxRounds << " rounds";
}

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_) {
    if (l.find(fragment) != std::string::npos) return true;
  }
  return false;
}

TempDir::TempDir() { dir_.setAutoRemove(true); }

std::filesystem::path TempDir::path() const { return std::filesystem::path(dir_.path().toStdString()); }

}  // namespace qiro::test
