// A stand-in for the toolkit's Windows engine, for running the host under
// test: it "starts" when data\app.so exists beside the executable, paints a
// child window, draws its first forced frame after a short delay, and writes
// every call that the host makes to the file named by QIRO_STAND_IN_LOG (one
// line each). It also records the host's DwmSetWindowAttribute calls, which
// Wine does not keep, and what the host has set up by the time the engine
// starts (COM, a console) and once the window shows (title, class icon,
// the view's focus). With QIRO_STAND_IN_REFUSE_WINDOW set, the host's
// CreateWindowExW fails, as when the system cannot make the window.
#define QIRO_ENGINE_BUILDING
#include "engine/qiro_engine.h"

#include <objbase.h>
#include <dwmapi.h>
#include <shellscalingapi.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_rules.h"

using namespace qiro::win32host;

struct QiroPluginRegistrarState {
  std::string name;
};

struct QiroEngineState {
  std::map<std::string, std::unique_ptr<QiroPluginRegistrarState>> registrars;
  // Null while no callback is waiting; DrawFrame sets it back to null before it makes the call.
  QiroNextFrameCallback next_frame = nullptr;
  void* next_frame_data = nullptr;
};

struct QiroViewState {
  HWND hwnd = nullptr;
};

// Owns the engine and the view. Both stay null when the application library is absent, and only
// the view is null when its window could not be created.
struct QiroViewControllerState {
  bool destroying = false;
  std::unique_ptr<QiroEngineState> engine;
  std::unique_ptr<QiroViewState> view;
};

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// The frame comes from a timer message, so it is drawn only after the host has returned to its
// message loop.
constexpr UINT kFrameDelayMs = 300;
// A message that the engine's top-level hook takes, answering kHookAnswer.
constexpr wchar_t kHookProbeMessage[] = L"QiroStandInHookProbe";
// A message after which the hook puts the keyboard focus on the top-level
// window itself, away from the view.
constexpr wchar_t kDropFocusMessage[] = L"QiroStandInDropFocus";
constexpr LRESULT kHookAnswer = 0x5150;

// Set when the library is loaded. The window classes and windows below are created under this
// module, not under the executable.
HMODULE g_module = nullptr;

// Opens and closes the file for each line, so what has been logged is on file, in call order, even
// if the process ends abruptly. Without a usable path or file it does nothing.
void Record(const char* format, ...) {
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("QIRO_STAND_IN_LOG", path, MAX_PATH);
  // 0 means that the variable gave no path; a result of MAX_PATH or more is the size that would
  // have been needed, and the buffer then holds no usable path.
  if (n == 0 || n >= MAX_PATH) return;
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

// Keeps an argument on one log line whatever bytes it holds: "a b" becomes 612062, and an empty
// argument becomes "-" so that it still shows.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, because a negative char would give a negative index into the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

std::string Utf8(const wchar_t* text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length of -1 makes the count include the terminating null. A text of one two-byte
  // character gives 3 and thus a string of 2 bytes; 1 means empty text and 0 a failure.
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH];
  // The null module stands for the executable; this library's own path could lie in another
  // folder.
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::u16string folder = FolderOf(std::u16string_view(reinterpret_cast<const char16_t*>(path), n));
  return std::wstring(reinterpret_cast<const wchar_t*>(folder.c_str()), folder.size());
}

// Resolves against the executable's folder, not the current directory: "data\app.so" for a host in
// "C:\host" gives "C:\host\data\app.so".
std::wstring Resolve(const wchar_t* relative) {
  const std::wstring folder = ExecutableFolder();
  const std::u16string resolved =
      ResolveAgainstFolder(std::u16string_view(reinterpret_cast<const char16_t*>(folder.c_str()), folder.size()),
                           std::u16string_view(reinterpret_cast<const char16_t*>(relative)));
  return std::wstring(reinterpret_cast<const wchar_t*>(resolved.c_str()), resolved.size());
}

// --- The host's Win32 calls, seen through its import table ----------------

// Puts `replacement` in the host executable's import slot of `function` of
// `library`; answers what the slot held (null when the host imports no such
// function).
ULONG_PTR ReplaceHostImport(const char* library, const char* function, ULONG_PTR replacement) {
  // A module handle is the address the image is loaded at, and the offsets in its headers count
  // from there. Since this is the executable's image, only calls made by the host itself are
  // redirected; other modules keep their own import tables.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return 0;
  ULONG_PTR original = 0;
  // The descriptor list ends with an entry whose name is zero. Library names are compared without
  // regard to case, function names exactly.
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name; ++desc) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), library) != 0) continue;
    // Two arrays that run in parallel: this one still tells which function is imported, while the
    // slots were overwritten with addresses at load time. They must advance together.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by number carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old = 0;
      // The import slots may lie in read-only memory, so the page is made writable for this one
      // store and then gets its former protection back.
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old);
      original = slots->u1.Function;
      slots->u1.Function = replacement;
      VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
    }
  }
  return original;
}

using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
// What the import slot held before the replacement. The recording function passes calls on through
// it and answers S_OK while it is null.
DwmSetWindowAttributeFn g_realDwmSetWindowAttribute = nullptr;

HRESULT WINAPI RecordingDwmSetWindowAttribute(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size) {
  // The value is read only when its size is that of a BOOL; any other size, or a null pointer, is
  // logged as -1.
  const long long shown = size == sizeof(BOOL) && value ? *static_cast<const BOOL*>(value) : -1;
  Record("dwm attribute=%lu value=%lld size=%lu", attribute, shown, size);
  return g_realDwmSetWindowAttribute ? g_realDwmSetWindowAttribute(hwnd, attribute, value, size) : S_OK;
}

HWND WINAPI RefusingCreateWindowExW(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                                    LPVOID) {
  Record("create_window refused");
  // Set after the logging, whose file calls could change the last error that the caller reads.
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

void HookHostImports() {
  g_realDwmSetWindowAttribute = reinterpret_cast<DwmSetWindowAttributeFn>(ReplaceHostImport(
      "dwmapi.dll", "DwmSetWindowAttribute", reinterpret_cast<ULONG_PTR>(&RecordingDwmSetWindowAttribute)));
  // With no buffer the call returns the size needed, which is above 0 when the variable is set.
  // The windows made in this library do not pass through the host's slot and are still created.
  if (GetEnvironmentVariableA("QIRO_STAND_IN_REFUSE_WINDOW", nullptr, 0) > 0) {
    ReplaceHostImport("user32.dll", "CreateWindowExW", reinterpret_cast<ULONG_PTR>(&RefusingCreateWindowExW));
  }
}

// What the host set up before it started the engine: its thread's COM
// apartment and whether the process has a console.
void RecordHostSetUp() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  // Fails when COM has not been started on this thread. The process's first single-threaded
  // apartment is reported as its own type, so both types count as "sta".
  const HRESULT com = CoGetApartmentType(&type, &qualifier);
  Record("com %s", FAILED(com) ? "none" : type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "other");
  // CONOUT$ opens only when the process has a console, and it does so even when the standard
  // streams are redirected.
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  Record("console %d", console != INVALID_HANDLE_VALUE ? 1 : 0);
  if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
}

// The shown window's title and whether its class carries the executable's
// icon (resource 101).
void RecordShownWindow(HWND root) {
  wchar_t title[64] = {};
  GetWindowTextW(root, title, 64);
  const auto classIcon = reinterpret_cast<HICON>(GetClassLongPtrW(root, GCLP_HICON));
  // LoadIconW returns the same shared handle each time it loads a given icon, so comparing handles
  // is enough.
  const HICON appIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
  Record("window_title %s", Utf8(title).c_str());
  Record("class_icon %d", classIcon && classIcon == appIcon ? 1 : 0);
}

// --- The view --------------------------------------------------------------

constexpr wchar_t kViewClass[] = L"QiroStandInView";
constexpr wchar_t kParkingClass[] = L"QiroStandInParking";
// The parent of a new view until the host moves the view into its own window. It is created once,
// never shown, and kept for later controllers.
HWND g_parking = nullptr;

// Null for messages that arrive while the view is still being created, before the pointer has been
// stored.
QiroViewControllerState* ControllerOf(HWND view) {
  return reinterpret_cast<QiroViewControllerState*>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

// Paints at once, logs the state, and then runs a waiting callback. The root window's visibility
// is logged before and after that call, which shows whether the callback was what made the window
// visible.
void DrawFrame(HWND view) {
  InvalidateRect(view, nullptr, TRUE);
  UpdateWindow(view);
  HWND root = GetAncestor(view, GA_ROOT);
  Record("frame attached=%d root_visible=%d", GetParent(view) != g_parking ? 1 : 0, IsWindowVisible(root) ? 1 : 0);
  QiroViewControllerState* controller = ControllerOf(view);
  if (!controller || !controller->engine || !controller->engine->next_frame) return;
  QiroNextFrameCallback callback = controller->engine->next_frame;
  void* data = controller->engine->next_frame_data;
  // Cleared before the call, so the callback runs once and one that it sets itself is kept for the
  // following frame.
  controller->engine->next_frame = nullptr;
  callback(data);
  RECT frame{};
  GetWindowRect(root, &frame);
  Record("after_next_frame root_visible=%d rect=%ld,%ld,%ld,%ld", IsWindowVisible(root) ? 1 : 0, frame.left,
         frame.top, frame.right - frame.left, frame.bottom - frame.top);
  RecordShownWindow(root);
}

LRESULT CALLBACK ViewProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      HBRUSH brush = CreateSolidBrush(RGB(0x1b, 0x1b, 0x2f));
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, since WM_PAINT fills the whole area anyway.
      return 1;
    case WM_TIMER:
      if (wparam == kFrameTimer) {
        // A timer repeats until it is killed; this leaves one frame for each timer started.
        KillTimer(hwnd, kFrameTimer);
        DrawFrame(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // The last parent seen, so that later moves and size changes under the same parent do not
      // log "attached" again.
      static HWND lastParent = nullptr;
      HWND parent = GetParent(hwnd);
      if (parent != g_parking && parent != lastParent) Record("attached");
      lastParent = parent;
      // Goes on to DefWindowProcW, which sends WM_SIZE in answer to this message; returning here
      // would lose the view_size lines.
      break;
    }
    case WM_SIZE:
      Record("view_size %d %d", LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_SETFOCUS:
      Record("view_focus");
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterClasses() {
  // A class name can be registered only once per module, and this is called for each controller
  // that gets an engine.
  static bool registered = false;
  if (registered) return;
  WNDCLASSW view{};
  view.lpfnWndProc = ViewProcedure;
  view.hInstance = g_module;
  view.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  view.lpszClassName = kViewClass;
  RegisterClassW(&view);
  WNDCLASSW parking{};
  parking.lpfnWndProc = DefWindowProcW;
  parking.hInstance = g_module;
  parking.lpszClassName = kParkingClass;
  RegisterClassW(&parking);
  registered = true;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

extern "C" {

UINT QiroEngineGetDpiForMonitor(HMONITOR monitor) {
  // The host asks for the DPI before it creates its window and themes it.
  static const bool hooked = (HookHostImports(), true);
  (void)hooked;
  UINT dpiX = 96, dpiY = 96;
  // Falls back to 96, which is 100 %, when the monitor cannot be queried.
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = 96;
  Record("dpi %u", dpiX);
  return dpiX;
}

QiroViewControllerRef QiroEngineCreateViewController(int width, int height, const QiroEngineProject* project) {
  // Allocated before anything can fail, so the caller gets a controller in each case and learns of
  // a failure from a null engine or view.
  auto* controller = new QiroViewControllerState();
  const std::wstring library = Resolve(project->application_library_path);
  const DWORD attributes = GetFileAttributesW(library.c_str());
  // A folder with the library's name does not count as the library.
  const bool present = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  Record("create %d %d present=%d", width, height, present ? 1 : 0);
  RecordHostSetUp();
  Record("project assets=%s icu=%s library=%s entry=%s options=%d,%d",
         Utf8(project->assets_path).c_str(), Utf8(project->icu_data_path).c_str(),
         Utf8(project->application_library_path).c_str(),
         project->entry_point_name ? project->entry_point_name : "-", project->engine_options[0],
         project->engine_options[1]);
  for (int i = 0; i < project->entry_point_argc; ++i) Record("arg %s", Hex(project->entry_point_argv[i]).c_str());
  // Returns only after the set-up, project and arguments are logged, so a refused start leaves the
  // same lines.
  if (!present) return controller;

  controller->engine = std::make_unique<QiroEngineState>();
  RegisterClasses();
  if (!g_parking) {
    // Created without WS_VISIBLE, so the view is not seen while it is parked here, although its
    // own style says visible.
    g_parking = CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, g_module, nullptr);
  }
  HWND view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, g_parking, nullptr,
                              g_module, nullptr);
  if (!view) return controller;
  // Must come before DrawFrame, which finds the controller through this pointer.
  SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
  controller->view = std::make_unique<QiroViewState>();
  controller->view->hwnd = view;
  // The engine's own first frame, before anyone asked for a callback.
  DrawFrame(view);
  return controller;
}

void QiroEngineDestroyViewController(QiroViewControllerRef controller) {
  Record("destroy");
  // Set before the window goes, because DestroyWindow can send messages to the parent, and the
  // hook logs those that still reach this controller. The controller is deleted last, as the
  // view's window refers to it until then.
  controller->destroying = true;
  if (controller->view) DestroyWindow(controller->view->hwnd);
  delete controller;
}

QiroEngineRef QiroViewControllerGetEngine(QiroViewControllerRef controller) { return controller->engine.get(); }

QiroViewRef QiroViewControllerGetView(QiroViewControllerRef controller) { return controller->view.get(); }

void QiroViewControllerForceRedraw(QiroViewControllerRef controller) {
  Record("force_redraw");
  // Starting a timer that is already running restarts it, so several requests within the delay
  // lead to one frame. Without a view nothing is drawn.
  if (controller->view) SetTimer(controller->view->hwnd, kFrameTimer, kFrameDelayMs, nullptr);
}

bool QiroViewControllerHandleTopLevelWindowProc(QiroViewControllerRef controller, HWND hwnd, UINT message, WPARAM,
                                                LPARAM, LRESULT* result) {
  // The system gives the same number to each process that registers the same text, so another
  // program can send these messages to the host.
  static const UINT probe = RegisterWindowMessageW(kHookProbeMessage);
  static const UINT dropFocus = RegisterWindowMessageW(kDropFocusMessage);
  if (message == dropFocus) {
    SetFocus(hwnd);
    Record("hook drop_focus");
    *result = 0;
    return true;
  }
  // A controller that is being destroyed must not be handed messages.
  if (controller->destroying) Record("hook while destroying 0x%04x", message);
  // Logged but not taken: the function returns false below, and the host goes on to reload the
  // fonts itself.
  if (message == WM_FONTCHANGE) Record("hook font_change");
  if (message != probe) return false;
  Record("hook probe");
  *result = kHookAnswer;
  return true;
}

HWND QiroViewGetHwnd(QiroViewRef view) { return view->hwnd; }

QiroPluginRegistrarRef QiroEngineGetRegistrarForPlugin(QiroEngineRef engine, const char* plugin_name) {
  Record("registrar %s", plugin_name);
  // The first request for a name creates its registrar and later ones return the same object. The
  // engine's state owns it, so the pointer is valid until the controller is destroyed.
  auto& slot = engine->registrars[plugin_name];
  if (!slot) slot = std::make_unique<QiroPluginRegistrarState>(QiroPluginRegistrarState{plugin_name});
  return slot.get();
}

// Holds one callback at a time: a second call before the next frame replaces the first. No frame
// is requested here.
void QiroEngineSetNextFrameCallback(QiroEngineRef engine, QiroNextFrameCallback callback, void* user_data) {
  Record("next_frame_callback");
  engine->next_frame = callback;
  engine->next_frame_data = user_data;
}

void QiroEngineReloadSystemFonts(QiroEngineRef) { Record("reload_fonts"); }

void QiroEngineResyncOutputStreams(void) { Record("resync_streams"); }

}  // extern "C"
