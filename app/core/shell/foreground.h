#pragma once
// Tells returns to the foreground from the platform's application states.
// The first activation is the start of the application, not a return; every
// later activation that follows a non-active state is one.
#include <Qt>

namespace qiro {

class ForegroundReturns {
 public:
  // True when `state` is a return to the foreground.
  bool onState(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    const bool returned = active && seenActive_ && !wasActive_;
    seenActive_ = seenActive_ || active;
    wasActive_ = active;
    return returned;
  }

 private:
  bool seenActive_ = false;
  bool wasActive_ = false;
};

}  // namespace qiro
