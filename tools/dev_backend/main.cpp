// qiro_dev_backend [--port N]: serves the development backend on 127.0.0.1
// until it receives SIGINT or SIGTERM. Prints the base URL once listening.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dev_backend.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
      return 2;
    }
  }
  qiro::devbackend::DevBackend backend;
  const auto bound = backend.start(port);
  if (!bound) {
    std::fprintf(stderr, "[dev-backend] cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("[dev-backend] listening on %s\n", backend.baseUrl().c_str());
  std::fflush(stdout);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  backend.stop();
  return 0;
}
