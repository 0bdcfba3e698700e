#include "host_window.h"

#include <QEvent>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

#include "host_plugins.h"

namespace qiro::host {

namespace {
// The CPU time the whole process (every thread) has used so far.
double processCpuMilliseconds() {
  timespec ts{};
  if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return -1;
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
}  // namespace

HostWindow::HostWindow(const EngineProject& project, const QString& baseDir)
    : project_(project), baseDir_(baseDir) {}

HostWindow::~HostWindow() {
  // The controller (engine and application) goes while the window still exists.
  controller_.reset();
  Teardown();
}

bool HostWindow::HandleCreated() {
  if (!TopLevelWindow::HandleCreated()) return false;
  const QRect frame = ClientBounds();
  controller_ = std::make_unique<ViewController>(project_, baseDir_, frame.width(), frame.height());
  if (!controller_->engine() || !controller_->view()) {
    const auto& error = controller_->error();
    std::fprintf(stderr, "[host] engine could not start: %s\n", error ? error->message.c_str() : "unknown reason");
    return false;
  }
  RegisterHostPlugins(*controller_->engine());
  AttachContent(controller_->view());
  // What a page asks to build asynchronously (a Loader so marked) is built
  // in slices between this window's frames; without a controller the engine
  // builds it at once.
  if (QQuickWindow* window = nativeWindow()) {
    controller_->engine()->qmlEngine()->setIncubationController(window->incubationController());
  }
  controller_->SetNextFrameCallback([this] {
    ShowNormal();
    std::fprintf(stderr, "[host] first frame drawn (cpu %.1f ms)\n", processCpuMilliseconds());
    // The launcher icon, for the task bar and the window switcher: read
    // once the first frame is up, so it never delays it.
    if (QQuickWindow* window = nativeWindow()) {
      window->setIcon(QIcon(baseDir_ + QLatin1Char('/') + project_.assetsPath + QStringLiteral("/launcher/icon.png")));
    }
  });
  controller_->ForceRedraw();
  return true;
}

bool HostWindow::HandleEvent(QEvent* event) {
  if (controller_ && controller_->HandleTopLevelWindowEvent(event)) return true;
  if (event->type() == QEvent::ApplicationFontChange && controller_ && controller_->engine()) {
    controller_->engine()->ReloadSystemFonts();
  }
  return TopLevelWindow::HandleEvent(event);
}

void HostWindow::HandleTeardown() {
  if (controller_) {
    auto controller = std::move(controller_);
    controller.reset();
  }
  TopLevelWindow::HandleTeardown();
}

}  // namespace qiro::host
