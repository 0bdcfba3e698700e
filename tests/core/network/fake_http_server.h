#pragma once
// An HTTP server on an ephemeral loopback port for tests, serving on a thread
// of its own: handlers are registered per method and exact (decoded) path and
// every request is recorded. Handlers run on the server's thread.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/network/http_client.h"
#include "support/test_support.h"

namespace qiro::test {

struct SeenRequest {
  std::string method;
  std::string path;  // decoded
  std::string body;
  httplib::Headers headers;
  httplib::Params params;
  httplib::MultipartFormDataMap files;

  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
};

class FakeHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  FakeHttpServer() {
    const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
      Handler handler;
      {
        std::scoped_lock lock(mutex_);
        seen_.push_back({req.method, req.path, req.body, req.headers, req.params, req.files});
        const auto it = handlers_.find({req.method, req.path});
        if (it != handlers_.end()) handler = it->second;
      }
      cv_.notify_all();
      if (handler) {
        handler(req, res);
      } else {
        res.status = 404;
        res.set_content(R"({"error":{"code":"NOT_FOUND","message":"Not found"}})", "application/json");
      }
    };
    // The HTTP library compresses answers typed exactly "application/json"
    // when the client accepts it, about a second per few hundred kilobytes:
    // a charset parameter keeps the same type uncompressed.
    server_.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.get_header_value("Content-Type") != "application/json") return;
      res.headers.erase("Content-Type");
      res.set_header("Content-Type", "application/json; charset=utf-8");
    });
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    server_.Put(".*", dispatch);
    server_.Patch(".*", dispatch);
    server_.Delete(".*", dispatch);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~FakeHttpServer() {
    release();
    server_.stop();
    thread_.join();
  }

  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  void on(const std::string& method, const std::string& path, Handler handler) {
    std::scoped_lock lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
  }

  // A JSON answer with this status.
  void answer(const std::string& method, const std::string& path, int status, std::string body) {
    on(method, path, [status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
  }

  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string baseUrl() const { return origin() + "/api/v1"; }

  std::vector<SeenRequest> requests() const {
    std::scoped_lock lock(mutex_);
    return seen_;
  }
  std::vector<SeenRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<SeenRequest> out;
    for (auto& r : requests()) {
      if (r.method == method && r.path == path) out.push_back(r);
    }
    return out;
  }
  std::size_t count(const std::string& method, const std::string& path) const { return requests(method, path).size(); }

  // For handlers: blocks until release() (or the server goes away), at most 10 s.
  void waitForRelease() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
  }
  void release() {
    {
      std::scoped_lock lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }
  // For handlers: blocks until `n` requests of this method and path arrived, at most 5 s.
  void waitForCount(const std::string& method, const std::string& path, std::size_t n) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(5), [&] {
      std::size_t seen = 0;
      for (auto& r : seen_) seen += (r.method == method && r.path == path) ? 1 : 0;
      return seen >= n;
    });
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  std::vector<SeenRequest> seen_;
  bool released_ = false;
};

// Lets every request `http` has in flight reach its answer, and what awaits
// it run on, before a test tears down the objects that sent them: a test
// that ends mid-request would otherwise leave their coroutines suspended.
inline void finishRequestsInFlight(HttpClient& http) {
  spinUntil([&] { return http.requestsInFlight() == 0; }, std::chrono::seconds(30));
  drainEvents();
}

}  // namespace qiro::test
