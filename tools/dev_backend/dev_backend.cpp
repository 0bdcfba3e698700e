#include "dev_backend.h"

#include <cstdio>
#include <stdexcept>
#include <regex>

#include "seed_dashboard.h"
#include "routes.h"
#include "state.h"

namespace qiro::devbackend {

struct DevBackend::ExtraRoute {
  std::string method;
  std::regex pattern;
  Handler handler;
};

namespace {

struct CompiledRoute {
  const Route* route;
  std::vector<std::string> segments;  // "{}" matches any one segment
};

std::vector<std::string> split(std::string_view pattern) {
  std::vector<std::string> out;
  std::size_t pos = 1;
  while (pos <= pattern.size()) {
    const auto slash = pattern.find('/', pos);
    out.emplace_back(pattern.substr(pos, slash == std::string_view::npos ? pattern.npos : slash - pos));
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return out;
}

const std::vector<CompiledRoute>& routeTable() {
  static const std::vector<CompiledRoute> table = [] {
    std::vector<CompiledRoute> out;
    // One group per line: each area's routes file adds its own.
    for (auto routes : {
             authRoutes(),
             accountRoutes(),
             storeRoutes(),
             syncRoutes(),
             settingsRoutes(),
             importRoutes(),
             photoRoutes(),
             storeLogoRoutes(),
             inventoryRoutes(),
             catalogueRoutes(),
             voiceRoutes(),
             salesRoutes(),
             productHistoryRoutes(),
             employeeRoutes(),
             reportRoutes(),
             supportRoutes(),
             achievementRoutes(),
             aiRoutes(),
             notificationRoutes(),
             storeSettingsRoutes(),
             exportRoutes(),
         }) {
      for (const Route& r : routes) out.push_back({&r, split(r.pattern)});
    }
    return out;
  }();
  return table;
}

bool matches(const CompiledRoute& r, const std::vector<std::string>& segments, std::size_t from,
             std::vector<std::string>& params) {
  if (segments.size() - from != r.segments.size()) return false;
  params.clear();
  for (std::size_t i = 0; i < r.segments.size(); ++i) {
    const std::string& s = segments[from + i];
    if (r.segments[i] == "{}") {
      params.push_back(s);
    } else if (r.segments[i] != s) {
      return false;
    }
  }
  return true;
}

// The media type of every JSON answer. Its charset parameter also keeps the
// HTTP library from compressing the answer (it compresses only bare
// "application/json"): on loopback, brotli at its highest quality cost
// seconds per page of a large store's sales and saved nothing.
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Texts that came from a path are checked UTF-8, but an echo of a raw path
// in a message need not be: such bytes are written as U+FFFD.
void send(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool isLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

// What the request log keeps of a request: never the raw body. A JSON body
// of at most kLoggedBodyBytes is kept as compact JSON with its PINs, codes
// and tokens replaced by "***"; any other body only as a note of its size.
// The Authorization header is kept as "Bearer ***".
constexpr std::size_t kLoggedBodyBytes = 8 * 1024;

// Replaces secrets in place. `v` came from parseLimited, so the recursion is
// as shallow as the body's nesting limit.
void redactSecrets(Json& v) {
  static const std::vector<std::string> secrets = {"pin",        "currentPin",      "newPin",       "code",
                                                   "setupToken", "firstLoginToken", "refreshToken", "accessToken"};
  if (v.is_object()) {
    for (auto& [k, item] : v.items()) {
      if (std::find(secrets.begin(), secrets.end(), k) != secrets.end() && item.is_string()) {
        item = "***";
      } else {
        redactSecrets(item);
      }
    }
  } else if (v.is_array()) {
    for (auto& item : v) redactSecrets(item);
  }
}

std::string loggedBody(const std::string& body) {
  if (body.empty()) return {};
  const std::string size = std::to_string(body.size()) + " bytes";
  if (body.size() > kLoggedBodyBytes) return "(" + size + ")";
  std::optional<Json> parsed = parseLimited(body);
  if (!parsed) return "(" + size + ", not JSON)";
  redactSecrets(*parsed);
  return parsed->dump(-1, ' ', false, Json::error_handler_t::replace);
}

httplib::Headers loggedHeaders(const httplib::Headers& headers) {
  httplib::Headers out;
  for (const auto& [name, value] : headers) {
    const bool secret = name == "Authorization" && !value.empty();
    out.emplace(name, secret ? "Bearer ***" : value);
  }
  return out;
}

// A logged request as the admin path lists it: the body as JSON when the
// log kept it as JSON, else the log's note.
Json listedRequest(const RecordedRequest& r) {
  Json headers = Json::object();
  for (const auto& [name, value] : r.headers) headers[name] = value;
  std::optional<Json> body = r.body.empty() ? std::nullopt : parseLimited(r.body);
  return {{"method", r.method}, {"path", r.path}, {"headers", headers}, {"body", body ? *body : Json(r.body)}};
}

// Set by a fault on the response of a request whose answer is to be dropped
// once the request was carried out; never sent.
constexpr const char* kDropAnswerMark = "X-Qiro-Drop-Answer";

// Promises a body and writes none of it: the connection closes mid-answer,
// after the request was carried out.
void breakAnswer(httplib::Response& res) {
  res.status = 200;
  res.body.clear();
  res.set_content_provider(1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
}

const char* codeForStatus(int status) {
  switch (status) {
    case 400: return "BAD_REQUEST";
    case 404: return "NOT_FOUND";
    case 405: return "METHOD_NOT_ALLOWED";
    case 413: return "PAYLOAD_TOO_LARGE";
    case 414: return "URI_TOO_LONG";
    default: return status >= 500 ? "INTERNAL_ERROR" : "HTTP_ERROR";
  }
}

// The demo data seeded after the account, in this order (the handsets go
// with the account itself, and their pictures once the address is known).
struct DemoSeed {
  DemoData kind;
  void (*run)(State&);
};
constexpr DemoSeed kDemoSeeds[] = {
    {DemoData::dashboard, seedDashboardDemo},
    {DemoData::pointOfSale, seedPointOfSale},
    {DemoData::categories, seedCategories},
    {DemoData::inventoryList, seedInventoryList},
    {DemoData::sales, seedSalesHistory},
    {DemoData::changeIous, seedChangeIous},
    {DemoData::customers, seedCustomersDemo},
    {DemoData::invoices, seedInvoices},
    {DemoData::employees, seedEmployees},
    {DemoData::jobs, seedJobs},
    {DemoData::analytics, seedAnalyticsDemo},
    {DemoData::support, seedSupport},
    {DemoData::engagement, seedEngagement},
    {DemoData::storeSettings, seedStoreSettings},
    {DemoData::largeStore, seedLargeStore},
};

}  // namespace

std::set<DemoData> allDemoData() {
  std::set<DemoData> all{DemoData::handsets};
  for (const DemoSeed& seed : kDemoSeeds) all.insert(seed.kind);
  all.erase(DemoData::largeStore);  // only on request (--large-store)
  return all;
}

DevBackend::DevBackend(Options options) : options_(std::move(options)) {
  clock_ = options_.clock ? options_.clock : std::make_shared<SystemClock>();
  maintenance_ = options_.maintenance;
  state_ = std::make_unique<State>(options_, *clock_, [this](const std::string& line) { logLine(line); });
  if (options_.seed) {
    seedDemo(*state_, options_.demoData.contains(DemoData::handsets));
    for (const auto& [kind, run] : kDemoSeeds) {
      if (options_.demoData.contains(kind)) run(*state_);
    }
    seedGlobalCatalogue(*state_);
  }

  // Address reuse only: with the library's default SO_REUSEPORT a second
  // backend would share the port and split the clients' sessions between
  // the two, where a taken port must fail to start.
  server_.set_socket_options([](auto sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
  });
  // The library writes an answer's head and body in two sends: with Nagle's
  // rule the body waited for the client's delayed acknowledgement of the
  // head, some 40 ms per answer, which a pull of one request per product
  // paid thousands of times over.
  server_.set_tcp_nodelay(true);
  server_.set_payload_max_length(4 * 1024 * 1024);
  server_.set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { return applyFault(req, res); });
  // Answers httplib gives on its own (an unknown method, a body too large)
  // still carry the error envelope.
  server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      send(res, res.status, errorBody(codeForStatus(res.status), res.status == 404 ? "Not found" : "Request refused"));
    }
  });
  server_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    send(res, 500, errorBody("INTERNAL_ERROR", "internal error"));
  });
  const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    // A fault may ask for the answer to be dropped once the request was carried out.
    const bool dropsAnswer = res.has_header(kDropAnswerMark);
    if (dropsAnswer) res.headers.erase(kDropAnswerMark);
    dispatch(req, res);
    if (dropsAnswer) breakAnswer(res);
  };
  server_.Get(".*", handler);
  server_.Post(".*", handler);
  server_.Put(".*", handler);
  server_.Patch(".*", handler);
  server_.Delete(".*", handler);
}

DevBackend::~DevBackend() { stop(); }

void DevBackend::logLine(const std::string& line) const {
  if (options_.log) {
    options_.log(line);
  } else {
    std::fprintf(stderr, "[dev-backend] %s\n", line.c_str());
    std::fflush(stderr);
  }
}

void DevBackend::record(const httplib::Request& req) {
  // A backend left running for days keeps the latest requests only.
  constexpr std::size_t kKept = 10'000;
  RecordedRequest logged{req.method, req.path, loggedBody(req.body), loggedHeaders(req.headers)};
  std::scoped_lock lock(mutex_);
  if (requests_.size() >= kKept) requests_.erase(requests_.begin(), requests_.begin() + kKept / 10);
  requests_.push_back(std::move(logged));
}

void DevBackend::route(const std::string& method, const std::string& pattern, Handler handler) {
  auto r = std::make_shared<ExtraRoute>(ExtraRoute{method, std::regex(std::string(kApiBasePath) + pattern),
                                                   std::move(handler)});
  std::scoped_lock lock(mutex_);
  extraRoutes_.push_back(std::move(r));
}

bool DevBackend::serveExtraRoute(const httplib::Request& req, httplib::Response& res) {
  std::shared_ptr<ExtraRoute> hit;
  {
    std::scoped_lock lock(mutex_);
    for (const auto& r : extraRoutes_) {
      if (r->method == req.method && std::regex_match(req.path, r->pattern)) {
        hit = r;
        break;
      }
    }
  }
  if (!hit) return false;
  hit->handler(req, res);
  return true;
}

void DevBackend::dispatch(const httplib::Request& req, httplib::Response& res) {
  if (startsWith(req.path, kAdminBasePath)) {
    admin(req, res);
    return;
  }
  // Requests are recorded before they are answered, so a client that has
  // its answer also finds its request in requests().
  record(req);
  const auto started = std::chrono::steady_clock::now();
  const auto logAnswer = [&] {
    if (!options_.logRequests) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    logLine(req.method + " " + req.path + " -> " + std::to_string(res.status) + " (" + std::to_string(ms) + " ms)");
  };
  const std::string base = kApiBasePath;
  // The health check answers like every route: the application leaves its
  // maintenance screen only once maintenance has really ended.
  if (maintenance()) {
    send(res, 503, errorBody("MAINTENANCE_MODE", "The service is down for maintenance. Please try again later."));
    logAnswer();
    return;
  }
  if (serveExtraRoute(req, res)) {
    logAnswer();
    return;
  }
  const auto segments = pathSegments(req.target);
  if (!startsWith(req.path, base + "/")) {
    send(res, 404, errorBody("NOT_FOUND", "Not found"));
  } else if (!segments) {
    send(res, 400, errorBody("INVALID_PATH", "a path segment is empty or holds an encoded '/', '?', '#' or '%'"));
  } else {
    const CompiledRoute* found = nullptr;
    std::vector<std::string> params;
    for (const auto& r : routeTable()) {
      if (r.route->method == req.method && matches(r, *segments, 2, params)) {
        found = &r;
        break;
      }
    }
    if (!found) {
      send(res, 404, errorBody("NOT_FOUND", "no route " + req.method + " " + req.path.substr(base.size())));
    } else {
      std::scoped_lock lock(stateMutex_);
      Ctx ctx{req, std::move(params), *state_, Json::object(), std::nullopt};
      try {
        SQLite::Transaction tx(state_->db());
        if (found->route->access != Access::Public) ctx.user = authenticate(*state_, req);
        const std::string current = req.get_header_value("X-Store-Id");
        if (found->route->access == Access::Store && !current.empty()) {
          const auto m = state_->member(current, ctx.user->id);
          if (!m || m->status != kMemberActive) {
            throw ApiError(403, "FORBIDDEN", "you have no access to the store in X-Store-Id");
          }
        }
        if (req.method != "GET" && req.method != "DELETE" && !req.is_multipart_form_data()) {
          ctx.body = parseBody(req.body);
        }
        Reply reply = found->route->handler(ctx);
        tx.commit();
        if (!reply.contentType.empty()) {
          res.status = reply.status;
          // Moved into the answer: a large export is not copied once more.
          res.body = std::move(reply.raw);
          res.set_header("Content-Type", reply.contentType);
        } else {
          send(res, reply.status, reply.body);
        }
      } catch (const ApiError& e) {
        send(res, e.status, errorBody(e.code, e.what(), e.extra));
      } catch (const std::exception& e) {
        logLine("internal error on " + req.method + " " + req.path + ": " + e.what());
        send(res, 500, errorBody("INTERNAL_ERROR", "internal error"));
      }
    }
  }
  logAnswer();
}

void DevBackend::admin(const httplib::Request& req, httplib::Response& res) {
  if (!isLoopback(req.remote_addr)) {
    send(res, 403, errorBody("FORBIDDEN", "the admin path answers loopback callers only"));
    return;
  }
  const std::string what = req.path.substr(std::string_view(kAdminBasePath).size());
  try {
    if (what == "/maintenance" && req.method == "GET") {
      send(res, 200, {{"data", {{"on", maintenance()}}}});
    } else if (what == "/maintenance" && (req.method == "PUT" || req.method == "POST")) {
      const Json body = parseBody(req.body);
      checkFields(body, {{"on", Kind::Bool, Need::Required}});
      setMaintenance(body["on"].get<bool>());
      send(res, 200, {{"data", {{"on", maintenance()}}}});
    } else if (what == "/requests" && req.method == "GET") {
      Json list = Json::array();
      for (const auto& r : requests()) list.push_back(listedRequest(r));
      send(res, 200, {{"data", {{"requests", std::move(list)}}}});
    } else if (what == "/requests" && req.method == "DELETE") {
      clearRequests();
      send(res, 200, {{"data", {{"cleared", true}}}});
    } else if (what == "/faults" && req.method == "POST") {
      const Json body = parseBody(req.body);
      checkFields(body, {{"method", Kind::Text, Need::Required},
                         {"path", Kind::Text, Need::Required},
                         {"status", Kind::Integer},
                         {"body", Kind::Any},
                         {"delayMs", Kind::Integer},
                         {"dropConnection", Kind::Bool},
                         {"dropAnswer", Kind::Bool},
                         {"times", Kind::Integer}});
      Fault f;
      f.status = static_cast<int>(integer(body, "status"));
      if (has(body, "body")) f.body = body["body"].is_string() ? body["body"].get<std::string>() : body["body"].dump();
      f.delay = std::chrono::milliseconds(integer(body, "delayMs"));
      f.dropConnection = flag(body, "dropConnection", false);
      f.dropAnswer = flag(body, "dropAnswer", false);
      f.times = static_cast<int>(integer(body, "times", -1));
      injectFault(text(body, "method"), text(body, "path"), f);
      send(res, 201, {{"data", {{"added", true}}}});
    } else if (what == "/voice-draft" && (req.method == "POST" || req.method == "DELETE")) {
      const Json body = req.method == "POST" ? parseBody(req.body) : Json::object();
      std::scoped_lock lock(stateMutex_);
      send(res, 200, {{"data", setNextVoiceDraft(*state_, req.method, body)}});
    } else if (what.starts_with("/support/")) {
      const Json body = req.method == "POST" ? parseBody(req.body) : Json::object();
      std::scoped_lock lock(stateMutex_);
      send(res, 200, {{"data", supportAdmin(*state_, req.method, what.substr(8), body)}});
    } else if (what == "/faults" && req.method == "DELETE") {
      clearFaults();
      send(res, 200, {{"data", {{"cleared", true}}}});
    } else {
      send(res, 404, errorBody("NOT_FOUND", "no admin route " + req.method + " " + what));
    }
  } catch (const ApiError& e) {
    send(res, e.status, errorBody(e.code, e.what(), e.extra));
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

void DevBackend::setMaintenance(bool on) {
  std::scoped_lock lock(mutex_);
  maintenance_ = on;
}

bool DevBackend::maintenance() const {
  std::scoped_lock lock(mutex_);
  return maintenance_;
}

httplib::Server::HandlerResponse DevBackend::applyFault(const httplib::Request& req, httplib::Response& res) {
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
    res.set_content_provider(1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
    return httplib::Server::HandlerResponse::Handled;
  }
  if (hit->dropAnswer) {
    // The request is carried out first; the route handler drops its answer.
    res.set_header(kDropAnswerMark, "1");
    return httplib::Server::HandlerResponse::Unhandled;
  }
  if (hit->status == 0) return httplib::Server::HandlerResponse::Unhandled;
  res.status = hit->status;
  res.set_content(hit->body, kJsonType);
  return httplib::Server::HandlerResponse::Handled;
}

std::optional<int> DevBackend::start(int port) {
  const char* host = "127.0.0.1";
  int bound = port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return std::nullopt;
  port_ = bound;
  if (options_.seed && options_.demoData.contains(DemoData::handsets)) {
    std::scoped_lock lock(stateMutex_);
    seedPhotos(*state_, "http://127.0.0.1:" + std::to_string(port_));
  }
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

std::string DevBackend::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + kApiBasePath; }

std::vector<RecordedRequest> DevBackend::requests() const {
  std::scoped_lock lock(mutex_);
  return requests_;
}

void DevBackend::clearRequests() {
  std::scoped_lock lock(mutex_);
  requests_.clear();
}

std::vector<Json> DevBackend::storedRecords(const std::string& collection, const std::string& storeId) {
  std::scoped_lock lock(stateMutex_);
  std::vector<Json> out;
  for (const Record& r : state_->records(collection, storeId, std::nullopt, false)) out.push_back(r.body);
  return out;
}

std::string DevBackend::addStore(const std::string& ownerPhone, const std::string& name, const std::string& category,
                                 const std::string& city) {
  std::scoped_lock lock(stateMutex_);
  const auto owner = state_->userByPhone(ownerPhone);
  if (!owner) throw std::runtime_error("no owner with phone " + ownerPhone);
  SQLite::Transaction tx(state_->db());
  const std::string id = state_->createStore(owner->id, name, category, city).id;
  tx.commit();
  return id;
}

std::string DevBackend::addSalesperson(const std::string& storeId, const std::string& email,
                                       const std::string& fullName, const std::string& pin, bool temporaryPin,
                                       const std::vector<std::string>& permissions) {
  std::scoped_lock lock(stateMutex_);
  SQLite::Transaction tx(state_->db());
  const std::string id = state_->addSalesperson(storeId, email, fullName, pin, temporaryPin, permissions);
  tx.commit();
  return id;
}

}  // namespace qiro::devbackend
