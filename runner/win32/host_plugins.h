#pragma once
// The platform plug-ins, registered with the engine in a fixed order before
// the engine's view is attached.
#include "engine/qiro_engine.h"

namespace qiro::win32host {

void RegisterHostPlugins(QiroEngineRef engine);

}  // namespace qiro::win32host
