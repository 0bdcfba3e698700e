/*
 * Creates and runs a top-level window whose messages reach a C++ object. Open passes the object to
 * CreateWindowExW, WindowProcedure stores it with the native window at WM_NCCREATE, and from then
 * on messages go to the virtual HandleMessage. Teardown can start in the program or from
 * WM_DESTROY, so it may be entered twice for one window. A process-wide count of objects decides
 * when the shared window class, registered by Open when needed, is unregistered.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "engine/qiro_engine.h"
#include "resources/resource.h"

namespace qiro::win32host {

namespace {

constexpr const wchar_t kWindowClassName[] = L"QIRO_HOST_WINDOW";
// Not in every SDK's headers; the number is fixed by the system.
constexpr DWORD kUseImmersiveDarkMode = 20;

int g_liveWindows = 0;

// Holds whether the window class is registered: created on first use and
// kept until the process ends.
class WindowClassRegistration {
 public:
  static WindowClassRegistration& Get() {
    static WindowClassRegistration instance;
    return instance;
  }

  const wchar_t* Ensure() {
    // After Unregister clears the flag, the next Open registers the class again.
    if (!registered_) {
      WNDCLASSW windowClass{};
      windowClass.style = CS_HREDRAW | CS_VREDRAW;
      windowClass.lpfnWndProc = Win32Window::WindowProcedure;
      windowClass.cbClsExtra = 0;
      windowClass.cbWndExtra = 0;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.hbrBackground = nullptr;
      windowClass.lpszMenuName = nullptr;
      windowClass.lpszClassName = kWindowClassName;
      RegisterClassW(&windowClass);
      registered_ = true;
    }
    return kWindowClassName;
  }

  void Unregister() {
    UnregisterClassW(kWindowClassName, nullptr);
    registered_ = false;
  }

 private:
  bool registered_ = false;
};

// Scales the window's frame with the monitor's DPI where the system offers it.
void EnableFullDpiSupportIfAvailable(HWND hwnd) {
  // Looked up at run time so the program still starts where User32 lacks this function.
  // FreeLibrary balances the reference taken here.
  HMODULE user32 = LoadLibraryA("User32.dll");
  if (!user32) return;
  using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable) enable(hwnd);
  FreeLibrary(user32);
}

}  // namespace

Win32Window::Win32Window() { ++g_liveWindows; }

// The count drops before Teardown so that the last object finds zero and unregisters the class.
// Virtual calls from here reach this class's own handlers, because the derived part is already
// destroyed.
Win32Window::~Win32Window() {
  --g_liveWindows;
  Teardown();
}

const wchar_t* Win32Window::ClassName() { return kWindowClassName; }

int Win32Window::LiveCount() { return g_liveWindows; }

bool Win32Window::Open(const std::wstring& title, WindowOrigin origin, WindowSize size) {
  // Closes a window left from an earlier Open. This object is itself counted, so the class stays
  // registered.
  Teardown();
  const wchar_t* windowClass = WindowClassRegistration::Get().Ensure();

  const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
  const PhysicalRect frame = ScaleToDpi(origin, size, QiroEngineGetDpiForMonitor(monitor));

  HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, frame.x, frame.y,
                                frame.width, frame.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;

  ApplyTitleBarTheme(window);
  return HandleCreated();
}

bool Win32Window::ShowNormal() { return ShowWindow(window_, SW_SHOWNORMAL) != 0; }

void Win32Window::Teardown() {
  // When DestroyWindow is called below, WM_DESTROY enters this method again, so HandleTeardown
  // runs twice and an override must bear that. The nested call finds window_ null and does not
  // destroy again.
  HandleTeardown();
  if (window_) {
    // WM_DESTROY comes back through HandleMessage while this runs.
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (g_liveWindows == 0) WindowClassRegistration::Get().Unregister();
}

void Win32Window::AttachContent(HWND content) {
  content_ = content;
  SetParent(content, window_);
  // MoveWindow takes coordinates in the parent's client area, so the parent is set first.
  const RECT frame = ClientBounds();
  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
  SetFocus(content_);
}

RECT Win32Window::ClientBounds() const {
  RECT frame{};
  GetClientRect(window_, &frame);
  return frame;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    EnableFullDpiSupportIfAvailable(hwnd);
    // window_ is set while CreateWindowExW is still running, so messages sent during creation can
    // already use it. Earlier messages find no object and take the default path, and WM_NCCREATE
    // itself goes there too, since its result lets creation continue.
    if (auto* self = static_cast<Win32Window*>(create->lpCreateParams)) self->window_ = hwnd;
  } else if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
    return self->HandleMessage(hwnd, message, wparam, lparam);
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      window_ = nullptr;
      Teardown();
      if (exitOnDestroy_) PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      // The system proposes a frame for the new DPI; a changed size brings WM_SIZE, which fits the
      // content.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (content_) {
        const RECT frame = ClientBounds();
        MoveWindow(content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      if (content_) SetFocus(content_);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyTitleBarTheme(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void Win32Window::ApplyTitleBarTheme(HWND hwnd) {
  DWORD light = 0;
  DWORD size = sizeof(light);
  // The type filter makes a value that is not a DWORD fail like a missing one.
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  if (status != ERROR_SUCCESS) return;
  const BOOL dark = light == 0 ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

}  // namespace qiro::win32host
