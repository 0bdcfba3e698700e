#pragma once
// The services of a feature: each feature registers its repositories and
// app-wide state holders itself, from a `<feature>_service_registration.cpp`
// of its own folder (the build keeps such a file even though nothing names
// it; tests that start the shell link `<module>_registration`):
//
//   void registerPosServices(ServiceLocator& sl) { sl.registerLazySingleton<...>(...); }
//   const FeatureServiceRegistration kPosServices{"pos", &registerPosServices};
//
// (registration runs before `main`, so every linked feature is there from
// the start). The shell's `initDependencies` registers the core services,
// then runs every feature's registration in the order of their names; a
// feature's registration builds nothing, like the shell's own.
#include <span>
#include <string_view>

namespace qiro {

class ServiceLocator;

using RegisterFeatureServices = void (*)(ServiceLocator&);

// Adds `registerServices` under `name`. Keep one instance per feature, at
// namespace scope in the owning feature's folder.
class FeatureServiceRegistration {
 public:
  FeatureServiceRegistration(std::string_view name, RegisterFeatureServices registerServices);
  FeatureServiceRegistration(const FeatureServiceRegistration&) = delete;
  FeatureServiceRegistration& operator=(const FeatureServiceRegistration&) = delete;
};

// Runs every feature's registration on `sl`, in name order.
void registerFeatureServices(ServiceLocator& sl);

}  // namespace qiro
