// Runs qiro_app.exe from a bundle with the stand-in engine, the way a user
// would start it, and reads back what the engine saw (QIRO_STAND_IN_LOG)
// and what the window does.
//   host_run_test.exe <bundle folder>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "utils.h"
#include "win32_window.h"

namespace {

using qiro::win32host::Win32Window;
using Log = std::vector<std::string>;

const wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr LRESULT kHookAnswer = 0x5150;

std::wstring g_scratch;
int g_runs = 0;

void SetDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value));
}

void DeleteValue(const wchar_t* key, const wchar_t* name) { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name); }

Log ReadLog(const std::wstring& path) {
  Log lines;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return lines;
  std::string line;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += static_cast<char>(c);
    }
  }
  std::fclose(file);
  return lines;
}

bool Contains(const Log& log, const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

// Index of the first line that starts with `prefix`, or -1.
int IndexOf(const Log& log, const std::string& prefix) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The last line, or "" for an empty log.
std::string LastLine(const Log& log) { return log.empty() ? std::string() : log.back(); }

// A host that wrote nothing (it did not start the engine, or is not the
// host at all) is reported as such; the checks that read the log are skipped.
bool HostLogged(const Log& log) { return CHECK_MSG(!log.empty(), "the host logged nothing"); }

std::string Joined(const Log& log) {
  std::string out;
  for (const std::string& line : log) out += "\n    " + line;
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

struct EnumState {
  DWORD pid;
  HWND found;
};

HWND FindHostWindow(DWORD pid) {
  EnumState state{pid, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<EnumState*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (owner == s->pid && std::wstring(name) == Win32Window::ClassName()) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&state));
  return state.found;
}

struct RunResult {
  DWORD exit_code = STILL_ACTIVE;
  bool shown = false;
  Log log;
};

// Starts `exe` with `arguments` from a working folder other than the bundle
// (the engine resolves its paths against the executable's folder); once the
// window has been shown, `whileShown` runs and WM_CLOSE closes the window.
RunResult RunHost(const std::wstring& exe, const std::wstring& arguments,
                  const std::function<void(HWND window, const std::wstring& log)>& whileShown = {}) {
  RunResult result;
  const std::wstring log = g_scratch + L"\\run" + std::to_wstring(++g_runs) + L".log";
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"QIRO_STAND_IN_LOG", log.c_str());

  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // Detached, as a window program started from a console is: no console
  // unless it attaches to the one of the program that started it.
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      g_scratch.c_str(), &startup, &process)) {
    CHECK_MSG(false, "CreateProcessW failed: " + std::to_string(GetLastError()));
    return result;
  }
  // Up to a minute: a loaded machine starts Wine processes slowly.
  for (int i = 0; i < 1200; ++i) {
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) break;
    if (IndexOf(ReadLog(log), "after_next_frame") >= 0) {
      result.shown = true;
      break;
    }
  }
  if (result.shown) {
    HWND window = FindHostWindow(process.dwProcessId);
    CHECK_MSG(window != nullptr, "no host window");
    if (window) {
      if (whileShown) whileShown(window, log);
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  }
  if (WaitForSingleObject(process.hProcess, 15000) != WAIT_OBJECT_0) {
    CHECK_MSG(false, "the host did not exit; ended by the test");
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
  }
  GetExitCodeProcess(process.hProcess, &result.exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.log = ReadLog(log);
  return result;
}

RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// The view (the window's one child) covers the client area exactly.
void CheckViewFillsClientArea(HWND window, const char* when) {
  HWND view = GetWindow(window, GW_CHILD);
  RECT client{};
  GetClientRect(window, &client);
  RECT viewRect = WindowRectOf(view);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&viewRect), 2);
  CHECK_MSG(view && EqualRect(&client, &viewRect),
            std::string(when) + ": view " + std::to_string(viewRect.right - viewRect.left) + "x" +
                std::to_string(viewRect.bottom - viewRect.top) + " client " + std::to_string(client.right) + "x" +
                std::to_string(client.bottom));
}

void WaitForLine(const std::wstring& log, const std::string& prefix, int count) {
  for (int i = 0; i < 100; ++i) {
    const Log lines = ReadLog(log);
    if (std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) >=
        count) {
      return;
    }
    Sleep(20);
  }
}

void StartsHiddenAndShowsOnTheFirstFrame(const RunResult& run, const std::string& expectedRect) {
  const Log& log = run.log;
  if (log.empty()) return;
  CHECK_MSG(run.shown, Joined(log));
  // Every frame before the callback's was drawn into a hidden window.
  const int shown = IndexOf(log, "after_next_frame");
  for (int i = 0; i < shown; ++i) {
    if (log[i].rfind("frame ", 0) == 0) CHECK_MSG(log[i].find("root_visible=0") != std::string::npos, log[i]);
  }
  CHECK_MSG(shown > 0 && log[shown - 1] == "frame attached=1 root_visible=0", Joined(log));
  CHECK_MSG(Contains(log, "after_next_frame root_visible=1 rect=" + expectedRect), Joined(log));
}

void RunsAtDefaultDpiWithArgumentsAndNoThemeSetting(const std::wstring& exe) {
  wine_check::Case("96 dpi, no app-mode value: arguments, start-up order, view, hook, close");
  SetDword(kDesktopKey, L"LogPixels", 96);
  DeleteValue(kPersonalizeKey, L"AppsUseLightTheme");

  // A quoted space, an empty quoted argument, escaped quotes and non-ASCII letters.
  const std::wstring arguments = L"\"two words\" \"\" plain \"say \\\"hi\\\"\" h\u00e9llo \u65e5\u672c\u8a9e";
  const std::vector<std::string> expected = {"two words", "", "plain", "say \"hi\"", "h\xc3\xa9llo",
                                             "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"};

  LRESULT hookAnswer = 0;
  wchar_t title[64] = {};
  const RunResult run = RunHost(exe, arguments, [&](HWND window, const std::wstring& log) {
    CheckViewFillsClientArea(window, "shown");
    GetWindowTextW(window, title, 64);

    // The focus taken from the view comes back to it when the window is
    // activated.
    SendMessageW(window, RegisterWindowMessageW(L"QiroStandInDropFocus"), 0, 0);
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    WaitForLine(log, "view_focus", 1);

    // The engine sees every message first.
    hookAnswer = SendMessageW(window, RegisterWindowMessageW(L"QiroStandInHookProbe"), 0, 0);
    SendMessageW(window, WM_FONTCHANGE, 0, 0);

    SetWindowPos(window, nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CheckViewFillsClientArea(window, "resized");
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_RESTORE);
    CheckViewFillsClientArea(window, "restored");
    WaitForLine(log, "reload_fonts", 1);
  });
  const Log& log = run.log;
  CHECK_EQ(run.exit_code, 0ul);
  if (!HostLogged(log)) return;

  // COM started for the window's thread, the starting program's console
  // attached, before the engine starts.
  CHECK_MSG(IndexOf(log, "com sta") == IndexOf(log, "create ") + 1, Joined(log));
  CHECK_MSG(Contains(log, "console 1"), Joined(log));
  CHECK_EQ(qiro::win32host::WideToUtf8(title), std::string("Qiro"));
  CHECK_MSG(Contains(log, "window_title Qiro"), Joined(log));
  CHECK_MSG(Contains(log, "class_icon 1"), Joined(log));
  const int dropped = IndexOf(log, "hook drop_focus");
  CHECK_MSG(dropped >= 0, Joined(log));
  bool refocused = false;
  for (std::size_t i = dropped < 0 ? log.size() : static_cast<std::size_t>(dropped); i < log.size(); ++i) {
    refocused = refocused || log[i] == "view_focus";
  }
  CHECK_MSG(refocused, Joined(log));

  CHECK_MSG(Contains(log, "project assets=data\\assets icu=data\\icudtl.dat library=data\\app.so entry=- "
                          "options=0,0"),
            Joined(log));
  Log args;
  for (const std::string& line : log) {
    if (line.rfind("arg ", 0) == 0) args.push_back(line.substr(4));
  }
  CHECK_EQ(args.size(), expected.size());
  for (std::size_t i = 0; i < std::min(args.size(), expected.size()); ++i) CHECK_EQ(args[i], Hex(expected[i]));

  // Plug-ins in the fixed order, all before the view is attached; the
  // next-frame callback is set after that, then a frame is forced.
  const int firstRegistrar = IndexOf(log, "registrar ");
  CHECK_MSG(firstRegistrar > IndexOf(log, "create "), Joined(log));
  for (std::size_t i = 0; i < qiro::win32host::kPluginRegistrationOrder.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(firstRegistrar) + i;
    CHECK_EQ(firstRegistrar >= 0 && at < log.size() ? log[at] : std::string("(none)"),
             std::string("registrar ") + qiro::win32host::kPluginRegistrationOrder[i]);
  }
  const int attached = IndexOf(log, "attached");
  CHECK_EQ(attached, firstRegistrar + 10);
  CHECK(IndexOf(log, "next_frame_callback") > attached);
  CHECK(IndexOf(log, "force_redraw") > IndexOf(log, "next_frame_callback"));

  StartsHiddenAndShowsOnTheFirstFrame(run, "10,10,1280,720");
  CHECK_EQ(hookAnswer, kHookAnswer);
  CHECK(Contains(log, "hook probe"));
  // WM_FONTCHANGE is offered to the hook, then reloads the fonts.
  CHECK(IndexOf(log, "hook font_change") >= 0 && IndexOf(log, "reload_fonts") > IndexOf(log, "hook font_change"));
  // Without the value the title bar is left alone.
  CHECK_MSG(IndexOf(log, "dwm ") < 0, Joined(log));
  // Neither a debugger nor a console of its own.
  CHECK_EQ(IndexOf(log, "resync_streams"), -1);
  CHECK_EQ(LastLine(log), std::string("destroy"));
}

void RunsAtHigherDpiWithADarkTitleBar(const std::wstring& exe) {
  wine_check::Case("120 dpi, dark app mode, switched to light while running");
  SetDword(kDesktopKey, L"LogPixels", 120);
  SetDword(kPersonalizeKey, L"AppsUseLightTheme", 0);

  const RunResult run = RunHost(exe, L"", [](HWND window, const std::wstring& log) {
    SetDword(kPersonalizeKey, L"AppsUseLightTheme", 1);
    SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    WaitForLine(log, "dwm ", 2);
  });
  const Log& log = run.log;
  CHECK_EQ(run.exit_code, 0ul);
  HostLogged(log);
  CHECK(Contains(log, "dpi 120"));
  // 125 %: (10, 10) and 1280 x 720 become (12, 12) and 1600 x 900.
  StartsHiddenAndShowsOnTheFirstFrame(run, "12,12,1600,900");
  // Dark from before the first frame, light after the switch.
  const int dark = IndexOf(log, "dwm attribute=20 value=1 size=4");
  CHECK_MSG(dark >= 0 && dark < IndexOf(log, "frame "), Joined(log));
  CHECK_MSG(IndexOf(log, "dwm attribute=20 value=0 size=4") > dark, Joined(log));
  // No arguments, none passed on.
  CHECK_EQ(IndexOf(log, "arg "), -1);

  SetDword(kDesktopKey, L"LogPixels", 96);
  DeleteValue(kPersonalizeKey, L"AppsUseLightTheme");
}

void ExitsWithOneWithoutTheApplicationLibrary(const std::wstring& bundle) {
  wine_check::Case("no data\\app.so: exit 1, no window shown");
  // A copy of the bundle without its data folder.
  const std::wstring broken = g_scratch + L"\\broken";
  CreateDirectoryW(broken.c_str(), nullptr);
  CHECK(CopyFileW((bundle + L"\\qiro_app.exe").c_str(), (broken + L"\\qiro_app.exe").c_str(), FALSE));
  CHECK(CopyFileW((bundle + L"\\qiro_engine.dll").c_str(), (broken + L"\\qiro_engine.dll").c_str(), FALSE));
  // The working folder has a data\app.so: it must not be taken for the bundle's.
  CreateDirectoryW((g_scratch + L"\\data").c_str(), nullptr);
  CopyFileW((bundle + L"\\data\\app.so").c_str(), (g_scratch + L"\\data\\app.so").c_str(), FALSE);

  const RunResult run = RunHost(broken + L"\\qiro_app.exe", L"x");
  const Log& log = run.log;
  CHECK_EQ(run.exit_code, 1ul);
  CHECK_MSG(!run.shown, Joined(log));
  HostLogged(log);
  CHECK_MSG(IndexOf(log, "create ") >= 0 && log[IndexOf(log, "create ")].ends_with("present=0"), Joined(log));
  CHECK_MSG(IndexOf(log, "registrar ") < 0 && IndexOf(log, "frame") < 0 && IndexOf(log, "after_next_frame") < 0,
            Joined(log));
  // The controller that came back is destroyed with the window object.
  CHECK_EQ(LastLine(log), std::string("destroy"));
}

void ExitsWithOneWhenTheWindowCannotBeCreated(const std::wstring& exe) {
  wine_check::Case("CreateWindowExW fails: exit 1, no engine, no window");
  SetEnvironmentVariableW(L"QIRO_STAND_IN_REFUSE_WINDOW", L"1");
  const RunResult run = RunHost(exe, L"");
  SetEnvironmentVariableW(L"QIRO_STAND_IN_REFUSE_WINDOW", nullptr);
  const Log& log = run.log;
  CHECK_EQ(run.exit_code, 1ul);
  CHECK_MSG(!run.shown, Joined(log));
  if (!HostLogged(log)) return;
  CHECK_MSG(Contains(log, "create_window refused"), Joined(log));
  CHECK_MSG(IndexOf(log, "create ") < 0 && IndexOf(log, "frame") < 0, Joined(log));
}

void CarriesItsManifestIconAndVersion(const std::wstring& exe) {
  wine_check::Case("executable: x86-64 GUI program with manifest, icon 101 and version block");
  HANDLE file = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::vector<BYTE> image(4096);
  DWORD read = 0;
  ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &read, nullptr);
  CloseHandle(file);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + dos->e_lfanew);
  CHECK_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
  CHECK_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  CHECK(module != nullptr);
  CHECK(FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr);
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  CHECK(manifest != nullptr);
  if (manifest) {
    const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                           SizeofResource(module, manifest));
    for (const char* part : {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                             ">PerMonitorV2</dpiAwareness>", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
      CHECK_MSG(text.find(part) != std::string::npos, part);
    }
  }
  FreeLibrary(module);

  DWORD unused = 0;
  std::vector<BYTE> version(GetFileVersionInfoSizeW(exe.c_str(), &unused));
  if (!CHECK(!version.empty() &&
             GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(version.size()), version.data()))) {
    return;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    CHECK_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(0, 1)));
    CHECK_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(41, 10)));
    CHECK_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    CHECK_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    CHECK_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    CHECK_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  } else {
    CHECK_MSG(false, "no fixed version information");
  }
  const std::pair<const wchar_t*, std::string> texts[] = {
      {L"FileVersion", "1.0.10+41"}, {L"ProductVersion", "1.0.10+41"},       {L"FileDescription", "Qiro"},
      {L"ProductName", "Qiro"},      {L"InternalName", "qiro_app"},          {L"OriginalFilename", "qiro_app.exe"},
  };
  for (const auto& [name, expected] : texts) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    const bool found = VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
    CHECK_EQ(found ? qiro::win32host::WideToUtf8(value) : std::string("(missing)"), expected);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: host_run_test <bundle folder>\n");
    return 2;
  }
  const std::wstring bundle = argv[1];
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  g_scratch = std::wstring(temp) + L"qiro_host_run_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(g_scratch.c_str(), nullptr);

  // A console of its own, for the host to attach to: Wine starts this
  // program on a console of the terminal, which a started program cannot
  // attach to.
  FreeConsole();
  AllocConsole();

  CarriesItsManifestIconAndVersion(bundle + L"\\qiro_app.exe");
  RunsAtDefaultDpiWithArgumentsAndNoThemeSetting(bundle + L"\\qiro_app.exe");
  RunsAtHigherDpiWithADarkTitleBar(bundle + L"\\qiro_app.exe");
  ExitsWithOneWithoutTheApplicationLibrary(bundle);
  ExitsWithOneWhenTheWindowCannotBeCreated(bundle + L"\\qiro_app.exe");
  return wine_check::Summary();
}
