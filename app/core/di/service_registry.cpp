/*
 * Keeps one slot per service type, holding an owned pointer and a stack of overrides, while a
 * separate list holds ownership in provision order. Providing and overriding write the slots under
 * one mutex; a lookup takes the top override before the owned pointer. An atomic pointer names the
 * installed registry.
 */
#include "core/di/service_registry.h"

#include <algorithm>
#include <atomic>

namespace qiro {

namespace di_detail {
std::size_t nextSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}
}  // namespace di_detail

namespace {
std::atomic<ServiceRegistry*> g_installed{nullptr};
}  // namespace

ServiceRegistry::~ServiceRegistry() {
  // Later services may use earlier ones while they go; a service that is
  // going is no longer found.
  while (!owned_.empty()) {
    std::shared_ptr<void> last;
    {
      std::scoped_lock lock(mutex_);
      Owned& o = owned_.back();
      slot(o.slot).owned = nullptr;
      // Moved out so that the service is destroyed at the end of this turn, after the lock is
      // released.
      last = std::move(o.service);
      owned_.pop_back();
    }
  }
}

std::shared_ptr<void> ServiceRegistry::adopt(std::size_t index, void* raw, std::shared_ptr<void> service) {
  std::scoped_lock lock(mutex_);
  std::shared_ptr<void> replaced;
  const auto it = std::find_if(owned_.begin(), owned_.end(), [index](const Owned& o) { return o.slot == index; });
  if (it != owned_.end()) {
    replaced = std::move(it->service);
    owned_.erase(it);
  }
  slot(index).owned = raw;
  // A replacement joins at the back: providing A, B, then A again leaves B, A, so the new A goes
  // first.
  owned_.push_back(Owned{index, std::move(service)});
  return replaced;
}

ServiceRegistry& ServiceRegistry::current() {
  if (ServiceRegistry* installed = g_installed.load()) return *installed;
  static ServiceRegistry fallback;
  return fallback;
}

ServiceRegistry::Installation::Installation(ServiceRegistry& registry) : previous_(g_installed.exchange(&registry)) {}

ServiceRegistry::Installation::~Installation() { g_installed.store(previous_); }

ServiceRegistry::Slot& ServiceRegistry::slot(std::size_t index) const {
  // Growing can move the slots, so a returned reference holds only until the next growth.
  if (slots_.size() <= index) slots_.resize(index + 1);
  return slots_[index];
}

void* ServiceRegistry::lookup(std::size_t index) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  if (!s.overrides.empty()) return s.overrides.back();
  return s.owned;
}

void ServiceRegistry::pushOverride(std::size_t index, void* service) {
  std::scoped_lock lock(mutex_);
  slot(index).overrides.push_back(service);
}

void ServiceRegistry::popOverride(std::size_t index, void* service) {
  std::scoped_lock lock(mutex_);
  auto& overrides = slot(index).overrides;
  // Guards normally end innermost first; one that ends out of turn takes
  // only its own entry with it.
  const auto it = std::find(overrides.rbegin(), overrides.rend(), service);
  // A reverse iterator's base() is one past its element, hence the extra step: from a, b, a this
  // erases the last a.
  if (it != overrides.rend()) overrides.erase(std::next(it).base());
}

}  // namespace qiro
