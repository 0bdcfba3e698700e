#pragma once
// The life of an object that runs coroutines on the UI thread.
//
// A view-facing object (a screen's state, a sheet) starts tasks that await
// the network or the database; the view may be closed, and the object
// destroyed, before the answer comes. The object holds a LifeToken member;
// a task takes a watch before its first co_await and checks it after each:
//
//   Task<> CartState::load() {
//     const auto alive = life_.watch();
//     auto rows = co_await repository_.rows();
//     if (!alive) co_return;   // the object is gone: touch nothing of it
//     ...
//   }
//
// The watch is a copy the task owns, so it stays valid after the object is
// gone. Declare the token last among the members that tasks read, so it
// ends first.
#include <memory>

namespace qiro {

class LifeToken {
 public:
  class Watch {
   public:
    // True while the object holding the token lives.
    explicit operator bool() const { return *alive_; }

   private:
    friend class LifeToken;
    explicit Watch(std::shared_ptr<const bool> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<const bool> alive_;
  };

  LifeToken() = default;
  ~LifeToken() { *alive_ = false; }
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;

  Watch watch() const { return Watch(alive_); }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro
