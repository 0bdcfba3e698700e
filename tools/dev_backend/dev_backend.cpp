#include "dev_backend.h"

#include <nlohmann/json.hpp>

namespace qiro::devbackend {

DevBackend::DevBackend() {
  server_.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return applyFault(req, res); });
  server_.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    record(req);
    if (res.body.empty()) {
      nlohmann::ordered_json body{{"error", {{"code", "NOT_FOUND"}, {"message", "Not found"}}}};
      res.set_content(body.dump(), "application/json");
    }
  });
  route("GET", "/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
}

DevBackend::~DevBackend() { stop(); }

void DevBackend::record(const httplib::Request& req) {
  std::scoped_lock lock(mutex_);
  requests_.push_back({req.method, req.path, req.body, req.headers});
}

void DevBackend::route(const std::string& method, const std::string& pattern, Handler inner) {
  const std::string full = std::string(kApiBasePath) + pattern;
  // Requests are recorded before they are answered, so a client that has its
  // answer also finds its request in requests().
  Handler handler = [this, inner = std::move(inner)](const httplib::Request& req, httplib::Response& res) {
    record(req);
    inner(req, res);
  };
  if (method == "GET") {
    server_.Get(full, handler);
  } else if (method == "POST") {
    server_.Post(full, handler);
  } else if (method == "PUT") {
    server_.Put(full, handler);
  } else if (method == "PATCH") {
    server_.Patch(full, handler);
  } else if (method == "DELETE") {
    server_.Delete(full, handler);
  }
}

void DevBackend::injectFault(const std::string& method, const std::string& path, Fault fault) {
  std::scoped_lock lock(mutex_);
  faults_.push_back({method, std::string(kApiBasePath) + path, std::move(fault)});
}

void DevBackend::clearFaults() {
  std::scoped_lock lock(mutex_);
  faults_.clear();
}

httplib::Server::HandlerResponse DevBackend::applyFault(const httplib::Request& req,
                                                         httplib::Response& res) {
  std::optional<Fault> hit;
  {
    std::scoped_lock lock(mutex_);
    for (auto& f : faults_) {
      if (f.method == req.method && f.path == req.path && f.fault.times != 0) {
        if (f.fault.times > 0) --f.fault.times;
        hit = f.fault;
        break;
      }
    }
  }
  if (!hit) return httplib::Server::HandlerResponse::Unhandled;
  if (hit->dropConnection || hit->status != 0) record(req);  // answered here, body unread
  if (hit->delay.count() > 0) std::this_thread::sleep_for(hit->delay);
  if (hit->dropConnection) {
    // Promise a body and write none of it: the connection closes mid-answer.
    res.status = 200;
    res.set_content_provider(
        1024, "application/json",
        [](size_t, size_t, httplib::DataSink&) { return false; });
    return httplib::Server::HandlerResponse::Handled;
  }
  if (hit->status == 0) return httplib::Server::HandlerResponse::Unhandled;
  res.status = hit->status;
  res.set_content(hit->body, "application/json");
  return httplib::Server::HandlerResponse::Handled;
}

std::optional<int> DevBackend::start(int port) {
  const char* host = "127.0.0.1";
  int bound = port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return std::nullopt;
  port_ = bound;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void DevBackend::stop() {
  if (thread_.joinable()) {
    server_.stop();
    thread_.join();
  }
}

std::string DevBackend::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + kApiBasePath;
}

std::vector<RecordedRequest> DevBackend::requests() const {
  std::scoped_lock lock(mutex_);
  return requests_;
}

}  // namespace qiro::devbackend
