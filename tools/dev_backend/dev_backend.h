#pragma once
// The development backend: an HTTP server on loopback that answers under the
// API base path /api/v1 with state held in memory. Tests start it in-process
// on an ephemeral port (or run the qiro_dev_backend program) and may inject a
// fault per route: a status with an error body, a delay, or a dropped
// connection.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qiro::devbackend {

inline constexpr const char* kApiBasePath = "/api/v1";

struct Fault {
  int status = 0;                      // 0: answer normally after the delay
  std::string body;                    // sent with `status` (JSON)
  std::chrono::milliseconds delay{0};  // before anything is answered
  bool dropConnection = false;         // close the connection without an answer
  int times = -1;                      // how many requests it hits; -1 for all
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
};

class DevBackend {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  DevBackend();
  ~DevBackend();
  DevBackend(const DevBackend&) = delete;
  DevBackend& operator=(const DevBackend&) = delete;

  // Adds a route; `pattern` is a regular expression for the path below the
  // API base path, e.g. "/health" or R"(/stores/([^/]+))".
  void route(const std::string& method, const std::string& pattern, Handler handler);

  // Faults match the method and the full path below the API base path.
  void injectFault(const std::string& method, const std::string& path, Fault fault);
  void clearFaults();

  // Binds to 127.0.0.1 (port 0 picks a free one) and serves on a background
  // thread. Returns the port, or nullopt when it could not bind.
  std::optional<int> start(int port = 0);
  void stop();
  int port() const { return port_; }
  std::string baseUrl() const;

  std::vector<RecordedRequest> requests() const;

 private:
  struct FaultEntry {
    std::string method;
    std::string path;
    Fault fault;
  };
  void record(const httplib::Request& req);
  httplib::Server::HandlerResponse applyFault(const httplib::Request& req, httplib::Response& res);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<FaultEntry> faults_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace qiro::devbackend
