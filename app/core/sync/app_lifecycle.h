#pragma once
// Whether the application is in the foreground, as the upload worker needs
// to know it. On the desktop a window that is open counts, focused or not: a
// cashier working in another window still wants the sales uploaded. So
// "resumed" is Qt's active or inactive application state; only hidden and
// suspended are the background.
#include <functional>
#include <memory>
#include <optional>

#include <QtCore/qnamespace.h>

namespace qiro {

class AppLifecycleSource {
 public:
  virtual ~AppLifecycleSource() = default;
  // Whether the application is resumed now; nullopt while that is not known.
  virtual std::optional<bool> isResumed() = 0;
  // Called on the UI thread at every state change, with true when the new
  // state is resumed and false for any other; an empty function stops the calls.
  virtual void setListener(std::function<void(bool resumed)> listener) = 0;
};

// Active and inactive count as the foreground, hidden and suspended not.
bool countsAsForeground(Qt::ApplicationState state);

// QGuiApplication's application state; without a GUI application the state
// is unknown and never changes.
std::shared_ptr<AppLifecycleSource> makeApplicationLifecycleSource();

}  // namespace qiro
