#pragma once
// A Win32 top-level window: registers its window class, creates itself at a
// DPI-scaled position and size, routes messages to a virtual handler, keeps
// one child window (the content) over its client area, follows the system's
// light or dark title-bar preference and can end the message loop when it is
// destroyed.
#include <windows.h>

#include <string>

#include "host_rules.h"

namespace qiro::win32host {

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the native window, hidden, at `origin` with `size` in logical
  // pixels scaled by the DPI of the nearest monitor. True when the window
  // exists and HandleCreated() returned true.
  bool Open(const std::wstring& title, WindowOrigin origin, WindowSize size);
  // ShowWindow with SW_SHOWNORMAL; true when the call returns non-zero.
  bool ShowNormal();
  // Runs HandleTeardown(), destroys the native window if there is one and,
  // once no Win32Window is alive any more, unregisters the window class.
  void Teardown();
  // Makes `content` a child over the whole client area, with the focus.
  void AttachContent(HWND content);
  RECT ClientBounds() const;
  void SetExitOnDestroy(bool exitOnDestroy) { exitOnDestroy_ = exitOnDestroy; }

  HWND native_window() const { return window_; }
  HWND content() const { return content_; }

  static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Dark title bar when the user's app mode is dark (AppsUseLightTheme = 0),
  // light when it is light; unchanged when the setting cannot be read.
  static void ApplyTitleBarTheme(HWND hwnd);

  static const wchar_t* ClassName();
  // Number of Win32Window objects alive in the process.
  static int LiveCount();

 protected:
  virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool HandleCreated() { return true; }
  virtual void HandleTeardown() {}

 private:
  bool exitOnDestroy_ = false;
  HWND window_ = nullptr;
  HWND content_ = nullptr;
};

}  // namespace qiro::win32host
