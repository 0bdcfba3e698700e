#pragma once
// Time and timers come from a Clock, so timer-driven logic can run in fake
// time under test. All timers fire on the UI thread.
//
// A basic header: it pulls in neither the coroutine library nor Qt. Code
// that awaits Clock::sleep includes core/utils/task.h.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/di/service_registry.h"
#include "core/utils/task_fwd.h"

namespace qiro {

using Millis = std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;
using TimerId = std::uint64_t;

class Timer;

class Clock {
 public:
  virtual ~Clock() = default;

  // Wall-clock time.
  virtual TimePoint now() const = 0;

  // Starts a timer; `callback` runs after `interval`, then every `interval`
  // again when `repeat` is set, until cancelled. Never runs synchronously.
  virtual TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) = 0;
  // Cancelling an unknown or finished timer does nothing.
  virtual void cancelTimer(TimerId id) = 0;

  // RAII forms: the timer is cancelled when the handle goes away.
  Timer singleShot(Millis interval, std::function<void()> callback);
  Timer periodic(Millis interval, std::function<void()> callback);

  // Suspends the calling coroutine for `interval`.
  Task<void> sleep(Millis interval);

  std::int64_t nowMillis() const;   // epoch milliseconds
  std::int64_t nowSeconds() const;  // Unix seconds
};

// A running timer; cancels it on destruction. Move-only.
class Timer {
 public:
  Timer() = default;
  Timer(Clock* clock, TimerId id) : clock_(clock), id_(id) {}
  Timer(Timer&& other) noexcept;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { cancel(); }

  void cancel();
  bool isSet() const { return clock_ != nullptr; }

 private:
  Clock* clock_ = nullptr;
  TimerId id_ = 0;
};

// Real time; timers are QTimers on the calling (UI) thread.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  TimePoint now() const override;
  TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override;
  void cancelTimer(TimerId id) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Manual time for tests: nothing moves until advance() is called.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimePoint start = TimePoint{std::chrono::seconds{1'700'000'000}});
  TimePoint now() const override { return now_; }
  TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override;
  void cancelTimer(TimerId id) override;

  // Moves time forward, firing every timer that falls due, in due order
  // (equal due times in start order), with now() set to each due time.
  void advance(Millis by);
  void setNow(TimePoint t) { now_ = t; }
  std::size_t pendingTimers() const { return timers_.size(); }
  // When the earliest pending timer falls due; none without timers.
  std::optional<TimePoint> nextDue() const;

 private:
  struct Entry {
    TimePoint due;
    Millis interval;
    bool repeat;
    std::function<void()> callback;
  };
  TimePoint now_;
  TimerId nextId_ = 1;
  std::map<TimerId, Entry> timers_;
};

// The clock of the current service registry: a SystemClock unless a test
// put another in force.
Clock& clock();
// Puts `c` in force as the registry's clock until the guard goes away.
using ScopedClock = ScopedService<Clock>;

}  // namespace qiro
