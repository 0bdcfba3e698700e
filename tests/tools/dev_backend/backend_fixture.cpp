/*
 * Runs a development backend for a test and sends it JSON requests over loopback HTTP. start()
 * builds the backend, learns its port and points a new Api at it. The sign-in helpers go through
 * that Api and condense the answer into a Session, whose token and first store as() attaches to
 * later calls. A request therefore needs a successful start() before it.
 */
#include "backend_fixture.h"

namespace qiro::devbackend::testing {

// A text body or a missing error object gives an empty string. The checks come first because
// operator[] on a const Json must not be asked for an absent key.
std::string Answer::code() const {
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    return body["error"].value("code", "");
  }
  return "";
}

// The static null gives the reference something to point at when there is no data. Otherwise the
// result points into this Answer, so a caller that chains it on a temporary has to copy the Json.
const Json& Answer::data() const {
  static const Json none;
  return body.is_object() && body.contains("data") ? body["data"] : none;
}

Api::Api(int port) : client_("127.0.0.1", port) {
  // A stalled read or connect ends as a failed result, which call() turns into status 0 instead of
  // hanging the test.
  client_.set_read_timeout(10, 0);
  client_.set_connection_timeout(5, 0);
}

Answer Api::call(const std::string& method, const std::string& path, const Json& body, const std::string& token,
                 const std::string& storeId, const httplib::Headers& extra) {
  httplib::Headers headers = extra;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  if (!storeId.empty()) headers.emplace("X-Store-Id", storeId);
  const std::string full = std::string(kApiBasePath) + path;
  // A null body goes out as empty text, not as the JSON word null.
  const std::string text = body.is_null() ? "" : body.dump();
  auto r = [&] {
    if (method == "POST") return client_.Post(full, headers, text, "application/json");
    if (method == "PUT") return client_.Put(full, headers, text, "application/json");
    if (method == "PATCH") return client_.Patch(full, headers, text, "application/json");
    if (method == "DELETE") return client_.Delete(full, headers, text, "application/json");
    // GET and any method name not listed above end here, where the body is not sent.
    return client_.Get(full, headers);
  }();
  // Without an HTTP answer the status stays 0 and the body null, so a status check fails and no
  // empty result is dereferenced.
  if (!r) return {};
  // With exceptions off, a body that isn't JSON comes back as discarded; its text is then kept as
  // a JSON string so that failure messages can show it.
  Json parsed = Json::parse(r->body, nullptr, false);
  return {r->status, parsed.is_discarded() ? Json(r->body) : parsed};
}

Answer Api::raw(const std::string& method, const std::string& path, const std::string& body, const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const std::string full = std::string(kApiBasePath) + path;
  // Any method other than PUT is sent as POST.
  auto r = method == "PUT" ? client_.Put(full, headers, body, "application/json")
                           : client_.Post(full, headers, body, "application/json");
  if (!r) return {};
  Json parsed = Json::parse(r->body, nullptr, false);
  return {r->status, parsed.is_discarded() ? Json(r->body) : parsed};
}

void BackendTest::start(Options options) {
  // SetUp has already started a backend, so a test that calls start() again replaces it. The old
  // one is gone before the new one opens the same data folder.
  stopBackend();
  // The clock and logLines belong to the fixture, so the time and the collected lines carry over a
  // restart.
  if (!options.clock) options.clock = clock;
  if (!options.log) options.log = [this](const std::string& line) { logLines.push_back(line); };
  backend = std::make_unique<DevBackend>(options);
  const auto port = backend->start();
  ASSERT_TRUE(port.has_value());
  api = std::make_unique<Api>(*port);
}

void BackendTest::stopBackend() {
  // The client goes before the server it is connected to. With nothing running the whole method
  // does nothing, which the first start() relies on.
  api.reset();
  if (backend) backend->stop();
  backend.reset();
}

namespace {

// A status other than 200 records a failure and gives an empty Session, with which as() sends
// neither token nor store header.
Session sessionOf(const Answer& a) {
  EXPECT_EQ(a.status, 200) << a.body.dump();
  Session s;
  if (a.status != 200) return s;
  const Json& d = a.data();
  s.access = d["accessToken"];
  s.refresh = d["refreshToken"];
  s.userId = d["user"]["id"];
  // Handles both answer shapes, a list of stores or a single store object. A list of one leaves
  // secondStoreId empty, and an empty list falls through to the single store.
  if (d.contains("stores") && !d["stores"].empty()) {
    s.storeId = d["stores"][0]["id"];
    if (d["stores"].size() > 1) s.secondStoreId = d["stores"][1]["id"];
  } else if (d.contains("store") && d["store"].is_object()) {
    s.storeId = d["store"]["id"];
  }
  return s;
}

}  // namespace

Session BackendTest::signInOwner(const std::string& phone, const std::string& pin) {
  return sessionOf(api->call("POST", "/auth/login", {{"phone", phone}, {"pin", pin}}));
}

Session BackendTest::signInSalesperson(const std::string& email, const std::string& pin) {
  return sessionOf(api->call("POST", "/auth/salesperson/login", {{"email", email}, {"pin", pin}}));
}

// Each step needs the value the one before returned: verification id, first setupToken, then the
// setupToken from set-pin. If a step answers without data, indexing the null Json throws and the
// test ends there.
Session BackendTest::signUpOwner(const std::string& phone, const std::string& pin, const std::string& storeName) {
  const std::string id =
      api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}}).data()["verificationId"];
  const std::string verified = api->call("POST", "/auth/register/verify-phone",
                                         {{"phone", phone}, {"verificationId", id}, {"code", "123456"}})
                                   .data()["setupToken"];
  const std::string withPin =
      api->call("POST", "/auth/set-pin", {{"setupToken", verified}, {"pin", pin}}).data()["setupToken"];
  Answer done = api->call("POST", "/auth/complete-setup",
                          {{"setupToken", withPin},
                           {"fullName", "Second Owner"},
                           {"email", nullptr},
                           {"storeCategory", "general"},
                           {"storeName", storeName},
                           {"storeCity", "Garoua"}});
  EXPECT_EQ(done.status, 201) << done.body.dump();
  // sessionOf accepts only 200, and the 201 of a creation has been checked just above.
  done.status = 200;
  return sessionOf(done);
}

Answer BackendTest::as(const Session& s, const std::string& method, const std::string& path, const Json& body) {
  return api->call(method, path, body, s.access, s.storeId);
}

}  // namespace qiro::devbackend::testing
