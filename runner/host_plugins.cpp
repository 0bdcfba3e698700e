#include "host_plugins.h"

#include <array>

#include "engine/engine.h"

namespace qiro::host {

namespace {
// Order matters: later plug-ins may look up earlier ones.
constexpr std::array<HostPlugin, 10> kPlugins{{
    {"ConnectivityMonitorPlugin", nullptr},  // online/offline state of the sync engine
    {"FileSelectorPlugin", nullptr},         // open and save dialogs
    {"PhoneAuthPlugin", nullptr},            // phone-number verification
    {"PhoneAuthCorePlugin", nullptr},        // the app object phone verification works with
    {"SecureStoragePlugin", nullptr},        // tokens and the signed-in user
    {"PrintingPlugin", nullptr},             // printing and sharing PDF documents
    {"AudioRecorderPlugin", nullptr},        // voice stock intake
    {"SharePlugin", nullptr},                // the share sheet
    {"SqliteLibrariesPlugin", nullptr},      // the SQLite engine of the local database
    {"UrlLauncherPlugin", nullptr},          // click-to-chat links
}};
}  // namespace

std::span<const HostPlugin> HostPlugins() { return kPlugins; }

void RegisterHostPlugins(Engine& engine) {
  for (const HostPlugin& plugin : kPlugins) {
    PluginRegistrar* registrar = engine.GetRegistrarForPlugin(plugin.registrationName);
    if (plugin.registerWith) plugin.registerWith(registrar);
  }
}

}  // namespace qiro::host
