#pragma once
// Whether the application is in the foreground, as the upload worker needs
// to know it: "resumed" is Qt's active application state (a window of the
// application has the focus); inactive, hidden and suspended are not.
#include <functional>
#include <memory>
#include <optional>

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

// QGuiApplication's application state; without a GUI application the state
// is unknown and never changes.
std::shared_ptr<AppLifecycleSource> makeApplicationLifecycleSource();

}  // namespace qiro
