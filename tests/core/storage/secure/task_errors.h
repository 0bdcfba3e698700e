#pragma once
// test::run() of a task that throws never returns (its waiting loop is not
// told), so tasks that may fail are awaited here and their error handed
// back or rethrown.
#include <QCoroTask>

#include <exception>

#include "support/test_support.h"

namespace qiro::test {

struct Caught {
  std::exception_ptr error;
};

template <class T>
QCoro::Task<Caught> catching(QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return Caught{std::current_exception()};
  }
  co_return Caught{};
}

template <class T>
void runOrThrow(QCoro::Task<T>&& task) {
  if (auto caught = run(catching(std::move(task))); caught.error) std::rethrow_exception(caught.error);
}

}  // namespace qiro::test
