// qiro_dev_backend: serves the development backend on 127.0.0.1 until it
// receives SIGINT or SIGTERM. Prints the base URL once listening; log lines
// (verification codes among them) go to standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dev_backend.h"

namespace {

// The handler and the wait loop in main share only this flag. volatile sig_atomic_t is the type a
// signal handler may portably write, so the handler sets it and leaves the shutdown to the main
// thread.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: %s [--port N] [--data-dir DIR | --memory] [options]\n"
    "  --port N               listen on 127.0.0.1:N (default: a free port)\n"
    "  --data-dir DIR         keep the state in DIR/backend.sqlite (created when missing)\n"
    "  --memory               keep the state in memory only (the default)\n"
    "  --access-ttl SECONDS   lifetime of access tokens (default 3600)\n"
    "  --refresh-ttl SECONDS  lifetime of refresh tokens (default 2592000)\n"
    "  --pin-attempts N       wrong PINs that lock an account (default 5)\n"
    "  --lock-minutes N       how long a lock lasts (default 15)\n"
    "  --verification-code C  the one code the phone verifier accepts\n"
    "                         (default: 123456 with --memory, else a random code per request, logged)\n"
    "  --no-seed              do not seed the demo account (nor its demo data) into an empty state\n"
    "  --maintenance          start in maintenance (503 MAINTENANCE_MODE on every route, /health too)\n"
    "  --log-requests         log one line per request\n"
    "  --large-store          also seed 20,000 products and 50,000 sales into the first demo store (once)\n"
    "Admin path (loopback only): /__admin/maintenance, /__admin/faults, /__admin/requests\n";

// Accepts a whole argument as a non-negative decimal: "80" passes, while "80x" fails because
// parsing stops before the terminator, "" because nothing is consumed, and "-1" on the sign check.
// `out` is written even on failure, so use it only after a true result.
bool number(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  qiro::devbackend::Options options;
  // Set before parsing so that --large-store can add its kind to the default ones.
  options.demoData = qiro::devbackend::allDemoData();
  long long port = 0;
  bool memory = false;
  for (int i = 1; i < argc; ++i) {
    // Options are read left to right, and a repeated one overrides its earlier value. A branch
    // that takes a value must advance `i` itself, or the value would be read as the next option.
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::printf(kUsage, argv[0]);
      return 0;
    }
    // A missing or unacceptable value makes the condition false, so "--port 70000" matches no
    // later branch either and ends in the usage text with exit code 2.
    if (arg == "--port" && hasValue && number(argv[i + 1], n) && n <= 65535) {
      port = n;
      ++i;
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--memory") {
      memory = true;
    } else if (arg == "--access-ttl" && hasValue && number(argv[i + 1], n) && n > 0) {
      options.accessTokenLifetime = std::chrono::seconds(n);
      ++i;
    } else if (arg == "--refresh-ttl" && hasValue && number(argv[i + 1], n) && n > 0) {
      options.refreshTokenLifetime = std::chrono::seconds(n);
      ++i;
    } else if (arg == "--pin-attempts" && hasValue && number(argv[i + 1], n) && n > 0 && n < 100) {
      options.maxPinAttempts = static_cast<int>(n);
      ++i;
    } else if (arg == "--lock-minutes" && hasValue && number(argv[i + 1], n) && n > 0) {
      options.lockDuration = std::chrono::minutes(n);
      ++i;
    } else if (arg == "--verification-code" && hasValue) {
      options.verificationCode = argv[++i];
    } else if (arg == "--no-seed") {
      options.seed = false;
    } else if (arg == "--maintenance") {
      options.maintenance = true;
    } else if (arg == "--large-store") {
      options.demoData.insert(qiro::devbackend::DemoData::largeStore);
    } else if (arg == "--log-requests") {
      options.logRequests = true;
    } else {
      std::fprintf(stderr, kUsage, argv[0]);
      return 2;
    }
  }
  // Checked after the loop so that the order of the two options does not matter. An empty dataDir
  // already selects memory, so `memory` serves only to detect this conflict.
  if (memory && !options.dataDir.empty()) {
    std::fprintf(stderr, "[dev-backend] --memory and --data-dir exclude each other\n");
    return 2;
  }
  // Declared outside the try block because the backend must outlive it; only construction is
  // reported as a state error.
  std::unique_ptr<qiro::devbackend::DevBackend> backend;
  try {
    backend = std::make_unique<qiro::devbackend::DevBackend>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[dev-backend] cannot open the state: %s\n", e.what());
    return 1;
  }
  // The cast cannot truncate, since parsing limits the port to 65535.
  const auto bound = backend->start(static_cast<int>(port));
  if (!bound) {
    std::fprintf(stderr, "[dev-backend] cannot listen on 127.0.0.1:%lld\n", port);
    return 1;
  }
  // Printed after start() because with port 0 the actual port is known only then.
  std::printf("[dev-backend] listening on %s (state: %s)\n", backend->baseUrl().c_str(),
              options.dataDir.empty() ? "memory" : options.dataDir.c_str());
  // Stdout is usually block-buffered when piped, so without the flush a program waiting for the
  // URL might not see it while the server runs.
  std::fflush(stdout);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Reached up to about 100 ms after the signal, when the loop next checks the flag.
  backend->stop();
  return 0;
}
