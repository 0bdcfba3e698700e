#pragma once
// Whether the window can have a display, asked before Qt is started: where
// Qt would use its X11 platform and no X server answers, QGuiApplication
// aborts the process (SIGABRT, with advice to reinstall). The host instead
// says in one sentence that no display could be opened and exits with 1.
// Other platforms (Wayland, offscreen, a list of platforms to fall back on)
// are left to Qt.
#include <optional>
#include <string>

namespace qiro::host {

// The sentence to print when the X display Qt would open does not answer;
// nothing when there is one, or when Qt would not use X11.
std::optional<std::string> MissingDisplay(int argc, const char* const* argv);

}  // namespace qiro::host
