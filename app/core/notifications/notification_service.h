#pragma once
// The push-message and local-notification services the rest of the
// application calls. On the desktop push messaging is never initialised:
// nothing adds messages to the foreground stream, the resume refresh and the
// device registration do nothing, and local notifications only remember
// that they were initialised. One shared instance of each per process.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "core/utils/json.h"

namespace qiro {

class NotificationService : public QObject {
  Q_OBJECT

 public:
  static NotificationService& instance();

  // False on the desktop: nothing sets it.
  bool isInitialised() const { return initialised_; }

  // Adds one message (a map of text values) to the foreground stream: every
  // listener of foregroundMessage receives it. The entry point of a push
  // source; nothing calls it on the desktop.
  void addForegroundMessage(const Json& data) { emit foregroundMessage(data); }

  // Called on every return to the foreground; returns at once while push
  // messaging is not initialised (always, on the desktop).
  void refreshRegistrationOnResume();
  // Called after every sign-in and when a sale completes; no effect here.
  void registerDevice() {}

 signals:
  // The foreground stream: any number of listeners.
  void foregroundMessage(const Json& data);

 private:
  bool initialised_ = false;
};

class LocalNotificationService {
 public:
  static LocalNotificationService& instance();
  // Sets the initialised flag once; nothing else on the desktop.
  void initialize() { initialised_ = true; }
  bool isInitialised() const { return initialised_; }

 private:
  bool initialised_ = false;
};

// The push platform's background entry point. No push options exist for the
// desktop, so it ends with an error saying that this platform is not
// configured; nothing calls it here.
void backgroundMessageHandler(const Json& message);

// One platform service the host installs before the application's entry
// point runs.
struct PluginSlot {
  std::string name;
  std::function<void()> registerPlugin;
};

// The desktop's platform services, in installation order.
std::vector<PluginSlot> desktopPluginSlots();

// Tries every slot on its own, in order; a failing one prints a line naming
// it and its error, and the rest are still tried. Returns the names of the
// plugins that were installed.
std::vector<std::string> registerPlugins(const std::vector<PluginSlot>& plugins);

}  // namespace qiro

Q_DECLARE_METATYPE(qiro::Json)
