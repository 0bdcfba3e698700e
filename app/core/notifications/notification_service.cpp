/*
 * Provides the two shared services and installs the platform plug-ins one by one. The services are
 * function-local statics, built on first use and kept for the life of the process. Installation
 * follows the slot list and goes on past a slot that throws a std::exception, so the result can be
 * shorter than the list.
 */
#include "core/notifications/notification_service.h"

#include <exception>
#include <stdexcept>

#include "core/utils/log.h"

namespace qiro {

NotificationService& NotificationService::instance() {
  static NotificationService service;
  return service;
}

void NotificationService::refreshRegistrationOnResume() {
  if (!initialised_) return;
}

LocalNotificationService& LocalNotificationService::instance() {
  static LocalNotificationService service;
  return service;
}

void backgroundMessageHandler(const Json&) {
  throw std::runtime_error("push messaging options have not been configured for this platform");
}

std::vector<PluginSlot> desktopPluginSlots() {
  // The desktop implementations come with Qt and the application's own
  // modules; installing them needs no step of its own.
  const char* names[] = {"file picking",        "file selection dialogs",  "secure credential store",
                         "image picking",       "application version information",
                         "application directories", "share sheet", "preferences storage", "URL launching"};
  std::vector<PluginSlot> plugins;
  // The step is empty but callable, so registerPlugins runs it and reports the name as installed.
  for (const char* name : names) plugins.push_back({name, [] {}});
  return plugins;
}

std::vector<std::string> registerPlugins(const std::vector<PluginSlot>& plugins) {
  std::vector<std::string> installed;
  for (const PluginSlot& slot : plugins) {
    try {
      // A slot without a function still counts as installed; calling an empty std::function would
      // throw.
      if (slot.registerPlugin) slot.registerPlugin();
      installed.push_back(slot.name);
    } catch (const std::exception& e) {
      logLine("plugins", "plug-in " + slot.name + " could not be registered: " + e.what() +
                             "; the application may not work as expected until this plug-in is removed");
    }
  }
  return installed;
}

}  // namespace qiro
