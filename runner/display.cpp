#include "display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace qiro::host {

namespace {

// The value of Qt's option `name` (given as -name or --name, then its value)
// on the command line; nothing when absent.
std::optional<std::string> option(int argc, const char* const* argv, std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg.size() == name.size() + 1 && arg.front() == '-' && arg.substr(1) == name) return std::string(argv[i + 1]);
  }
  return std::nullopt;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::string> MissingDisplay(int argc, const char* const* argv) {
  std::string platform = option(argc, argv, "platform").value_or(environment("QT_QPA_PLATFORM"));
  if (platform.empty()) {
    // Left to Qt's own choice: X11, unless a Wayland session may take over.
    if (!environment("WAYLAND_DISPLAY").empty()) return std::nullopt;
    platform = "xcb";
  }
  // Only X11 alone: with a list Qt falls back on the next platform itself.
  if (platform != "xcb" && !platform.starts_with("xcb:")) return std::nullopt;
  const std::string display = option(argc, argv, "display").value_or(environment("DISPLAY"));
  if (display.empty()) {
    return std::string("No display could be opened: DISPLAY is not set, and Qiro shows its window on one.");
  }
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (!failed) return std::nullopt;
  return "No display could be opened: the X server of DISPLAY=" + display + " does not answer.";
}

}  // namespace qiro::host
