#pragma once
// Work that would hold the UI thread too long (decoding a large answer,
// reading a workbook) runs on the thread pool; the awaiting task resumes on
// its own (UI) thread, always in a later turn of its event loop however quick
// the work was, so whoever started it has shown itself busy first. `work`
// must own everything it reads; what it throws is rethrown to the awaiting
// task. With GCC 12, pass a named std::function, not a lambda built inside
// the co_await expression (the compiler destroys that temporary twice).
#include <QCoroFuture>
#include <QCoroTimer>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/utils/task.h"

namespace qiro {

// From this many of a store's products, a screen makes what it shows of
// them (tiles, cards, search keys) with onWorker: 20,000 took about 0.1 s
// on the UI thread.
inline constexpr std::size_t kRowsMadeAwayFrom = 1000;

// The result is moved, never copied, to the awaiting thread (awaiting a
// QFuture<T> copies its result there, which for a large decoded answer costs
// as much as decoding it), and a failure travels beside it rather than
// through the future (a future holding an exception counts as cancelled).
template <class T>
Task<T> onWorker(std::function<T()> work) {
  struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;
  };
  auto promise = std::make_shared<QPromise<void>>();
  auto outcome = std::make_shared<Outcome>();
  QFuture<void> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, outcome, work = std::move(work)] {
    try {
      outcome->value.emplace(work());
    } catch (...) {
      outcome->failure = std::current_exception();
    }
    promise->finish();
  });
  // The future's watcher resumes this in a later turn; only a future that
  // has ended before the await needs a turn of its own.
  const bool endedAlready = future.isFinished();
  co_await future;
  if (endedAlready) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  co_return std::move(*outcome->value);
}

// Lets go of `value` on the thread pool: taking apart many small
// allocations (a decoded answer, a large map) costs the UI thread about as
// much as building them did.
template <class T>
void releaseOnWorker(T&& value) {
  auto held = std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(value));
  QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace qiro
