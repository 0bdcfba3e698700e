#pragma once
// The process's service locator: for each type, how to build it. A lazy
// singleton is built on its first request (building what it asks for in
// turn) and then answers the same object for the life of the locator; it is
// handed to the service registry at once, so the registry's accessors and
// the views find it too. A factory builds a new object on every request.
// Registering nothing builds nothing. All on the UI thread.
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "core/di/service_registry.h"

namespace qiro {

// The readable name of T, for the locator's errors.
template <class T>
std::string typeName() {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(T).name();
  std::free(name);
  return result;
}

class ServiceLocator {
 public:
  explicit ServiceLocator(ServiceRegistry& registry) : registry_(registry) {}
  ServiceLocator(const ServiceLocator&) = delete;
  ServiceLocator& operator=(const ServiceLocator&) = delete;

  template <class T>
  using Build = std::function<std::unique_ptr<T>(ServiceLocator&)>;

  // std::invalid_argument naming the type when T is registered already.
  template <class T>
  void registerLazySingleton(Build<T> build) {
    // Built into the registry, which owns it from then on.
    add<T>(Entry{Kind::lazySingleton, [build = std::move(build)](ServiceLocator& sl) -> void* {
                   return &sl.registry_.provide<T>(build(sl));
                 }});
  }
  template <class T>
  void registerFactory(Build<T> build) {
    add<T>(Entry{Kind::factory, [build = std::move(build)](ServiceLocator& sl) -> void* {
                   return build(sl).release();
                 }});
  }

  // The lazy singleton T, built now when this is its first request. An
  // unregistered type (or a factory) raises std::logic_error naming it; a
  // failing build raises its error here, and the next request tries again.
  template <class T>
  T& get() {
    Entry& entry = entryOf<T>(Kind::lazySingleton);
    if (!entry.instance) {
      if (entry.building) throw std::logic_error("service " + typeName<T>() + " needs itself to be built");
      entry.building = true;
      try {
        entry.instance = entry.build(*this);
      } catch (...) {
        entry.building = false;
        throw;
      }
      entry.building = false;
    }
    return *static_cast<T*>(entry.instance);
  }

  // A new T from its factory; std::logic_error when T is no factory.
  template <class T>
  std::unique_ptr<T> create() {
    Entry& entry = entryOf<T>(Kind::factory);
    return std::unique_ptr<T>(static_cast<T*>(entry.build(*this)));
  }

  template <class T>
  bool isRegistered() const {
    return entries_.contains(std::type_index(typeid(T)));
  }
  // Whether the lazy singleton T has been built.
  template <class T>
  bool isBuilt() const {
    const auto it = entries_.find(std::type_index(typeid(T)));
    return it != entries_.end() && it->second.instance != nullptr;
  }

 private:
  enum class Kind { lazySingleton, factory };
  struct Entry {
    Kind kind;
    std::function<void*(ServiceLocator&)> build;
    void* instance = nullptr;
    bool building = false;
  };

  template <class T>
  void add(Entry entry) {
    const std::type_index key(typeid(T));
    if (entries_.contains(key)) throw std::invalid_argument("type " + typeName<T>() + " is already registered");
    entries_.emplace(key, std::move(entry));
  }
  template <class T>
  Entry& entryOf(Kind kind) {
    const auto it = entries_.find(std::type_index(typeid(T)));
    if (it == entries_.end() || it->second.kind != kind) {
      throw std::logic_error("type " + typeName<T>() + " is not registered" +
                             (it == entries_.end() ? "" : kind == Kind::factory ? " as a factory"
                                                                                 : " as a singleton"));
    }
    return it->second;
  }
  ServiceRegistry& registry_;
  std::map<std::type_index, Entry> entries_;
};

// The instance of T for code that cannot name the locator's owner (views'
// singletons): the registry's locator's lazy singleton when T is registered
// there (building it now when needed), else the registry's own T; nullptr
// when neither has one.
template <class T>
T* locate(ServiceRegistry& registry = ServiceRegistry::current()) {
  if (auto* locator = registry.find<ServiceLocator>(); locator && locator->isRegistered<T>()) {
    return &locator->get<T>();
  }
  return registry.find<T>();
}

// The instance of T in force for state classes that views create: the
// registry's own T first (what a test put in force), else the locator's
// (built now when needed); nullptr when neither has one or it fails to build.
template <class T>
T* serviceInForce(ServiceRegistry& registry = ServiceRegistry::current()) {
  if (T* found = registry.find<T>()) return found;
  if (ServiceLocator* locator = registry.find<ServiceLocator>()) {
    try {
      return &locator->get<T>();
    } catch (const std::exception&) {
      return nullptr;  // not registered in this build, or failed to build
    }
  }
  return nullptr;
}

}  // namespace qiro
