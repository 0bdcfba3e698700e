/*
 * Sends a recording through VoiceIntakeApi to an HTTP server on loopback and checks both
 * directions: the request that the server saw and the draft or error that came back. The fixture
 * writes an audio file and stores an access token before each test, and a test then registers an
 * answer and calls the helper. Failures fall into groups that callers can tell apart: a bad answer
 * or no connection counts as a failed voice intake, while an empty store id or an unreadable file
 * ends with another error before a request is sent.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/voice_intake/data/voice_intake_api.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::FakeHttpServer;

constexpr const char* kDraftAnswer = R"({"data":{"draft":{"transcript":"douze cartons de Malta","language":"fr",
  "lines":[{"product_name":"Malta","purchase_unit":"carton","purchase_quantity":12}]}}})";

class VoiceIntakeApiTest : public ::testing::Test {
 protected:
  // `storage` takes `store`, and `client` takes `storage` and the server's address, so the members
  // must stay declared in this order.
  VoiceIntakeApiTest() : storage(store) {
    test::run(store->write(std::string(SecureStorageService::kAccessToken), "t1"));
    // Every byte value, so that the Base64 must be exact to decode back.
    for (int i = 0; i < 256; ++i) audioBytes.push_back(static_cast<char>(i));
    // The total is 256 + 16 = 272 bytes, which is not a multiple of three, so the Base64 text
    // needs padding: 91 groups, 364 characters.
    audioBytes += "RIFF....WAVEfmt ";
    audio = std::filesystem::path(dir.path().toStdString()) / "voice_1.wav";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before a test reads them.
    std::ofstream(audio, std::ios::binary) << audioBytes;
  }

  Result<VoiceDraft> interpret(const std::string& storeId, Json catalogue = Json::array()) {
    VoiceIntakeApi api(client);
    return test::run(api.interpret(audio, std::move(catalogue), "audio/wav", 3, storeId));
  }

  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  ApiClient client{storage, server.baseUrl()};
  QTemporaryDir dir;
  std::string audioBytes;
  std::filesystem::path audio;
};

TEST_F(VoiceIntakeApiTest, PostsTheRecordingAndReadsTheDraft) {
  server.answer("POST", "/api/v1/stores/s1/voice-intake", 200, kDraftAnswer);
  const Json catalogue = Json::parse(R"([{"id":"qiro.builtin.groceries","name":"Groceries & food","fields":[]}])");
  const auto draft = interpret("s1", catalogue);
  ASSERT_TRUE(draft.has_value()) << draft.error().message;
  EXPECT_EQ(draft->storeId, "s1");
  EXPECT_EQ(draft->language, "fr");
  ASSERT_EQ(draft->lines.size(), 1u);
  EXPECT_EQ(draft->lines[0].productName, "Malta");

  const auto seen = server.requests("POST", "/api/v1/stores/s1/voice-intake");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer t1");
  const Json body = Json::parse(seen[0].body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : body.items()) keys.push_back(key);
  // The order is compared too, and it is not alphabetical, so Json must keep keys in the order
  // they were written.
  EXPECT_EQ(keys, (std::vector<std::string>{"audioBase64", "mimeType", "seconds", "categories"}));
  const std::string base64 = body["audioBase64"].get<std::string>();
  EXPECT_EQ(base64.find('\n'), std::string::npos);
  EXPECT_EQ(base64.size() % 4, 0u);
  // Without this option Qt skips characters that are not Base64, and a damaged text could still
  // decode.
  const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(base64),
                                                    QByteArray::AbortOnBase64DecodingErrors);
  EXPECT_EQ(decoded.toStdString(), audioBytes);
  EXPECT_EQ(body["mimeType"], "audio/wav");
  // Checked apart from the value because 3 and 3.0 compare equal in JSON.
  EXPECT_TRUE(body["seconds"].is_number_integer());
  EXPECT_EQ(body["seconds"], 3);
  EXPECT_EQ(body["categories"], catalogue);
}

// The draft must be an object at data.draft and the status must be a success: the last case has a
// well-formed body and still fails because of its 500.
TEST_F(VoiceIntakeApiTest, AnythingButADraftObjectFails) {
  struct Case {
    int status;
    const char* body;
  };
  const std::vector<Case> cases{
      {200, R"({"ok":true})"},
      {200, R"({"data":{"draft":[]}})"},
      {200, R"({"data":{"draft":null}})"},
      {200, R"({"data":[{"draft":{}}]})"},
      {200, R"([1,2])"},
      {200, "not json"},
      {200, ""},
      {400, R"({"error":{"code":"BAD_AUDIO","message":"Bad audio"}})"},
      {500, R"({"data":{"draft":{}}})"},
  };
  for (const auto& c : cases) {
    server.answer("POST", "/api/v1/stores/s1/voice-intake", c.status, c.body);
    const auto draft = interpret("s1");
    ASSERT_FALSE(draft.has_value()) << c.body;
    EXPECT_TRUE(isVoiceIntakeFailed(draft.error())) << c.body << ": " << draft.error().message;
  }
}

TEST_F(VoiceIntakeApiTest, AnUnreachableServerFails) {
  // Nothing is expected to listen on this port, so the connection itself fails and no HTTP status
  // exists.
  ApiClient offline{storage, "http://127.0.0.1:1/api/v1"};
  VoiceIntakeApi api(offline);
  const auto draft = test::run(api.interpret(audio, Json::array(), "audio/wav", 3, "s1"));
  ASSERT_FALSE(draft.has_value());
  EXPECT_TRUE(isVoiceIntakeFailed(draft.error()));
}

TEST_F(VoiceIntakeApiTest, AnEmptyStoreIdIsRefusedBeforeAnyRequest) {
  const auto draft = interpret("");
  ASSERT_FALSE(draft.has_value());
  EXPECT_EQ(draft.error().kind, ErrorKind::InvalidInput);
  EXPECT_TRUE(server.requests().empty());
}

// Sent unencoded, "?" would start the query and "#" the fragment, and the path would end at "a/b".
// The server's record holds the decoded path, so the id appears there as it was given.
TEST_F(VoiceIntakeApiTest, TheStoreIdIsOneEncodedSegment) {
  server.answer("POST", "/api/v1/stores/a/b?c#d/voice-intake", 200, kDraftAnswer);
  const auto draft = interpret("a/b?c#d");
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->storeId, "a/b?c#d");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/api/v1/stores/a/b?c#d/voice-intake");
}

TEST_F(VoiceIntakeApiTest, AMissingFileFailsWithItsOwnError) {
  std::filesystem::remove(audio);
  const auto draft = interpret("s1");
  ASSERT_FALSE(draft.has_value());
  // A missing recording is a local problem, so it must not look like a failure of the service.
  EXPECT_FALSE(isVoiceIntakeFailed(draft.error()));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace qiro
