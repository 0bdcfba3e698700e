/*
 * Checks who owns a service, which one a lookup finds and when each is destroyed. Services are
 * held by type: `provide` hands one over to the registry, while a scoped guard lays a borrowed
 * object over it until the guard ends. The probes write to a shared log as they are destroyed,
 * which makes the order visible. The last test installs a registry and reaches its services
 * through the free accessors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/di/ladder_flag.h"
#include "core/di/service_registry.h"
#include "core/error/error_presentation.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/logo_memory_cache.h"

namespace qiro {
namespace {

// Records its own destruction, and what the registry still found of `probe`
// while it went.
struct Service {
  Service(std::string name, std::vector<std::string>& log, ServiceRegistry* registry = nullptr)
      : name(std::move(name)), log(log), registry(registry) {}
  virtual ~Service() {
    std::string entry = "~" + name;
    // A lookup that still returned this object would hand out a half-destroyed service; the suffix
    // would then show up in the log and fail the comparison.
    if (registry != nullptr) entry += registry->find<Service>() == this ? " (still found)" : "";
    log.push_back(entry);
  }
  std::string name;
  // A reference, so the log has to outlive every probe, including those a registry destroys at its
  // own end.
  std::vector<std::string>& log;
  ServiceRegistry* registry;
};
// A type of its own gets an entry of its own, although it derives from `Service`: providing it
// does not replace "first".
struct Other : Service {
  using Service::Service;
};

TEST(ServiceRegistryTest, OwnsItsServicesAndDestroysThemInReverseOrder) {
  // Declared outside the block so it can be read after the registry is gone.
  std::vector<std::string> log;
  {
    ServiceRegistry registry;
    EXPECT_EQ(registry.find<Service>(), nullptr);
    Service& first = registry.provide(std::make_unique<Service>("first", log, &registry));
    registry.provide(std::make_unique<Other>("other", log));
    EXPECT_EQ(registry.find<Service>(), &first);
    EXPECT_EQ(registry.find<Other>()->name, "other");

    // A replacement destroys the service it replaces at once.
    Service& second = registry.provide(std::make_unique<Service>("second", log, &registry));
    EXPECT_EQ(log, (std::vector<std::string>{"~first"}));
    EXPECT_EQ(registry.find<Service>(), &second);
  }
  // The later provision goes first; a service being destroyed is not found.
  EXPECT_EQ(log, (std::vector<std::string>{"~first", "~second", "~other"}));
}

TEST(ServiceRegistryTest, FindOrProvideMakesTheServiceOnce) {
  ServiceRegistry registry;
  int made = 0;
  auto make = [&] {
    ++made;
    return std::make_unique<LadderFlag>();
  };
  LadderFlag& flag = registry.findOrProvide<LadderFlag>(make);
  // The factory is passed again but not run: the address is the same and `made` stays at 1.
  EXPECT_EQ(&registry.findOrProvide<LadderFlag>(make), &flag);
  EXPECT_EQ(made, 1);
}

TEST(ServiceRegistryTest, ScopedServicesNestAndEachTakesOnlyItsOwnEntry) {
  std::vector<std::string> log;
  ServiceRegistry registry;
  Service& owned = registry.provide(std::make_unique<Service>("owned", log));
  // On the stack and declared before the guards, so both outlast the time in which the registry
  // points at them.
  Service a("a", log);
  Service b("b", log);
  {
    ScopedService<Service> outer(a, registry);
    EXPECT_EQ(registry.find<Service>(), &a);
    {
      ScopedService<Service> inner(b, registry);
      EXPECT_EQ(registry.find<Service>(), &b);
    }
    EXPECT_EQ(registry.find<Service>(), &a);
  }
  EXPECT_EQ(registry.find<Service>(), &owned);

  // Guards that end out of turn leave the others in force.
  auto first = std::make_unique<ScopedService<Service>>(a, registry);
  auto second = std::make_unique<ScopedService<Service>>(b, registry);
  // Takes away the entry of `a` from beneath that of `b`. Ending `b` afterwards must lead back to
  // `owned`, not to `a`.
  first.reset();
  EXPECT_EQ(registry.find<Service>(), &b);
  second.reset();
  EXPECT_EQ(registry.find<Service>(), &owned);
  EXPECT_TRUE(log.empty());  // overrides are never the registry's to destroy
}

TEST(ServiceRegistryTest, AnInstalledRegistryServesTheFreeAccessors) {
  ServiceRegistry registry;
  FakeClock fake(TimePoint{std::chrono::seconds{42}});
  // The explicit `Clock` files the fake under the interface that `clock()` looks up; a deduced
  // type would file it under `FakeClock`.
  registry.provide<Clock>(std::make_unique<FakeClock>(TimePoint{std::chrono::seconds{7}}));
  LadderFlag& flag = registry.provide(std::make_unique<LadderFlag>());
  std::vector<std::string> lines;
  {
    ServiceRegistry::Installation installed(registry);
    EXPECT_EQ(&ServiceRegistry::current(), &registry);
    EXPECT_EQ(clock().nowSeconds(), 7);
    EXPECT_EQ(&processLadderFlag(), &flag);
    LogoMemoryCache& logos = LogoMemoryCache::instance();  // made on first use, owned by the registry
    EXPECT_EQ(&logos, registry.find<LogoMemoryCache>());
    {
      // Given no registry, this guard acts on the installed one: the time reads 42 inside the
      // block and 7 again after it.
      ScopedClock scoped(fake);
      EXPECT_EQ(clock().nowSeconds(), 42);
      ScopedLogSink sink([&](const std::string& line) { lines.push_back(line); });
      logLine("tag", "message");
    }
    EXPECT_EQ(clock().nowSeconds(), 7);
  }
  EXPECT_NE(&ServiceRegistry::current(), &registry);
  EXPECT_NE(&processLadderFlag(), &flag);
  // Far above 7 and 42, so the real time is back once the installation has ended.
  EXPECT_GT(clock().nowSeconds(), 1'600'000'000);
  EXPECT_EQ(lines, (std::vector<std::string>{"[tag] message"}));
}

}  // namespace
}  // namespace qiro
