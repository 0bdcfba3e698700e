#pragma once
// Watch<T>: the one handle of a live read. The producer (a watched query of
// the database, the transactions ledger, ...) delivers a value of type T now
// and again whenever what it reads changes, until the handle is stopped or
// goes away. Every watch of the application, and the list model of the
// screens (watched_list_model.h), goes through this handle.
//
// Deliveries happen on the UI thread. `latest()` holds the last value
// delivered. A failed read goes to the error callback (logged when
// there is none); whether the watch goes on after it is the producer's
// contract, stated where the watch is made.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/storage/database/change_notifications.h"
#include "core/utils/log.h"

namespace qiro {

// Logs a failed read that nobody handles.
inline void logWatchFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    logLine("AppDatabase", std::string("watched query failed: ") + e.what());
  } catch (...) {
    logLine("AppDatabase", "watched query failed");
  }
}

// When a database watch reads first: at once, before it is returned (its
// value is then there), or, on a database file, on the reader thread,
// delivered later (for a read too long for the UI thread).
enum class FirstRead { now, away };

template <class T>
class Watch {
 public:
  using OnData = std::function<void(const T&)>;
  using OnError = std::function<void(std::exception_ptr)>;

  // Shared by the handle and its producer; the producer holds it weakly.
  struct State {
    OnData onData;
    OnError onError;
    std::optional<T> latest;
    // Reads again now and delivers (set by the producer).
    std::function<void()> refresh;
    // The producer's registration for changes; cancelled when the watch ends.
    Subscription registration;
    bool ended = false;

    void deliver(T value) {
      if (ended) return;
      latest = std::move(value);
      if (onData) onData(*latest);
    }
    void fail(std::exception_ptr error) {
      if (onError) {
        onError(error);
      } else {
        logWatchFailure(error);
      }
    }
    void end() {
      ended = true;
      registration.cancel();
    }
  };

  Watch() = default;
  explicit Watch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  Watch(Watch&& other) noexcept = default;
  Watch& operator=(Watch&& other) noexcept {
    if (this != &other) {
      stop();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch() { stop(); }

  // The last value delivered, if any.
  const std::optional<T>& latest() const {
    static const std::optional<T> none;
    return state_ ? state_->latest : none;
  }
  // Reads again now and delivers the result (nothing once stopped).
  void refresh() {
    if (active() && state_->refresh) state_->refresh();
  }
  // Ends the deliveries; the last value stays readable.
  void stop() {
    if (state_) state_->end();
  }
  bool active() const { return state_ && !state_->ended; }

  // Replace the callbacks, e.g. when a list model takes the watch over.
  void setOnData(OnData onData) {
    if (state_) state_->onData = std::move(onData);
  }
  void setOnError(OnError onError) {
    if (state_) state_->onError = std::move(onError);
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qiro
