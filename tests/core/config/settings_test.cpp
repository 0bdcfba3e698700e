/*
 * Checks how application settings are formed from the build defaults and an optional JSON file.
 * The fixture writes text to settings.json in a temporary folder, and the tests load that path and
 * compare the result with expected values or with the defaults. A key left out of the file keeps
 * its default, while one bad value makes the whole file count for nothing. The last test leaves
 * files aside and replaces the process-wide settings for the length of a scope.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/config/settings.h"
#include "support/test_support.h"

namespace qiro {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path reaches load. Truncation lets one test write case after case to the same file.
  std::filesystem::path write(const std::string& text) {
    const auto file = dir.file("settings.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
  }
  test::TempDir dir;
  const AppSettings defaults = AppSettings::buildDefaults();
};

// A missing file is a normal state and logs nothing, unlike a malformed one.
TEST_F(SettingsTest, WithoutAFileTheBuildDefaultsApply) {
  test::LogCapture log;
  const AppSettings s = AppSettings::load(dir.file("settings.json"));
  EXPECT_EQ(s, defaults);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(s.apiBaseUrl(), s.apiOrigin + "/api/v1");
  EXPECT_FALSE(s.probeEndpoints.empty());
}

TEST_F(SettingsTest, TheFileWinsKeyByKey) {
  const AppSettings full = AppSettings::load(write(R"({
    "apiOrigin": "https://api.example.com:8443/",
    "probeEndpoints": [{"host": "9.9.9.9", "port": 443}, {"host": "dns.example", "port": 853}],
    "supportWhatsApp": "237600000000",
    "phoneVerifier": "firebase"
  })"));
  // The trailing slash is dropped on loading; otherwise apiBaseUrl, which appends "/api/v1", would
  // contain a double slash.
  EXPECT_EQ(full.apiOrigin, "https://api.example.com:8443");
  EXPECT_EQ(full.apiBaseUrl(), "https://api.example.com:8443/api/v1");
  EXPECT_EQ(full.probeEndpoints, (std::vector<ProbeEndpoint>{{"9.9.9.9", 443}, {"dns.example", 853}}));
  EXPECT_EQ(full.supportWhatsApp, "237600000000");
  EXPECT_EQ(full.phoneVerifier, PhoneVerifier::firebase);

  // Plain http is accepted for localhost, though the malformed cases below refuse it for
  // api.example.com.
  const AppSettings partial = AppSettings::load(write(R"({"apiOrigin": "http://localhost:9000"})"));
  AppSettings expected = defaults;
  expected.apiOrigin = "http://localhost:9000";
  EXPECT_EQ(partial, expected);
}

TEST_F(SettingsTest, AMalformedFileIsLoggedOnceAndIgnoredAsAWhole) {
  // The third case pairs a refused origin with a well-formed supportWhatsApp, which must be
  // dropped too. Ports 0 and 70000 lie on either side of the valid range.
  const char* cases[] = {
      "{not json",
      "[]",
      R"({"apiOrigin": "http://api.example.com", "supportWhatsApp": "237611111111"})",
      R"({"apiOrigin": "https://api.example.com/api/v1"})",
      R"({"apiOrigin": "https://user:pw@api.example.com"})",
      R"({"apiOrigin": "ftp://api.example.com"})",
      R"({"apiOrigin": 8787})",
      R"({"probeEndpoints": []})",
      R"({"probeEndpoints": [{"host": "1.1.1.1", "port": 0}]})",
      R"({"probeEndpoints": [{"host": "1.1.1.1", "port": 70000}]})",
      R"({"probeEndpoints": [{"host": "", "port": 443}]})",
      R"({"probeEndpoints": [{"host": "1.1.1.1", "port": "443"}]})",
      R"({"supportWhatsApp": "+237600000000"})",
      R"({"phoneVerifier": "sms"})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // A fresh capture for each case makes the count of one line apply to that case alone.
    test::LogCapture log;
    EXPECT_EQ(AppSettings::load(write(text)), defaults);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("[settings] ignoring"), std::string::npos) << log.lines()[0];
  }
}

TEST_F(SettingsTest, TheProcessSettingsCanBeReplacedForAScope) {
  AppSettings mine = defaults;
  mine.apiOrigin = "http://127.0.0.1:1234";
  {
    ScopedSettings scoped(mine);
    EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:1234/api/v1");
  }
  EXPECT_NE(settings().apiOrigin, "http://127.0.0.1:1234");
}

}  // namespace
}  // namespace qiro
