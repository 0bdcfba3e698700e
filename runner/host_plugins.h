#pragma once
// The platform plug-ins, registered with the engine in a fixed order before
// the engine's view is attached.
#include <span>

namespace qiro::host {

class Engine;
class PluginRegistrar;

struct HostPlugin {
  const char* registrationName;
  // Null while the plug-in is not part of this build.
  void (*registerWith)(PluginRegistrar* registrar);
};

std::span<const HostPlugin> HostPlugins();
void RegisterHostPlugins(Engine& engine);

}  // namespace qiro::host
