#pragma once
// Table-change notifications and the handles of listeners and watched queries.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/log.h"

namespace qiro {

enum class UpdateKind { Insert, Update, Delete };

// One changed table and the kind of change.
struct TableUpdate {
  std::string table;
  UpdateKind kind;
  auto operator<=>(const TableUpdate&) const = default;
};

using TableSet = std::set<std::string, std::less<>>;

// Which notifications a listener wants: those naming one of `tables`, of
// `kind` when one is given.
struct TableUpdateQuery {
  TableSet tables;
  std::optional<UpdateKind> kind;
  bool matches(const TableUpdate& u) const {
    return tables.contains(u.table) && (!kind || *kind == u.kind);
  }
};

// Ends a registration (listener or watched query) when it goes away. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      cancel();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A query that runs when it is created and again after every notification
// naming a table it reads; each result goes to the data callback. Stops when
// the handle goes away. Move-only.
template <class T>
class WatchedQuery {
 public:
  struct State {
    std::function<T()> run;
    std::function<void(const T&)> onData;
    std::function<void(std::exception_ptr)> onError;
    std::optional<T> latest;

    void rerun() {
      try {
        latest = run();
      } catch (...) {
        if (onError) {
          onError(std::current_exception());
        } else {
          logFailure(std::current_exception());
        }
        return;
      }
      if (onData) onData(*latest);
    }
  };

  static void logFailure(std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      logLine("AppDatabase", std::string("watched query failed: ") + e.what());
    } catch (...) {
      logLine("AppDatabase", "watched query failed");
    }
  }

  WatchedQuery() = default;
  WatchedQuery(std::shared_ptr<State> state, Subscription registration)
      : state_(std::move(state)), registration_(std::move(registration)) {}

  // The last result delivered, if any.
  const std::optional<T>& latest() const {
    static const std::optional<T> none;
    return state_ ? state_->latest : none;
  }
  // Runs the query again now and delivers its result.
  void refresh() {
    if (state_ && registration_.active()) state_->rerun();
  }
  void stop() { registration_.cancel(); }
  bool active() const { return registration_.active(); }

 private:
  std::shared_ptr<State> state_;
  Subscription registration_;
};

}  // namespace qiro
