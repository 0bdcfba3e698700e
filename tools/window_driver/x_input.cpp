/*
 * Sends synthetic pointer and key events over one X connection, held from constructor to
 * destructor. The senders use it unchecked, so ok() must be true before click, key or type is
 * called. Text goes through key one character at a time.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qiro::window {

namespace {
Display* dpy(void* display) { return static_cast<Display*>(display); }
}  // namespace

XInput::XInput() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return;
  }
  // Set only once XTest is confirmed, so ok() covers both the connection and the extension.
  display_ = d;
}

XInput::~XInput() {
  if (display_) XCloseDisplay(dpy(display_));
}

// Waits until the server has processed the requests so far; False keeps queued events.
void XInput::flush() { XSync(dpy(display_), False); }

void XInput::click(int x, int y) {
  XTestFakeMotionEvent(dpy(display_), -1, x, y, CurrentTime);
  flush();
  XTestFakeButtonEvent(dpy(display_), 1, True, CurrentTime);
  flush();
  XTestFakeButtonEvent(dpy(display_), 1, False, CurrentTime);
  flush();
}

bool XInput::key(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(dpy(display_), keysym);
  if (code == 0) return false;
  // The keysym may sit on the shifted level of its key ('+', '@').
  const bool shifted = XkbKeycodeToKeysym(dpy(display_), code, 0, 0) != keysym &&
                       XkbKeycodeToKeysym(dpy(display_), code, 0, 1) == keysym;
  // On a US layout '+' shares a key with '=': level 0 gives '=', level 1 gives '+', so Shift is
  // held around the stroke.
  const KeyCode shift = XKeysymToKeycode(dpy(display_), XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(dpy(display_), shift, True, CurrentTime);
  XTestFakeKeyEvent(dpy(display_), code, True, CurrentTime);
  XTestFakeKeyEvent(dpy(display_), code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(dpy(display_), shift, False, CurrentTime);
  flush();
  return true;
}

bool XInput::type(const std::string& text) {
  // A character without a key clears this, but the rest are still typed because key runs before
  // the && test.
  bool all = true;
  for (const char c : text) {
    // Latin-1 keysyms equal their character codes for printable ASCII.
    all = key(c == ' ' ? XK_space : static_cast<unsigned long>(static_cast<unsigned char>(c))) && all;
  }
  return all;
}

}  // namespace qiro::window
