/*
 * Runs callbacks after a delay, in real time or in time moved by hand. The Timer handles and
 * sleep() all go through the virtual startTimer(), so code using them works the same on either
 * clock. Both clocks keep pending timers in a map by rising id, and a one-shot leaves the map
 * before its callback runs.
 */
#include "core/utils/clock.h"

#include <QTimer>

#include <coroutine>

#include "core/utils/task.h"

namespace qiro {

// ---- Clock ------------------------------------------------------------------

Timer Clock::singleShot(Millis interval, std::function<void()> callback) {
  // The handle keeps a plain pointer, so the clock must outlive it. Dropping the returned handle
  // cancels the timer at once.
  return Timer(this, startTimer(interval, false, std::move(callback)));
}

Timer Clock::periodic(Millis interval, std::function<void()> callback) {
  return Timer(this, startTimer(interval, true, std::move(callback)));
}

namespace {
struct SleepAwaiter {
  Clock& clock;
  Millis interval;
  // Even a zero interval suspends, so the coroutine resumes from a timer callback.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    clock.startTimer(interval, false, [h] { h.resume(); });
  }
  void await_resume() const noexcept {}
};
}  // namespace

Task<void> Clock::sleep(Millis interval) { co_await SleepAwaiter{*this, interval}; }

std::int64_t Clock::nowMillis() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

std::int64_t Clock::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

// ---- Timer ------------------------------------------------------------------

Timer::Timer(Timer&& other) noexcept
    : clock_(std::exchange(other.clock_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
  // Without this test a self-move would cancel the timer it should keep.
  if (this != &other) {
    cancel();
    clock_ = std::exchange(other.clock_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void Timer::cancel() {
  // After a one-shot has fired the handle still holds its id, and cancelTimer() then finds nothing
  // to do.
  if (clock_) clock_->cancelTimer(id_);
  clock_ = nullptr;
  id_ = 0;
}

// ---- SystemClock ------------------------------------------------------------

struct SystemClock::Impl {
  // Ids start at 1, which leaves 0 for an empty handle.
  TimerId nextId = 1;
  std::map<TimerId, std::unique_ptr<QTimer>> timers;
};

SystemClock::SystemClock() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
SystemClock::~SystemClock() = default;

TimePoint SystemClock::now() const { return std::chrono::system_clock::now(); }

TimerId SystemClock::startTimer(Millis interval, bool repeat, std::function<void()> callback) {
  const TimerId id = impl_->nextId++;
  auto timer = std::make_unique<QTimer>();
  timer->setSingleShot(!repeat);
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(std::max<Millis>(interval, Millis{0}));
  QObject::connect(timer.get(), &QTimer::timeout, [this, id, repeat, cb = std::move(callback)] {
    if (!repeat) {
      // Finished: drop the bookkeeping before the callback so that it may
      // start new timers or cancel others freely.
      auto it = impl_->timers.find(id);
      if (it != impl_->timers.end()) {
        // The timer is still emitting its signal, and deleting it now would destroy the running
        // lambda. release() keeps the erase from deleting it.
        it->second.release()->deleteLater();
        impl_->timers.erase(it);
      }
    }
    cb();
  });
  timer->start();
  impl_->timers.emplace(id, std::move(timer));
  return id;
}

void SystemClock::cancelTimer(TimerId id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  // The object lives on until the event loop deletes it, so it must be stopped first.
  it->second->stop();
  it->second.release()->deleteLater();
  impl_->timers.erase(it);
}

// ---- FakeClock --------------------------------------------------------------

FakeClock::FakeClock(TimePoint start) : now_(start) {}

TimerId FakeClock::startTimer(Millis interval, bool repeat, std::function<void()> callback) {
  const TimerId id = nextId_++;
  // A repeating step of 0 would never move its due time on, and advance() would loop forever. A
  // one-shot of 0 falls due at the next advance(), even by 0.
  const Millis step = std::max<Millis>(interval, Millis{repeat ? 1 : 0});
  timers_.emplace(id, Entry{now_ + step, step, repeat, std::move(callback)});
  return id;
}

void FakeClock::cancelTimer(TimerId id) { timers_.erase(id); }

std::optional<TimePoint> FakeClock::nextDue() const {
  std::optional<TimePoint> next;
  for (const auto& [id, entry] : timers_) {
    if (!next || entry.due < *next) next = entry.due;
  }
  return next;
}

void FakeClock::advance(Millis by) {
  const TimePoint target = now_ + by;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // The strict comparison keeps the lower id on equal due times. With a periodic 10 ms timer
      // and a one-shot at 25 ms, advance(30 ms) fires at 10, 20, 25 and 30.
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) {
        next = it;
      }
    }
    if (next == timers_.end()) break;
    now_ = std::max(now_, next->second.due);
    const TimerId id = next->first;
    // A copy, because the erase below, or a callback cancelling its own timer, destroys the stored
    // function.
    std::function<void()> cb = next->second.callback;
    if (next->second.repeat) {
      // Counted from the due time and set before the callback, which may therefore cancel this
      // timer or start others. The search begins afresh each round to see such changes.
      next->second.due += next->second.interval;
    } else {
      timers_.erase(next);
    }
    cb();
    (void)id;
  }
  // A callback may have moved the time past the target, and it must not go back.
  now_ = std::max(now_, target);
}

// ---- the registry's clock ---------------------------------------------------

Clock& clock() {
  return ServiceRegistry::current().findOrProvide<Clock>([] { return std::make_unique<SystemClock>(); });
}

}  // namespace qiro
