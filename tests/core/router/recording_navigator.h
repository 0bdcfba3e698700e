#pragma once
// A Navigator for tests: records every call in order and keeps a stack of
// locations the way the router would (go replaces it, push grows it, pop
// shrinks it) without matching, redirecting or showing anything.
//
//   RecordingNavigator nav;                 // the stack starts at "/"
//   ScopedService<Navigator> scoped(nav);   // navigator() answers it now
//   ... code under test ...
//   EXPECT_EQ(nav.lastLocation(), "/dashboard");
//   nav.popWith(QVariant(true));            // completes the latest push
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/router/app_router.h"

namespace qiro::testing {

class RecordingNavigator final : public Navigator {
 public:
  enum class Kind { go, push, pop };
  struct Call {
    Kind kind;
    std::string location;  // empty for pop
    QVariant value;        // the extra of go/push, the result of pop
  };

  explicit RecordingNavigator(std::string start = "/") { stack_.push_back(Entry{std::move(start), {}}); }

  void go(const std::string& location, RouteExtra extra = {}) override {
    calls_.push_back(Call{Kind::go, location, extra});
    // Pushes still waiting complete empty, as with the router.
    for (Entry& e : stack_) e.popped.set(QVariant());
    stack_.clear();
    stack_.push_back(Entry{location, {}});
  }

  Task<QVariant> push(std::string location, RouteExtra extra = {}) override {
    calls_.push_back(Call{Kind::push, location, extra});
    stack_.push_back(Entry{location, {}});
    Completion<QVariant> popped = stack_.back().popped.completion();
    co_return co_await popped;
  }

  void pop(QVariant result = {}) override {
    calls_.push_back(Call{Kind::pop, {}, result});
    if (stack_.size() <= 1) return;
    OwnedCompletion<QVariant> popped = std::move(stack_.back().popped);
    stack_.pop_back();
    popped.set(std::move(result));
  }

  bool canPop() const override { return stack_.size() > 1; }

  // A pop done by the test itself (the user leaving the pushed page), not
  // recorded as a call of the code under test.
  void popWith(QVariant result = {}) {
    if (stack_.size() <= 1) return;
    OwnedCompletion<QVariant> popped = std::move(stack_.back().popped);
    stack_.pop_back();
    popped.set(std::move(result));
  }

  const std::vector<Call>& calls() const { return calls_; }
  // The location on top of the stack.
  const std::string& lastLocation() const { return stack_.back().location; }
  std::vector<std::string> stack() const {
    std::vector<std::string> out;
    for (const Entry& e : stack_) out.push_back(e.location);
    return out;
  }
  void clearCalls() { calls_.clear(); }

 private:
  struct Entry {
    std::string location;
    // Completes with nothing when the entry is dropped unpopped, also when
    // the navigator goes at the end of a test.
    OwnedCompletion<QVariant> popped;
  };
  std::vector<Entry> stack_;
  std::vector<Call> calls_;
};

}  // namespace qiro::testing
