#pragma once
// A task's error as a value, for tests that inspect it rather than expect it.
#include "core/utils/task.h"

#include <exception>

#include "support/test_support.h"

namespace qiro::test {

struct Caught {
  std::exception_ptr error;
};

template <class T>
Task<Caught> catching(Task<T> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return Caught{std::current_exception()};
  }
  co_return Caught{};
}

}  // namespace qiro::test
