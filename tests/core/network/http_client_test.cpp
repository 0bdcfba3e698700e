/*
 * Drives HttpClient against servers on loopback and checks both what leaves the client and what
 * its callers get back. The usual test registers an answer on a FakeHttpServer, lets test::run
 * finish a send, then inspects the HttpResult and the request the server recorded. The time-out
 * tests put a FakeClock in place and keep the call in a Pending, so they can look at it unfinished
 * and move time by hand. Failures come back as values with an HttpFailureKind, and several tests
 * also turn them into an ApiException to check its code.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <fstream>

#include "core/error/api_exception.h"
#include "core/network/completion.h"
#include "core/network/fake_http_server.h"
#include "core/network/http_client.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::FakeHttpServer;
using namespace std::chrono_literals;

// The time-out tests advance the clock by exactly these values, 15 s to connect and 60 s to
// receive, so a change here has to be made there too.
HttpClient::Options optionsFor(const FakeHttpServer& server) {
  HttpClient::Options o;
  o.baseUrl = server.baseUrl();
  o.connectTimeout = 15s;
  o.receiveTimeout = 60s;
  return o;
}

HttpRequest request(HttpMethod method, std::string path, RequestBody body = {}) {
  HttpRequest r;
  r.method = method;
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

// A loopback port that refuses connections.
int closedPort() {
  // Listening without a port number lets the system pick a free one. The number is read before
  // `probe` is destroyed, and from then on nobody listens there.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();  // closed again when `probe` goes away
}

TEST(HttpClientTest, JsonKeepsKeyOrderAndNumberKinds) {
  FakeHttpServer server;
  server.answer("POST", "/api/v1/echo", 200, R"({"z":1,"y":1.0,"x":[2,2.5]})");
  HttpClient client(optionsFor(server));
  const Json body = Json::parse(R"({"b":1,"a":2.0,"c":{"e":3,"d":"t"}})");

  const HttpResult result = test::run(client.send(request(HttpMethod::Post, "/echo", body)));

  ASSERT_TRUE(result.has_value());
  // Compared as text because a parsed comparison could miss the point: "b" has to stay ahead of
  // "a", and 2.0 must not be written as 2.
  EXPECT_EQ(server.requests("POST", "/api/v1/echo").at(0).body, R"({"b":1,"a":2.0,"c":{"e":3,"d":"t"}})");
  EXPECT_EQ(server.requests("POST", "/api/v1/echo").at(0).header("Content-Type"), "application/json");
  EXPECT_EQ(json::dump(result->data), R"({"z":1,"y":1.0,"x":[2,2.5]})");
  EXPECT_TRUE(result->data["z"].is_number_integer());
  EXPECT_TRUE(result->data["y"].is_number_float());
}

TEST(HttpClientTest, AnswersOfEverySizeDecodeAlike) {
  // Large answers are decoded off the UI thread; what the caller gets is the same.
  std::string bigList = "[";
  // A row takes 16 characters plus the digits of its number, so 5000 rows with commas and brackets
  // come to 103,891 bytes, slightly more than the 102,400 of the plain text case. With "z" ahead
  // of "a", sorting the keys would change the dump.
  for (int i = 0; i < 5000; ++i) bigList += std::string(i ? "," : "") + R"({"z":)" + std::to_string(i) + R"(,"a":"row"})";
  bigList += "]";
  struct Case {
    const char* what;
    std::string body;
    bool isJson;
  };
  const Case cases[] = {
      {"small JSON", R"({"z":1,"a":[2,2.5]})", true},
      {"large JSON", bigList, true},
      {"large text that is not JSON", std::string(100 * 1024, 'x'), false},
  };
  for (const Case& c : cases) {
    FakeHttpServer server;
    server.answer("GET", "/api/v1/list", 200, c.body);
    HttpClient client(optionsFor(server));
    const HttpResult result = test::run(client.send(request(HttpMethod::Get, "/list")));
    ASSERT_TRUE(result.has_value()) << c.what;
    if (c.isJson) {
      EXPECT_EQ(json::dump(result->data), c.body) << c.what;  // key order and number kinds kept
    } else {
      // The server labels this body as JSON too, yet text that does not parse is no failure: the
      // caller gets it whole, as one JSON string.
      EXPECT_EQ(result->data, Json(c.body)) << c.what;
    }
    EXPECT_EQ(result->bytes.size(), static_cast<qsizetype>(c.body.size())) << c.what;
  }
}

TEST(HttpClientTest, EveryMethodReachesTheServerWithItsBody) {
  FakeHttpServer server;
  HttpClient client(optionsFor(server));
  struct Case {
    HttpMethod method;
    RequestBody body;
    const char* sentBody;
  };
  const Case cases[] = {
      {HttpMethod::Get, {}, ""},
      {HttpMethod::Post, Json{{"a", 1}}, R"({"a":1})"},
      {HttpMethod::Put, Json{{"a", 2}}, R"({"a":2})"},
      {HttpMethod::Patch, Json{{"a", 3}}, R"({"a":3})"},
      {HttpMethod::Delete, {}, ""},
      {HttpMethod::Delete, Json{{"a", 4}}, R"({"a":4})"},
  };
  for (const Case& c : cases) {
    const std::string verb(toText(c.method));
    SCOPED_TRACE(verb + " " + c.sentBody);
    server.answer(verb, "/api/v1/thing", 200, "{}");
    // The server keeps what earlier cases sent, and DELETE occurs twice. For the second one
    // `before` is 1 and two requests are expected, the last being the one just sent.
    const std::size_t before = server.count(verb, "/api/v1/thing");
    const HttpResult result = test::run(client.send(request(c.method, "/thing", c.body)));
    ASSERT_TRUE(result.has_value());
    const auto seen = server.requests(verb, "/api/v1/thing");
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().body, c.sentBody);
  }
}

TEST(HttpClientTest, QueryValuesArriveExactlyAsGiven) {
  FakeHttpServer server;
  server.answer("GET", "/api/v1/search", 200, "[]");
  HttpClient client(optionsFor(server));
  HttpRequest r = request(HttpMethod::Get, "/search");
  // Each value holds characters with a meaning in a URL. The "%20" in the name is literal text, so
  // its percent sign must itself be encoded or the server would decode it to a space.
  r.query = {{"q", "+237 6&x=1#y"}, {"page", "2"}, {"name", "Élodie %20"}};

  ASSERT_TRUE(test::run(client.send(r)).has_value());

  const auto seen = server.requests("GET", "/api/v1/search").at(0);
  EXPECT_EQ(seen.params.find("q")->second, "+237 6&x=1#y");
  EXPECT_EQ(seen.params.find("page")->second, "2");
  EXPECT_EQ(seen.params.find("name")->second, "Élodie %20");
  // An unescaped "&" in the first value would split off "x" as a fourth parameter.
  EXPECT_EQ(seen.params.size(), 3u);
}

TEST(HttpClientTest, AnswersOutsideTwoHundredAreBadResponsesWithTheDecodedBody) {
  FakeHttpServer server;
  server.answer("POST", "/api/v1/sales", 400,
                R"({"error":{"code":"INSUFFICIENT_STOCK","message":"Only 2 left"}})");
  server.on("GET", "/api/v1/text", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("upstream exploded", "text/plain");
  });
  server.on("GET", "/api/v1/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 502; });
  HttpClient client(optionsFor(server));

  const HttpResult stock = test::run(client.send(request(HttpMethod::Post, "/sales", Json::object())));
  ASSERT_FALSE(stock.has_value());
  EXPECT_EQ(stock.error().kind(), HttpFailureKind::badResponse);
  // The failure carries the path as the caller gave it, without the /api/v1 of the base URL.
  EXPECT_EQ(stock.error().path(), "/sales");
  ASSERT_TRUE(stock.error().response());
  EXPECT_EQ(stock.error().response()->statusCode, 400);
  const ApiException api = ApiException::fromDioError(stock.error());
  EXPECT_EQ(api.code(), "INSUFFICIENT_STOCK");
  EXPECT_EQ(api.statusCode(), 400);

  const HttpResult text = test::run(client.send(request(HttpMethod::Get, "/text")));
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error().response()->body, Json("upstream exploded"));

  const HttpResult empty = test::run(client.send(request(HttpMethod::Get, "/empty")));
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().response()->statusCode, 502);
  // No body at all decodes to null, not to an empty string. With no error code to read from it,
  // the ApiException for this 502 gets SERVER_ERROR.
  EXPECT_TRUE(empty.error().response()->body.is_null());
  EXPECT_EQ(ApiException::fromDioError(empty.error()).code(), "SERVER_ERROR");
}

TEST(HttpClientTest, RefusedAndDroppedConnectionsAreConnectionErrors) {
  FakeHttpServer server;
  // Headers promise a body that never comes: the connection closes mid-answer.
  server.on("GET", "/api/v1/drop", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
  });
  HttpClient::Options refusedOptions = optionsFor(server);
  refusedOptions.baseUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/api/v1";
  HttpClient refused(refusedOptions);
  HttpClient dropping(optionsFor(server));

  const HttpResult a = test::run(refused.send(request(HttpMethod::Get, "/x")));
  const HttpResult b = test::run(dropping.send(request(HttpMethod::Get, "/drop")));

  ASSERT_FALSE(a.has_value());
  EXPECT_EQ(a.error().kind(), HttpFailureKind::connectionError);
  // Nobody answered, so there is no response to look at; code that handles a failure has to test
  // response() before it reads a status.
  EXPECT_FALSE(a.error().response());
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error().kind(), HttpFailureKind::connectionError);
  EXPECT_EQ(ApiException::fromDioError(b.error()).code(), "CONNECTION_ERROR");
}

// Runs a call without waiting for it, keeping its result.
struct Pending {
  // Two levels to tell apart: the outer optional is empty while the call is still running, and the
  // HttpResult inside says whether it succeeded. The coroutine writes to this member, so a Pending
  // must outlive its task.
  std::optional<HttpResult> result;
  Task<> run(HttpClient& client, HttpRequest r) { result = co_await client.send(std::move(r)); }
};

TEST(HttpClientTest, ConnectTimeOutWhenNoConnectionCarriesTheRequestInTime) {
  FakeClock fake;
  ScopedClock scoped(fake);
  FakeHttpServer server;
  server.answer("GET", "/api/v1/x", 200, "{}");
  HttpClient client(optionsFor(server));
  Pending call;
  auto task = call.run(client, request(HttpMethod::Get, "/x"));

  // Nothing has been processed yet: the connection is not up when 15 s pass.
  fake.advance(15s);
  test::run(std::move(task));

  ASSERT_TRUE(call.result.has_value());
  ASSERT_FALSE(call.result->has_value());
  EXPECT_EQ(call.result->error().kind(), HttpFailureKind::connectionTimeout);
  EXPECT_EQ(ApiException::fromDioError(call.result->error()).code(), "TIMEOUT");
}

TEST(HttpClientTest, ReceiveTimeOutAfterSixtySecondsOfSilence) {
  FakeClock fake;
  ScopedClock scoped(fake);
  FakeHttpServer server;
  server.on("GET", "/api/v1/slow", [&server](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back in real time, at most 10 s, which the fake clock does not shorten. The
    // steps below have to be through by then, or the answer goes out.
    server.waitForRelease();
    res.set_content("{}", "application/json");
  });
  HttpClient client(optionsFor(server));
  Pending call;
  auto task = call.run(client, request(HttpMethod::Get, "/slow"));
  // The server holds the request; the client has seen it go out once its
  // wait for an answer (60 s) replaces the wait for the connection (15 s).
  // The server may count the request before the client's network thread
  // reports it sent.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", "/api/v1/slow") == 1; }));
  ASSERT_TRUE(test::spinUntil([&] { return fake.nextDue() == fake.now() + 60s; }));
  test::drainEvents();

  // Both sides of the limit are checked: after 59 s, with pending events handled, the call is
  // still open, and one more second makes the full 60.
  fake.advance(59s);
  test::drainEvents();
  EXPECT_FALSE(call.result.has_value());
  fake.advance(1s);
  test::run(std::move(task));
  server.release();

  ASSERT_TRUE(call.result.has_value());
  ASSERT_FALSE(call.result->has_value());
  EXPECT_EQ(call.result->error().kind(), HttpFailureKind::receiveTimeout);
}

TEST(HttpClientTest, SendTimeOutWhileABodyStopsGoingOut) {
  FakeClock fake;
  ScopedClock scoped(fake);
  // Accepts the connection and never reads: a large body stalls once the
  // socket buffers are full.
  QTcpServer stalled;
  ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> held;
  QObject::connect(&stalled, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = stalled.nextPendingConnection()) {
      // Qt would otherwise read ahead into its own memory without limit. With room for one byte
      // there, the rest stays in the system's buffers, which fill up and stop the sender.
      s->setReadBufferSize(1);
      // The sockets belong to `stalled`, which deletes them, so plain pointers do here. The list
      // also tells the test that the connection is up.
      held.push_back(s);
    }
  });
  HttpClient::Options o;
  o.baseUrl = "http://127.0.0.1:" + std::to_string(stalled.serverPort());
  o.connectTimeout = 20s;
  o.sendTimeout = 120s;
  o.receiveTimeout = 60s;
  HttpClient client(o);
  test::TempDir dir;
  const auto big = dir.file("big.bin");
  {
    // The inner scope closes the stream, so all 48 MiB (48 chunks of 1,048,576 bytes) are written
    // out before the client opens the file. The size has to exceed what the socket buffers on both
    // ends can take.
    std::ofstream out(big, std::ios::binary);
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 48; ++i) out << chunk;
  }
  MultipartBody body;
  body.fileAt("file", big, "big.bin", "application/octet-stream");
  Pending call;
  auto task = call.run(client, request(HttpMethod::Post, "/upload", std::move(body)));
  ASSERT_TRUE(test::spinUntil([&] { return !held.empty(); }));
  // The condition is never true, so this waits the full 300 ms of real time, while the fake clock
  // stands still.
  test::spinUntil([] { return false; }, 300ms);  // let the buffers fill
  test::drainEvents();

  // Past the receive time-out, short of the send one.
  fake.advance(119s);
  test::drainEvents();
  EXPECT_FALSE(call.result.has_value());
  // 119 s and 1 s make the 120 s of sendTimeout.
  fake.advance(1s);
  test::run(std::move(task));

  ASSERT_TRUE(call.result.has_value());
  ASSERT_FALSE(call.result->has_value());
  EXPECT_EQ(call.result->error().kind(), HttpFailureKind::sendTimeout);
}

TEST(HttpClientTest, MultipartBodyCanBeSentAgain) {
  FakeHttpServer server;
  server.answer("POST", "/api/v1/upload", 200, "{}");
  HttpClient client(optionsFor(server));
  test::TempDir dir;
  const auto onDisk = dir.file("photo.jpg");
  {
    std::ofstream(onDisk, std::ios::binary) << "JPEGDATA";
  }
  MultipartBody body;
  // The length is given because the data starts with a zero byte; read as a C string it would be
  // empty.
  body.field("storeId", "s1").file("voice", "note.m4a", "audio/mp4", QByteArray("\x00\x01\x02", 3));
  body.fileAt("photo", onDisk, "photo.jpg", "image/jpeg");
  const HttpRequest r = request(HttpMethod::Post, "/upload", body);

  // One const request serves both sends, so the first must not use up the body: the file on disk
  // and the bytes in memory have to be complete again for the second.
  ASSERT_TRUE(test::run(client.send(r)).has_value());
  ASSERT_TRUE(test::run(client.send(r)).has_value());

  const auto seen = server.requests("POST", "/api/v1/upload");
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& s : seen) {
    EXPECT_NE(s.header("Content-Type").find("multipart/form-data; boundary="), std::string::npos);
    ASSERT_EQ(s.files.count("storeId"), 1u);
    EXPECT_EQ(s.files.find("storeId")->second.content, "s1");
    ASSERT_EQ(s.files.count("voice"), 1u);
    EXPECT_EQ(s.files.find("voice")->second.filename, "note.m4a");
    EXPECT_EQ(s.files.find("voice")->second.content_type, "audio/mp4");
    EXPECT_EQ(s.files.find("voice")->second.content, std::string("\x00\x01\x02", 3));
    ASSERT_EQ(s.files.count("photo"), 1u);
    EXPECT_EQ(s.files.find("photo")->second.content, "JPEGDATA");
  }
}

TEST(HttpClientTest, MultipartWithAMissingFileFailsUnsent) {
  FakeHttpServer server;
  HttpClient client(optionsFor(server));
  MultipartBody body;
  body.fileAt("photo", "/nonexistent/photo.jpg", "photo.jpg", "image/jpeg");

  const HttpResult result = test::run(client.send(request(HttpMethod::Post, "/upload", body)));

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), HttpFailureKind::unknown);
  // The failure alone does not show that nothing went out; the server's empty record does.
  EXPECT_TRUE(server.requests().empty());
}

// After the wait this touches `out` and no longer `client`, so it can finish when the client is
// already gone. `out` has to live until then.
Task<> sendAndKeep(HttpClient& client, HttpRequest request, std::optional<HttpResult>* out) {
  out->emplace(co_await client.send(std::move(request)));
}

// A request whose client is closed while an interceptor still waits (on the
// secure store, say) ends as cancelled, and the client's gone lists are not
// read; nothing goes out.
TEST(HttpClientTest, ARequestOutlivedByItsClientEndsCancelledAndSendsNothing) {
  FakeHttpServer server;
  // The interceptor captures a copy, yet set() on this one wakes it: copies share one state.
  Completion<std::optional<HttpFailure>> storeRead;
  auto client = std::make_unique<HttpClient>(optionsFor(server));
  client->addRequestInterceptor([storeRead](HttpRequest&) -> Task<std::optional<HttpFailure>> {
    co_return co_await storeRead;
  });
  std::optional<HttpResult> result;
  detach(sendAndKeep(*client, request(HttpMethod::Get, "/stores/mine"), &result));
  test::drainEvents();
  // A request still held by an interceptor does not count as in flight, so waiting for this number
  // to reach zero does not wait for such a request.
  EXPECT_EQ(client->requestsInFlight(), 0u);
  ASSERT_FALSE(result);

  client.reset();
  // The order matters: the client goes first, then the interceptor gets its go-ahead, an empty
  // optional meaning no failure. The result is checked with no event handling in between, so set()
  // must resume the waiting coroutine before it returns.
  storeRead.set(std::nullopt);
  ASSERT_TRUE(result);
  ASSERT_FALSE(result->has_value());
  EXPECT_EQ(result->error().kind(), HttpFailureKind::cancelled);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace qiro
