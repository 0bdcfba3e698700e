#pragma once
// An awaitable that resumes the coroutine on the next turn of the Qt event
// loop. Used where a step must not finish within the call that started it,
// so that events started meanwhile see the state as it was before the step.
#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace qiro {

struct NextTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
  }
  void await_resume() const noexcept {}
};

}  // namespace qiro
