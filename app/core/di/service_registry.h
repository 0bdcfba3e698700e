#pragma once
// The application's services, owned in one place: the clock, the box store,
// the ladder flag, the crash reporter, the log sink, the logo cache and the
// language sources. The start-up of the application library creates one
// registry with the process's default instances and installs it; everything
// that needs a service is handed it from there (the shell's service locator
// builds on this registry). The free accessors (`clock()`, `boxes()`,
// `logLine`, ...) are thin reads of the current registry.
//
// Tests replace a service for a scope with ScopedService<T> (ScopedClock,
// ScopedBoxStore, ScopedLogSink, ScopedCrashReporter, ...); nothing is ever
// swapped by saving and restoring a raw pointer by hand.
//
// A service is keyed by its type T (the interface it is used through, e.g.
// Clock, not SystemClock). Lookups take a lock, so logging from another
// thread is safe; the services themselves are used on the UI thread.
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qiro {

namespace di_detail {
std::size_t nextSlot();
// One small number per service type, handed out on first use.
template <class T>
std::size_t slotOf() {
  static const std::size_t slot = nextSlot();
  return slot;
}
}  // namespace di_detail

class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  // Owned services go in the reverse order of their provision.
  ~ServiceRegistry();
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Takes ownership of `service` as this registry's T; an earlier owned T is
  // destroyed. Overrides in force stay in force.
  template <class T>
  T& provide(std::unique_ptr<T> service) {
    T* raw = service.get();
    std::shared_ptr<void> replaced = adopt(di_detail::slotOf<T>(), raw, std::shared_ptr<void>(std::move(service)));
    return *raw;  // `replaced` goes here, outside the lock
  }

  // The T in force: the innermost scoped override, else the owned one;
  // nullptr when there is none.
  template <class T>
  T* find() const {
    std::scoped_lock lock(mutex_);
    return static_cast<T*>(lookup(di_detail::slotOf<T>()));
  }

  // find(), else provides `make()` (a std::unique_ptr to a T) first.
  template <class T, class Make>
  T& findOrProvide(Make&& make) {
    std::scoped_lock lock(mutex_);
    if (void* found = lookup(di_detail::slotOf<T>())) return *static_cast<T*>(found);
    return provide<T>(std::forward<Make>(make)());
  }

  // The registry the free accessors read: the one the running application
  // installed, else a process-wide default registry whose services are
  // created on first use (tests and tools that start no application).
  static ServiceRegistry& current();

  // Makes `registry` the current one while it lives; the earlier one is
  // current again afterwards.
  class Installation {
   public:
    explicit Installation(ServiceRegistry& registry);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

   private:
    ServiceRegistry* previous_;
  };

 private:
  template <class T>
  friend class ScopedService;

  struct Slot {
    void* owned = nullptr;
    std::vector<void*> overrides;  // innermost last
  };
  struct Owned {
    std::size_t slot;
    std::shared_ptr<void> service;
  };

  // Makes `service` the owned one of `slot`; returns the one it replaces.
  std::shared_ptr<void> adopt(std::size_t slot, void* raw, std::shared_ptr<void> service);
  Slot& slot(std::size_t index) const;
  void* lookup(std::size_t index) const;
  void pushOverride(std::size_t index, void* service);
  void popOverride(std::size_t index, void* service);

  mutable std::recursive_mutex mutex_;
  mutable std::vector<Slot> slots_;
  std::vector<Owned> owned_;  // in provision order
};

// Puts `replacement` in force as the registry's T until the guard goes; the
// replacement stays owned by the caller and must outlive the guard.
template <class T>
class ScopedService {
 public:
  explicit ScopedService(T& replacement, ServiceRegistry& registry = ServiceRegistry::current())
      : registry_(registry), service_(&replacement) {
    registry_.pushOverride(di_detail::slotOf<T>(), service_);
  }
  ~ScopedService() { registry_.popOverride(di_detail::slotOf<T>(), service_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  ServiceRegistry& registry_;
  T* service_;
};

}  // namespace qiro
