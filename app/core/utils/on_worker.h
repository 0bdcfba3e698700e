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
#include <exception>
#include <functional>
#include <memory>

#include "core/utils/task.h"

namespace qiro {

template <class T>
Task<T> onWorker(std::function<T()> work) {
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
    try {
      promise->addResult(work());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  T result = co_await future;
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  co_return result;
}

}  // namespace qiro
