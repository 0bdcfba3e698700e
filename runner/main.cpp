// The host executable: opens the main window, has the engine run the
// application library from the data folder beside the executable, and runs
// the event loop until the window is closed.
//   exit code 0: the main window was closed, or Qiro was already running on
//                this data folder (its window is brought to the front instead)
//   exit code 1: the main window (or the engine inside it) could not be
//                created, or there is no display to show it on
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "command_line.h"
#include "display.h"
#include "host_window.h"
#include "single_instance.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT close the main window the way the user would, so that
// the application shuts down in order and the process exits with 0.
std::unique_ptr<QSocketNotifier> closeOnTerminate(qiro::host::HostWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return nullptr;
  auto notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [&window] {
    char c;
    [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
    if (auto* native = window.nativeWindow()) native->close();
  });
  struct sigaction sa {};
  sa.sa_handler = onTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  return notifier;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qiro::host;
  // Read before Qt removes its own options from argv.
  std::vector<std::string> arguments = ReadCommandLineArguments(argc, argv);
  if (const auto missing = MissingDisplay(argc, argv)) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }

  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Qiro"));
  app.setOrganizationName(QStringLiteral("Qiro"));
  app.setQuitOnLastWindowClosed(false);

  // A second Qiro on the same data would find the first one's boxes locked:
  // it shows the running window instead, and touches nothing.
  SingleInstance instance;
  switch (instance.claim()) {
    case SingleInstance::Role::first:
      break;
    case SingleInstance::Role::raised:
      std::fprintf(stderr, "[host] Qiro is already open: its window was brought to the front\n");
      return 0;
    case SingleInstance::Role::running:
      std::fprintf(stderr, "Qiro is already open\n");
      return 0;
  }

  EngineProject project = EngineProject::forDataFolder(QStringLiteral("data"));
  project.entryPointArguments = std::move(arguments);

  int exitCode = 0;
  {
    HostWindow window(project, QCoreApplication::applicationDirPath());
    if (!window.Open(QStringLiteral("Qiro"), WindowOrigin{10, 10}, WindowSize{1280, 720})) {
      exitCode = 1;
    } else {
      window.SetExitOnDestroy(true);
      instance.onRaise([&window] {
        QQuickWindow* native = window.nativeWindow();
        // Before its first frame the window is still hidden; it shows itself then.
        if (!native || !native->isVisible()) return;
        if (native->windowStates() & Qt::WindowMinimized) native->showNormal();
        native->raise();
        native->requestActivate();
      });
      auto notifier = closeOnTerminate(window);
      app.exec();
    }
  }
  return exitCode;
}
