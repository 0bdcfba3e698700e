#include "host_window.h"

#include "host_plugins.h"

namespace qiro::win32host {

HostWindow::HostWindow(const EngineProject& project) : project_(project) {}

HostWindow::~HostWindow() {
  // As in HandleTeardown: the engine's view goes while the window still
  // exists, and the messages that sends to the window find no controller.
  std::unique_ptr<ViewController> controller = std::move(view_controller_);
  controller.reset();
}

bool HostWindow::HandleCreated() {
  if (!Win32Window::HandleCreated()) return false;

  const RECT frame = ClientBounds();
  view_controller_ = std::make_unique<ViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
  // Without an engine or a view the window cannot run the application; the
  // controller stays with this object until it is destroyed.
  if (!view_controller_->engine() || !view_controller_->view()) return false;

  RegisterHostPlugins(view_controller_->engine());
  AttachContent(QiroViewGetHwnd(view_controller_->view()));

  // Shown only once the engine has drawn: never an empty frame first. The
  // forced frame makes sure a next frame follows even when the first one was
  // drawn before the callback was set.
  QiroEngineSetNextFrameCallback(
      view_controller_->engine(), [](void* self) { static_cast<HostWindow*>(self)->ShowNormal(); }, this);
  view_controller_->ForceRedraw();
  return true;
}

LRESULT HostWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (view_controller_) {
    if (std::optional<LRESULT> result = view_controller_->HandleTopLevelWindowProc(hwnd, message, wparam, lparam)) {
      return *result;
    }
  }
  if (message == WM_FONTCHANGE && view_controller_ && view_controller_->engine()) {
    QiroEngineReloadSystemFonts(view_controller_->engine());
  }
  return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

void HostWindow::HandleTeardown() {
  if (view_controller_) {
    // Cleared before it is destroyed: messages sent while the engine shuts
    // down find no controller.
    std::unique_ptr<ViewController> controller = std::move(view_controller_);
    controller.reset();
  }
  Win32Window::HandleTeardown();
}

}  // namespace qiro::win32host
