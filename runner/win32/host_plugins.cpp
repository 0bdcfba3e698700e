#include "host_plugins.h"

#include "host_rules.h"

namespace qiro::win32host {

namespace {
// Each plug-in's registration function; none of the plug-in libraries is
// part of this build yet, so the engine only hands out their registrars.
using RegisterPluginFn = void (*)(QiroPluginRegistrarRef registrar);
constexpr RegisterPluginFn kRegisterFunctions[kPluginRegistrationOrder.size()] = {};
}  // namespace

void RegisterHostPlugins(QiroEngineRef engine) {
  for (std::size_t i = 0; i < kPluginRegistrationOrder.size(); ++i) {
    QiroPluginRegistrarRef registrar = QiroEngineGetRegistrarForPlugin(engine, kPluginRegistrationOrder[i]);
    if (kRegisterFunctions[i]) kRegisterFunctions[i](registrar);
  }
}

}  // namespace qiro::win32host
