// Win32Window and the text conversion of the host, in process under Wine.
#include <windows.h>

#include <memory>
#include <string>

#include "check.h"
#include "host_window.h"
#include "utils.h"
#include "win32_window.h"

namespace {

using qiro::win32host::EngineProject;
using qiro::win32host::HostWindow;
using qiro::win32host::WideToUtf8;
using qiro::win32host::Win32Window;
using qiro::win32host::WindowOrigin;
using qiro::win32host::WindowSize;

// Opens real native windows in one process, drives them with direct Win32 calls and sent messages,
// and checks the state the system reports back. The cases share the window class registration, the
// count of live window objects and the thread's message queue, so a case must leave no object or
// quit message behind for the next. Window handles are copied before the owning object goes,
// because the checks that follow ask the system about them. The last case also follows the engine
// through a log file that is named in an environment variable and read after the window is gone.
bool ClassRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != 0;
}

// Answers false from the creation hook, which takes Open down its failure path without any native
// call having to fail.
class RefusingWindow : public Win32Window {
 protected:
  bool HandleCreated() override { return false; }
};

// Drains the queue without blocking, so a missing quit message gives false instead of a hang.
// Other messages are dispatched on the way, and the code is written only when WM_QUIT is found.
bool QuitPosted(WPARAM* code) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      *code = message.wParam;
      return true;
    }
    DispatchMessageW(&message);
  }
  return false;
}

void ConvertsToUtf8OrNothing() {
  wine_check::Case("WideToUtf8: whole texts or nothing");
  // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in
  // UTF-8. One literal is split after \xD800 because c and d are hex digits and would otherwise be
  // read as part of the escape.
  const struct {
    const wchar_t* text;
    std::string expected;
  } cases[] = {
      {nullptr, ""},
      {L"", ""},
      {L"plain", "plain"},
      {L"h\u00e9llo", "h\xc3\xa9llo"},
      {L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {L"\xD83D\xDE00 smile", "\xf0\x9f\x98\x80 smile"},  // a surrogate pair
      {L"ab\xD800" L"cd", ""},                           // unpaired high surrogate
      {L"ab\xDC00", ""},                                 // unpaired low surrogate
      {L"\xD83D", ""},                                   // high surrogate at the end
  };
  for (const auto& c : cases) CHECK_EQ(WideToUtf8(c.text), c.expected);
}

void RegistersTheClassOnceAndUnregistersItWithTheLastWindow() {
  wine_check::Case("window class: registered once, unregistered with the last object");
  // Needs every earlier window object to be gone, as a leftover one would keep the class
  // registered.
  CHECK(!ClassRegistered());
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  // Counted from construction: neither object has been opened yet.
  CHECK_EQ(Win32Window::LiveCount(), 2);
  CHECK(first->Open(L"first", WindowOrigin{10, 10}, WindowSize{320, 200}));
  CHECK(second->Open(L"second", WindowOrigin{40, 40}, WindowSize{320, 200}));
  CHECK(ClassRegistered());
  // Created hidden.
  CHECK(!IsWindowVisible(first->native_window()));

  // The native windows go; the objects and the class stay.
  HWND firstNative = first->native_window();
  // The handle was copied first, since the object's own handle is null once the native window is
  // destroyed.
  DestroyWindow(firstNative);
  CHECK(first->native_window() == nullptr);
  CHECK(!IsWindow(firstNative));
  DestroyWindow(second->native_window());
  CHECK(ClassRegistered());

  // No window of the class is left, but an object is.
  first.reset();
  CHECK_EQ(Win32Window::LiveCount(), 1);
  CHECK(ClassRegistered());
  second.reset();
  CHECK_EQ(Win32Window::LiveCount(), 0);
  CHECK(!ClassRegistered());

  // Registered again for the next one, whose window goes with the object.
  auto third = std::make_unique<Win32Window>();
  CHECK(third->Open(L"third", WindowOrigin{10, 10}, WindowSize{320, 200}));
  CHECK(ClassRegistered());
  // Kept for the check after the reset, when there is no object left to ask.
  HWND thirdNative = third->native_window();
  third.reset();
  CHECK(!IsWindow(thirdNative));
  CHECK(!ClassRegistered());
}

void KeepsTheContentOverTheClientArea() {
  wine_check::Case("content: attached over the client area and kept there");
  Win32Window window;
  CHECK(window.Open(L"content", WindowOrigin{10, 10}, WindowSize{640, 480}));
  // Starts at 10 by 10, far smaller than the client area, so the checks below pass only if the
  // window resized it.
  HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.native_window(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  window.AttachContent(content);
  CHECK(GetParent(content) == window.native_window());
  CHECK(window.ShowNormal() == false);  // ShowWindow answers whether it was visible before
  CHECK(IsWindowVisible(window.native_window()));

  // The child's rectangle comes in screen coordinates and is mapped to the parent's client area as
  // two points. With the client corner at screen (14, 40), a child at (14, 40, 614, 440) becomes
  // (0, 0, 600, 400), which must equal the client bounds.
  auto fills = [&] {
    RECT client = window.ClientBounds();
    RECT child{};
    GetWindowRect(content, &child);
    MapWindowPoints(HWND_DESKTOP, window.native_window(), reinterpret_cast<POINT*>(&child), 2);
    return EqualRect(&client, &child) != 0;
  };
  CHECK(fills());
  // SWP_NOMOVE makes the two zeros for the position count for nothing; 900 by 700 is the outer
  // size, not the client area.
  SetWindowPos(window.native_window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  CHECK(fills());
  ShowWindow(window.native_window(), SW_MINIMIZE);
  ShowWindow(window.native_window(), SW_RESTORE);
  CHECK(fills());
  ShowWindow(window.native_window(), SW_MAXIMIZE);
  CHECK(fills());
}

void MovesToTheRectangleSuggestedForANewDpi() {
  wine_check::Case("WM_DPICHANGED: the suggested rectangle");
  Win32Window window;
  CHECK(window.Open(L"dpi", WindowOrigin{10, 10}, WindowSize{640, 480}));
  // An outer rectangle of 800 by 600 at (100, 120), different in place and size from the window as
  // opened. It can live on the stack because SendMessageW returns after the message is handled.
  RECT suggested{100, 120, 900, 720};
  CHECK_EQ(SendMessageW(window.native_window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                        reinterpret_cast<LPARAM>(&suggested)),
           0ll);
  RECT now{};
  GetWindowRect(window.native_window(), &now);
  CHECK(EqualRect(&now, &suggested));
}

void EndsTheLoopOnDestroyOnlyWhenAsked() {
  // Starts at 99 so that the 0 checked at the end must have come from the quit message.
  wine_check::Case("exit on destroy: the quit message with 0, only when set");
  WPARAM code = 99;
  {
    Win32Window window;
    CHECK(window.Open(L"quiet", WindowOrigin{10, 10}, WindowSize{320, 200}));
    DestroyWindow(window.native_window());
    CHECK(!QuitPosted(&code));
  }
  Win32Window window;
  CHECK(window.Open(L"exit", WindowOrigin{10, 10}, WindowSize{320, 200}));
  window.SetExitOnDestroy(true);
  // Closing leads to the destruction within this call, so the handle can be checked at once; the
  // quit message is then still in the queue.
  SendMessageW(window.native_window(), WM_CLOSE, 0, 0);
  CHECK(window.native_window() == nullptr);
  CHECK(QuitPosted(&code));
  CHECK_EQ(code, 0ull);
}

// Accepts either result of a refusal, no native window at all or one that was never shown, so the
// case does not fix when the window is destroyed.
void OpenFailsWhenTheDerivedWindowRefuses() {
  wine_check::Case("Open: false when HandleCreated refuses");
  RefusingWindow window;
  CHECK(!window.Open(L"refused", WindowOrigin{10, 10}, WindowSize{320, 200}));
  CHECK(window.native_window() == nullptr || !IsWindowVisible(window.native_window()));
}

// Reads bytes and drops carriage returns, so a search for "destroy\n" also matches a line that
// ended in CR LF. A file that can't be opened gives an empty text.
std::string ReadFile(const std::wstring& path) {
  std::string text;
  if (FILE* file = _wfopen(path.c_str(), L"rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) {
      if (c != '\r') text += static_cast<char>(c);
    }
    std::fclose(file);
  }
  return text;
}

void DestroyedWithItsWindowOpenShutsTheEngineDownFirst() {
  wine_check::Case("HostWindow destroyed while its window is open");
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps runs side by side apart, and the delete below removes a log left under
  // the same name.
  const std::wstring log = std::wstring(temp) + L"qiro_window_test_" + std::to_wstring(GetCurrentProcessId()) + L".log";
  DeleteFileW(log.c_str());
  // Set before the window is made and cleared after it is destroyed, so the variable covers the
  // engine's whole life here.
  SetEnvironmentVariableW(L"QIRO_STAND_IN_LOG", log.c_str());

  auto window = std::make_unique<HostWindow>(EngineProject::ForDataFolder(L"data"));
  CHECK(window->Open(L"host", WindowOrigin{10, 10}, WindowSize{640, 480}));
  HWND native = window->native_window();
  HWND view = window->content();
  CHECK(view != nullptr && GetParent(view) == native);
  window.reset();
  SetEnvironmentVariableW(L"QIRO_STAND_IN_LOG", nullptr);

  const std::string text = ReadFile(log);
  // Also fails when no log was written, since the text is then empty; this keeps the next check
  // from passing on a missing log.
  CHECK_MSG(text.find("destroy\n") != std::string::npos, text);
  // The view's going notifies the window; the engine shutting down is not
  // offered that message.
  CHECK_MSG(text.find("hook while destroying") == std::string::npos, text);
  CHECK(!IsWindow(view));
  CHECK(!IsWindow(native));
  CHECK(!ClassRegistered());
  DeleteFileW(log.c_str());
}

}  // namespace

int wmain() {
  ConvertsToUtf8OrNothing();
  RegistersTheClassOnceAndUnregistersItWithTheLastWindow();
  KeepsTheContentOverTheClientArea();
  MovesToTheRectangleSuggestedForANewDpi();
  EndsTheLoopOnDestroyOnlyWhenAsked();
  OpenFailsWhenTheDerivedWindowRefuses();
  DestroyedWithItsWindowOpenShutsTheEngineDownFirst();
  return wine_check::Summary();
}
