#pragma once
// The main window: puts the engine's view into a top-level window, registers
// the plug-ins, and shows the window once the engine has drawn a frame.
#include <QString>

#include <memory>

#include "engine/view_controller.h"
#include "engine_project.h"
#include "top_level_window.h"

namespace qiro::host {

class HostWindow : public TopLevelWindow {
 public:
  // `baseDir`: the folder the project's relative paths are resolved against.
  HostWindow(const EngineProject& project, const QString& baseDir);
  ~HostWindow() override;

  ViewController* viewController() const { return controller_.get(); }

 protected:
  bool HandleCreated() override;
  bool HandleEvent(QEvent* event) override;
  void HandleTeardown() override;

 private:
  EngineProject project_;
  QString baseDir_;
  std::unique_ptr<ViewController> controller_;
};

}  // namespace qiro::host
