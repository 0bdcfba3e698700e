// The end-to-end tests' main: a GUI application on the real X server
// ($DISPLAY, the xcb platform), named as the host names the application so
// that it finds the settings the harness writes.
//
// A test that crashes prints where it was before it dies: the runner keeps
// only its log, and the machine that ran it keeps no core.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace {

void printBacktraceAndDie(int signal) {
  constexpr char kHead[] = "[e2e] crashed; the stack, innermost first:\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kHead, sizeof kHead - 1);
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void printBacktraceOnCrash() {
  // The unwinder is loaded now, not inside the handler.
  void* warm[1];
  ::backtrace(warm, 1);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(signal, printBacktraceAndDie);
}

}  // namespace

int main(int argc, char** argv) {
  printBacktraceOnCrash();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Qiro"));
  app.setOrganizationName(QStringLiteral("Qiro"));
  app.setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
