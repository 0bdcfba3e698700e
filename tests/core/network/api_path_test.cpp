/*
 * Checks how path parts become one request path, first on the helpers alone and then over a real
 * socket. The first test compares encoded strings. The second sends such a path through HttpClient
 * to a bare QTcpServer and compares the raw request line, where any further encoding or decoding
 * on the way would show.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "support/test_support.h"

namespace qiro {
namespace {

TEST(ApiPathTest, EachIdIsOneEncodedSegment) {
  struct Case {
    const char* id;
    const char* segment;
  };
  const Case cases[] = {
      {"abc-123_X.~", "abc-123_X.~"},
      {"35/209 900?176#14", "35%2F209%20900%3F176%2314"},
      {"100%", "100%25"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"..", ".."},
      {"é", "%C3%A9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(pathSegment(c.id), c.segment);
  }
  // A slash inside a part is data and a slash between parts is a separator: "s/1" becomes s%2F1,
  // so four parts still make four segments.
  EXPECT_EQ(apiPath({"stores", "s/1", "passports", "35?9"}), "/stores/s%2F1/passports/35%3F9");
}

// What a raw listener on loopback reads as the request line, byte for byte.
TEST(ApiPathTest, AnEncodedSegmentReachesTheServerUnchanged) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&listener, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = listener.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [&received, socket] {
      received += socket->readAll();
      // The bytes may come in several pieces, so they pile up in `received` until the blank line
      // that ends the headers; this GET has no body to wait for.
      if (received.contains("\r\n\r\n")) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        socket->disconnectFromHost();
      }
    });
  });
  HttpClient::Options options;
  options.baseUrl = "http://127.0.0.1:" + std::to_string(listener.serverPort()) + "/api/v1";
  HttpClient client(options);
  HttpRequest request;
  request.path = apiPath({"stores", "s1", "passports", "35/20 9?x#y"});
  request.query = {{"note", "a&b"}};

  const HttpResult result = test::run(client.send(request));

  ASSERT_TRUE(result.has_value());
  const QByteArray requestLine = received.left(received.indexOf("\r\n"));
  EXPECT_EQ(requestLine.toStdString(), "GET /api/v1/stores/s1/passports/35%2F20%209%3Fx%23y?note=a%26b HTTP/1.1");
}

}  // namespace
}  // namespace qiro
