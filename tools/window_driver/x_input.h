#pragma once
// Real key and pointer events through the XTest extension, on the display
// named by DISPLAY.
#include <string>

namespace qiro::window {

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False without an X server with the XTest extension.
  bool ok() const { return display_ != nullptr; }
  // Moves the pointer to (x, y) on the screen and clicks the left button.
  void click(int x, int y);
  // Presses and releases one key, e.g. XK_BackSpace or XK_Return, with Shift
  // where the keyboard map needs it; false when no key gives the keysym.
  bool key(unsigned long keysym);
  // Types each character (ASCII); false when a character has no key.
  bool type(const std::string& text);

 private:
  void flush();
  void* display_ = nullptr;  // the Xlib Display
};

}  // namespace qiro::window
