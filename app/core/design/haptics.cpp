/*
 * Keeps one process-wide pointer to the current haptic service; scoped objects swap it and put the
 * former one back, so nested ones must end innermost first.
 */
#include "core/design/haptics.h"

namespace qiro::design {

namespace {
HapticFeedback*& installed() {
  static HapticFeedback* current = nullptr;
  return current;
}
}  // namespace

HapticFeedback& haptics() {
  static DesktopHaptics desktop;
  HapticFeedback* current = installed();
  return current ? *current : desktop;
}

ScopedHaptics::ScopedHaptics(HapticFeedback& feedback) : previous_(installed()) { installed() = &feedback; }
ScopedHaptics::~ScopedHaptics() { installed() = previous_; }

}  // namespace qiro::design
