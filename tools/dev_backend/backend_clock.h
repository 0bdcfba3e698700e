#pragma once
// The backend's notion of "now", in epoch milliseconds. Request threads read
// it concurrently, so the manual clock of the tests is atomic. Token
// lifetimes, PIN locks, code and ticket expiry and record stamps all come
// from here and nowhere else.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace qiro::devbackend {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMillis() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t nowMillis() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

// Time that moves only when a test moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMillis = 1'700'000'000'000) : now_(startMillis) {}
  std::int64_t nowMillis() const override { return now_.load(); }
  void advance(std::chrono::milliseconds by) { now_ += by.count(); }
  void set(std::int64_t millis) { now_ = millis; }

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace qiro::devbackend
