#pragma once
// A value that arrives later, awaited by one coroutine: the first set() wins
// and resumes the waiter at once (inside set()); later set() calls are
// ignored. Copies share the same state, so a signal handler or a timer
// callback can hold one while the coroutine awaits another.
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace qiro {

template <class T>
class Completion {
 public:
  Completion() : state_(std::make_shared<State>()) {}

  bool isSet() const { return state_->value.has_value(); }

  void set(T value) const {
    if (state_->value) return;
    state_->value.emplace(std::move(value));
    if (auto waiter = std::exchange(state_->waiter, {})) waiter.resume();
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->value.has_value(); }
      void await_suspend(std::coroutine_handle<> h) const noexcept { state->waiter = h; }
      T await_resume() const { return *state->value; }
    };
    return Awaiter{state_};
  }

 private:
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };
  std::shared_ptr<State> state_;
};

// The owning side of a Completion whose waiter must never be left waiting:
// when the owner goes without having set it (the page it stands for was
// dropped, the object keeping it was destroyed), the waiter resumes with
// `T{}` there and then. Move-only; a moved-from owner sets nothing. Copies
// taken with completion() may still set the value first.
template <class T>
class OwnedCompletion {
 public:
  OwnedCompletion() = default;
  OwnedCompletion(OwnedCompletion&& other) noexcept : completion_(std::exchange(other.completion_, std::nullopt)) {}
  OwnedCompletion& operator=(OwnedCompletion&& other) noexcept {
    if (this != &other) {
      settle();
      completion_ = std::exchange(other.completion_, std::nullopt);
    }
    return *this;
  }
  OwnedCompletion(const OwnedCompletion&) = delete;
  OwnedCompletion& operator=(const OwnedCompletion&) = delete;
  ~OwnedCompletion() { settle(); }

  // A shared handle on the same value, for the side that awaits it.
  const Completion<T>& completion() const { return *completion_; }
  void set(T value) const { completion_->set(std::move(value)); }

 private:
  void settle() {
    if (completion_) std::exchange(completion_, std::nullopt)->set(T{});
  }
  std::optional<Completion<T>> completion_{std::in_place};
};

}  // namespace qiro
