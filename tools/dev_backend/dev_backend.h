#pragma once
// The development backend: the shop's REST API on loopback, for development,
// demos and tests. It answers under the API base path /api/v1 with the
// envelope {"data": ...} on success and {"error": {"code", "message", ...}}
// on failure, keeps its state in SQLite (a file in a data folder, or memory
// only) and seeds a demo account on first start (credentials in `demo`).
//
// Tests start it in-process on an ephemeral port; the qiro_dev_backend
// program serves it until SIGINT/SIGTERM. Besides the API it offers:
//   - faults per route (a status with an error body, a delay, a dropped
//     connection, or an answer dropped after the request was carried out),
//     injected in-process or through the admin path;
//   - a maintenance switch: every route except GET /health answers 503
//     MAINTENANCE_MODE;
//   - a log of every request it received (a bounded summary, secrets
//     redacted);
//   - extra routes added by tests (route()), which win over the built-in ones;
//   - the admin path /__admin/... (loopback callers only; the application
//     never calls it): GET/PUT maintenance {"on": bool}, POST/DELETE faults,
//     GET/DELETE requests (secrets redacted), POST/DELETE voice-draft (the
//     next answer of the voice intake).
//
// Phone verification (the development verifier): POST
// /auth/register/verify-phone/send-code {phone, purpose: "signup"|"reset"}
// writes a six-digit code to the log and answers {verificationId}; POST
// /auth/register/verify-phone {phone, verificationId, code} answers
// {setupToken}. In memory mode the code is always 123456 unless
// Options::verificationCode says otherwise.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend_clock.h"

namespace qiro::devbackend {

inline constexpr const char* kApiBasePath = "/api/v1";
inline constexpr const char* kAdminBasePath = "/__admin";

// The account seeded on first start (README "Demo sign-in").
namespace demo {
inline constexpr const char* kOwnerPhone = "+237670000001";
inline constexpr const char* kOwnerPin = "1234";
inline constexpr const char* kOwnerName = "Amina Njoya";
inline constexpr const char* kSalespersonEmail = "vendeur@qiro.test";
inline constexpr const char* kSalespersonPin = "5678";
inline constexpr const char* kSalespersonName = "Paul Mbarga";
inline constexpr const char* kFirstStoreName = "Boutique Akwa";
inline constexpr const char* kSecondStoreName = "Epicerie Bastos";
}  // namespace demo

// Kinds of demo data beyond the account (see README "Demo data").
enum class DemoData {
  handsets,       // units and passports, the demo pictures, slow sellers
  dashboard,      // sales, debts, expenses and a receipt layout for the figures
  pointOfSale,    // a hybrid first store, services, customers, an unpaid invoice
  categories,     // "Spare parts", a phone with category values and no unit, a charger
  inventoryList,  // market references; a low, an out-of-stock and a deleted product
  sales,          // the sales history: a services-only sale, assistant orders
  changeIous,     // change IOUs: one by the salesperson, one at a sale, one settled
  customers,      // the customer book: credits part paid, settled and in default, a sale and an invoice
  invoices,       // an overdue, a paid (with its sale), a cancelled, a customer's and a euro invoice
  employees,      // commission rates, an open invitation, service sales by each worker
  jobs,           // open, ready and cancelled repair jobs, an inactive service
  analytics,      // sales over this year and the last, three payment methods, a refund today
  support,        // the owner's closed support ticket with a short exchange
  engagement,     // the demo owner's notifications: two unread alerts and an older read one
  storeSettings,  // the first store listed on the assistant (4.34 over 12 ratings), the second not
  largeStore,     // 20,000 products and 50,000 sales of 3 lines in the first store; never by default
};
// Every kind the program seeds by default (all but largeStore).
std::set<DemoData> allDemoData();

struct Options {
  // Folder of the state file (created when missing); empty keeps the state
  // in memory for the life of the object.
  std::string dataDir;
  std::chrono::seconds accessTokenLifetime{3600};
  std::chrono::seconds refreshTokenLifetime{30 * 24 * 3600};
  // Wrong PINs in a row that lock an account, and for how long.
  int maxPinAttempts = 5;
  std::chrono::minutes lockDuration{15};
  // The code the development verifier accepts. Unset: 123456 in memory
  // mode, a fresh random code per request with a data folder.
  std::optional<std::string> verificationCode;
  bool seed = true;         // seed the demo account into an empty state
  // With `seed`: these kinds of demo data too. Each is kept under a marker
  // of its own in the state, so that a state seeded before a kind existed
  // gains it at the next start. The program seeds them all; in-process
  // backends of the tests name what they need.
  std::set<DemoData> demoData;
  bool maintenance = false;  // start in maintenance
  bool logRequests = false;  // one log line per request (no bodies)
  std::shared_ptr<Clock> clock;  // null: the system clock
  // Where log lines go; null: standard error.
  std::function<void(const std::string&)> log;
};

struct Fault {
  int status = 0;                      // 0: answer normally after the delay
  std::string body;                    // sent with `status` (JSON)
  std::chrono::milliseconds delay{0};  // before anything is answered
  bool dropConnection = false;         // close the connection without an answer
  // Handle the request as usual (its changes are committed), then close the
  // connection without the answer: the client cannot tell whether it arrived.
  bool dropAnswer = false;
  int times = -1;                      // how many requests it hits; -1 for all
};

// A request as the log keeps it: never the raw body. `body` is a JSON body
// of at most 8 KiB as compact JSON with PINs, codes and tokens replaced by
// "***", or a note of the body's size for anything else ("(5000000 bytes)",
// "(12 bytes, not JSON)"); `headers` has the Authorization value as
// "Bearer ***".
struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
};

class State;

class DevBackend {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit DevBackend(Options options = {});
  ~DevBackend();
  DevBackend(const DevBackend&) = delete;
  DevBackend& operator=(const DevBackend&) = delete;

  // Adds a route; `pattern` is a regular expression for the path below the
  // API base path, e.g. "/health" or R"(/stores/([^/]+))". Added routes are
  // tried before the built-in ones.
  void route(const std::string& method, const std::string& pattern, Handler handler);

  // Faults match the method and the full path below the API base path.
  void injectFault(const std::string& method, const std::string& path, Fault fault);
  void clearFaults();

  void setMaintenance(bool on);
  bool maintenance() const;

  // Binds to 127.0.0.1 (port 0 picks a free one) and serves on a background
  // thread. Returns the port, or nullopt when it could not bind.
  std::optional<int> start(int port = 0);
  void stop();
  int port() const { return port_; }
  std::string baseUrl() const;

  // The requests received as the log keeps them, oldest first (the latest
  // 10,000 at most).
  std::vector<RecordedRequest> requests() const;
  void clearRequests();

  // Adds a salesperson to a store (the owner's invitation, for demos and
  // tests). With `temporaryPin` the first sign-in asks for a PIN of their
  // own. `permissions` are the flags granted, e.g. "can_view_credit".
  // Returns the new user's id; throws std::runtime_error for an unknown
  // store or an e-mail already in use.
  // The bodies of a store's live records of `collection` in change order
  // (what a route kept, e.g. "voice_intake_calls"), for tests.
  std::vector<nlohmann::ordered_json> storedRecords(const std::string& collection, const std::string& storeId);

  std::string addSalesperson(const std::string& storeId, const std::string& email,
                             const std::string& fullName, const std::string& pin,
                             bool temporaryPin, const std::vector<std::string>& permissions);

  // Adds a store with nothing in it (no products, services or customers) to
  // the stores of the owner with this phone, for demos and tests. Returns the
  // new store's id; throws std::runtime_error for an unknown owner.
  std::string addStore(const std::string& ownerPhone, const std::string& name, const std::string& category,
                       const std::string& city);

 private:
  struct ExtraRoute;
  struct FaultEntry {
    std::string method;
    std::string path;
    Fault fault;
  };
  void record(const httplib::Request& req);
  void logLine(const std::string& line) const;
  void dispatch(const httplib::Request& req, httplib::Response& res);
  void admin(const httplib::Request& req, httplib::Response& res);
  bool serveExtraRoute(const httplib::Request& req, httplib::Response& res);
  httplib::Server::HandlerResponse applyFault(const httplib::Request& req, httplib::Response& res);

  Options options_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<State> state_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;       // faults, requests, extra routes, maintenance
  std::mutex stateMutex_;          // the state: one request at a time
  std::vector<FaultEntry> faults_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::shared_ptr<ExtraRoute>> extraRoutes_;
  bool maintenance_ = false;
};

}  // namespace qiro::devbackend
