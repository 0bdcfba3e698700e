#include "host_plugins.h"

#include <array>

#include "engine/engine.h"
#include "win32/host_rules.h"

namespace qiro::host {

namespace {
// The order is the Windows host's too: later plug-ins may look up earlier ones.
constexpr auto kPlugins = [] {
  std::array<HostPlugin, win32host::kPluginRegistrationOrder.size()> plugins{};
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    plugins[i] = HostPlugin{win32host::kPluginRegistrationOrder[i], nullptr};
  }
  return plugins;
}();
}  // namespace

std::span<const HostPlugin> HostPlugins() { return kPlugins; }

void RegisterHostPlugins(Engine& engine) {
  for (const HostPlugin& plugin : kPlugins) {
    PluginRegistrar* registrar = engine.GetRegistrarForPlugin(plugin.registrationName);
    if (plugin.registerWith) plugin.registerWith(registrar);
  }
}

}  // namespace qiro::host
