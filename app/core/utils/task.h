#pragma once
// The asynchronous task type of the application: a QCoro task the compiler
// will not let a caller drop. Every database, network and timer operation
// returns one; forgetting its `co_await` fails the build (-Werror=unused-result).
//
// Awaiting works as with any QCoro task, and a QCoro task converts into one,
// so helpers that build tasks (QCoro::waitFor, co_await on QFutures, ...)
// keep working unchanged.
#include <QCoroTask>

#include <utility>

#include "core/utils/task_fwd.h"

namespace qiro {

template <class T>
class [[nodiscard("a task does nothing useful unless it is awaited")]] Task : public QCoro::Task<T> {
 public:
  using promise_type = typename QCoro::Task<T>::promise_type;

  Task() noexcept = default;
  // The coroutine machinery hands back a QCoro task; it becomes ours here.
  Task(QCoro::Task<T>&& task) noexcept : QCoro::Task<T>(std::move(task)) {}
};

// Starts `task` and lets it run to its end on its own. Only for work whose
// outcome nobody waits for (timer callbacks, fire-and-forget triggers): the
// task must keep alive whatever it uses.
template <class T>
void detach(Task<T>&& task) {
  [[maybe_unused]] QCoro::Task<T> running = std::move(task);
}

}  // namespace qiro
