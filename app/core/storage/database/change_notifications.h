#pragma once
// Table-change notifications and the handle that ends a registration.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace qiro
