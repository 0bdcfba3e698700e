// The Windows host executable: gives the process a console where one is
// wanted, starts COM, opens the main window with the engine inside and runs
// the message loop until that window is destroyed.
//   exit code 0: the main window was closed
//   exit code 1: the main window (or the engine inside it) could not be created
#include <windows.h>

#include "host_window.h"
#include "utils.h"

int APIENTRY wWinMain(_In_ HINSTANCE /*instance*/, _In_opt_ HINSTANCE /*previous*/, _In_ wchar_t* /*command_line*/,
                      _In_ int /*show_command*/) {
  using namespace qiro::win32host;

  // A console when started from one, or a new one under a debugger.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenConsoleForDebugger();

  // For the plug-ins that use COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project = EngineProject::ForDataFolder(L"data");
  project.entry_point_arguments = ReadCommandLineArguments();

  HostWindow window(project);
  if (!window.Open(L"Qiro", WindowOrigin{10, 10}, WindowSize{1280, 720})) return 1;
  window.SetExitOnDestroy(true);

  MSG message{};
  // Only the quit message ends the loop; -1 (a failed call, which leaves the
  // message unset) is skipped.
  for (BOOL got; (got = GetMessageW(&message, nullptr, 0, 0)) != 0;) {
    if (got == -1) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  return 0;
}
