/*
 * Runs StoreLogo against a local HTTP server and a temporary folder to check whether a logo comes
 * from memory, from disk or from the network. The tests ask for bytes through the fixture, then
 * compare them with the served picture, the file on disk and the server's request count, which
 * tells a cached answer from a download. Dropping a remembered logo is a static call, so that
 * state is not tied to one StoreLogo and the fixture has to clear it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/network/fake_http_server.h"
#include "core/services/store_logo.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::FakeHttpServer;

// The length is given explicitly: the 8 signature bytes and the 4 of "logo" make 12.
const std::string kPng("\x89PNG\r\n\x1a\nlogo", 12);

class StoreLogoTest : public ::testing::Test {
 protected:
  StoreLogoTest() {
    server.on("GET", "/logo.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPng, "image/png");
    });
  }
  // Forgets each URL handed out by url(), so that a later test whose server gets the same origin
  // does not start with this one's logo.
  ~StoreLogoTest() override {
    for (const auto& url : used) StoreLogo::forget(url);
  }
  std::string url(const std::string& path) {
    used.push_back(server.origin() + path);
    return used.back();
  }
  std::optional<QByteArray> bytes(std::optional<std::string> u) { return test::run(logo.bytes(std::move(u))); }
  std::filesystem::path fileFor(const std::string& u) { return dir.file(StoreLogo::fileNameFor(u)); }
  // A file that cannot be opened reads as an empty string, so a comparison with kPng also proves
  // that the file exists.
  std::string onDisk(const std::string& u) {
    std::ifstream in(fileFor(u), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  FakeHttpServer server;
  test::TempDir dir;
  StoreLogo logo{dir.path()};
  std::vector<std::string> used;
};

TEST_F(StoreLogoTest, DownloadsOnceAndKeepsTheBytesUnderTheTrimmedUrl) {
  const std::string u = url("/logo.png");

  // The padded and the plain URL must share one cache entry; were the padding part of the key, the
  // request count would be 2.
  const auto first = bytes("  " + u + "\n");
  const auto second = bytes(u);

  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->toStdString(), kPng);
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(server.count("GET", "/logo.png"), 1u);
  EXPECT_EQ(onDisk(u), kPng);
  // A plain client: none of the API client's headers.
  const auto seen = server.requests().at(0);
  EXPECT_FALSE(seen.hasHeader("Authorization"));
  EXPECT_FALSE(seen.hasHeader("X-Store-Id"));
}

TEST_F(StoreLogoTest, AfterForgetTheFileIsReadRatherThanDownloaded) {
  const std::string u = url("/logo.png");
  ASSERT_TRUE(bytes(u));

  // Forgetting leaves the file in place. Rewriting it with other bytes then shows that the next
  // answer comes from disk.
  StoreLogo::forget("  " + u + " ");
  {
    std::ofstream(fileFor(u), std::ios::binary | std::ios::trunc) << "from disk";
  }

  EXPECT_EQ(bytes(u)->toStdString(), "from disk");
  EXPECT_EQ(server.count("GET", "/logo.png"), 1u);
}

TEST_F(StoreLogoTest, AnEmptyFileIsIgnoredAndTheLogoDownloadedAgain) {
  const std::string u = url("/logo.png");
  {
    std::ofstream(fileFor(u), std::ios::binary);
  }

  EXPECT_EQ(bytes(u)->toStdString(), kPng);
  EXPECT_EQ(server.count("GET", "/logo.png"), 1u);
  EXPECT_EQ(onDisk(u), kPng);
}

TEST_F(StoreLogoTest, WhatCannotBeFetchedGivesNothingAndIsNotCached) {
  server.answer("GET", "/gone.png", 404, "{}");
  server.on("GET", "/empty.png", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  const std::string secret = dir.file("secret.txt").string();
  {
    std::ofstream(secret) << "do not read";
  }
  const std::optional<std::string> cases[] = {
      std::nullopt, std::string("   "), url("/gone.png"), url("/empty.png"), "file://" + secret,
      "http://127.0.0.1:1/logo.png",
  };
  for (const auto& u : cases) {
    SCOPED_TRACE(u.value_or("(none)"));
    EXPECT_FALSE(bytes(u).has_value());
  }
  // Not cached: the next try asks the server again.
  EXPECT_FALSE(bytes(url("/gone.png")).has_value());
  // One request came from the loop and one from the retry above.
  EXPECT_EQ(server.count("GET", "/gone.png"), 2u);
}

TEST_F(StoreLogoTest, AFolderThatCannotBeWrittenStillGivesTheBytes) {
  const std::string blocker = dir.file("not-a-folder").string();
  {
    std::ofstream(blocker) << "x";
  }
  // The folder path is a regular file, so no logo can be stored beneath it. The second call must
  // be answered from memory, which keeps the count at 1.
  StoreLogo unwritable{std::filesystem::path(blocker)};
  const std::string u = url("/logo.png");

  EXPECT_EQ(test::run(unwritable.bytes(u))->toStdString(), kPng);
  EXPECT_EQ(test::run(unwritable.bytes(u))->toStdString(), kPng);
  EXPECT_EQ(server.count("GET", "/logo.png"), 1u);
}

// The empty string gives the unchanged FNV offset basis, as no byte is mixed in. The last URL
// hashes to 0x0015395f, so its name ends in six digits, not eight.
TEST(StoreLogoNameTest, FilesAreNamedByAStable32BitHash) {
  // FNV-1a test vectors, in lower-case hex without leading zeros.
  EXPECT_EQ(StoreLogo::fileNameFor(""), "store_logo_811c9dc5");
  EXPECT_EQ(StoreLogo::fileNameFor("a"), "store_logo_e40c292c");
  EXPECT_EQ(StoreLogo::fileNameFor("foobar"), "store_logo_bf9cf968");
  // Leading zeros are not written.
  EXPECT_EQ(StoreLogo::fileNameFor("https://cdn.example/logo245.png"), "store_logo_15395f");
}

}  // namespace
}  // namespace qiro
