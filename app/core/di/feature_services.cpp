#include "core/di/feature_services.h"

#include <algorithm>
#include <vector>

namespace qiro {

namespace feature_services_detail {

struct Registered {
  std::string_view name;
  RegisterFeatureServices registerServices;
};

// Built on first use: registrations run during static initialisation, in an
// order that depends on how the modules were linked.
std::vector<Registered>& registered() {
  static std::vector<Registered> entries;
  return entries;
}

}  // namespace feature_services_detail

FeatureServiceRegistration::FeatureServiceRegistration(std::string_view name, RegisterFeatureServices registerServices) {
  auto& entries = feature_services_detail::registered();
  const auto at = std::upper_bound(entries.begin(), entries.end(), name,
                                   [](std::string_view n, const feature_services_detail::Registered& e) { return n < e.name; });
  entries.insert(at, {name, registerServices});
}

void registerFeatureServices(ServiceLocator& sl) {
  for (const auto& entry : feature_services_detail::registered()) entry.registerServices(sl);
}

}  // namespace qiro
