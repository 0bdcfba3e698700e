#pragma once
// Owns the engine's view controller, and with it the engine and its view
// (a child window). Destroying it shuts the engine and the application down.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/qiro_engine.h"
#include "engine_project.h"

namespace qiro::win32host {

class ViewController {
 public:
  ViewController(int width, int height, const EngineProject& project);
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  QiroEngineRef engine() const;
  QiroViewRef view() const;
  void ForceRedraw();
  // The engine's result when its hook took the message.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  QiroViewControllerRef controller_ = nullptr;
};

}  // namespace qiro::win32host
