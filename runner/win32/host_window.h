#pragma once
// The main window: puts the engine's view into a Win32Window, registers the
// plug-ins, and shows the window once the engine has drawn a frame.
#include <memory>

#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

namespace qiro::win32host {

class HostWindow : public Win32Window {
 public:
  explicit HostWindow(const EngineProject& project);
  ~HostWindow() override;

 protected:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool HandleCreated() override;
  void HandleTeardown() override;

 private:
  EngineProject project_;
  // Declared after the project: destroyed first.
  std::unique_ptr<ViewController> view_controller_;
};

}  // namespace qiro::win32host
