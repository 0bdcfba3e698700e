/*
 * Flattens an EngineProject into the C structure the engine takes, creates the view controller
 * from it and forwards later calls to that handle. When creation returns null, the accessors give
 * null, redraw does nothing and messages stay unhandled. The destructor destroys the handle once,
 * since the class cannot be copied.
 */
#include "view_controller.h"

namespace qiro::win32host {

ViewController::ViewController(int width, int height, const EngineProject& project) {
  std::vector<const char*> argv;
  // `argv` is local, so the array ends with the constructor; its entries and the paths below point
  // into the strings of `project`.
  argv.reserve(project.entry_point_arguments.size());
  for (const std::string& argument : project.entry_point_arguments) argv.push_back(argument.c_str());

  QiroEngineProject properties{};
  properties.assets_path = project.assets_path.c_str();
  properties.icu_data_path = project.icu_data_path.c_str();
  properties.application_library_path = project.application_library_path.c_str();
  // An empty name, like an empty argument list below, is passed as null.
  properties.entry_point_name = project.entry_point_name.empty() ? nullptr : project.entry_point_name.c_str();
  properties.entry_point_argc = static_cast<int>(argv.size());
  properties.entry_point_argv = argv.empty() ? nullptr : argv.data();
  properties.engine_options[0] = project.engine_options[0];
  properties.engine_options[1] = project.engine_options[1];
  controller_ = QiroEngineCreateViewController(width, height, &properties);
}

ViewController::~ViewController() {
  if (controller_) QiroEngineDestroyViewController(controller_);
}

QiroEngineRef ViewController::engine() const {
  return controller_ ? QiroViewControllerGetEngine(controller_) : nullptr;
}

QiroViewRef ViewController::view() const { return controller_ ? QiroViewControllerGetView(controller_) : nullptr; }

void ViewController::ForceRedraw() {
  if (controller_) QiroViewControllerForceRedraw(controller_);
}

std::optional<LRESULT> ViewController::HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                                LPARAM lparam) {
  LRESULT result = 0;
  // `result` counts only when the hook returns true, so a handled 0 stays distinct from an
  // unhandled message.
  if (controller_ && QiroViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam, lparam, &result)) {
    return result;
  }
  return std::nullopt;
}

}  // namespace qiro::win32host
