#pragma once
// What a deployment chooses, read once per process and never from the
// environment: the backend origin (the API base URL is the origin followed by
// "/api/v1"), the reachability probe endpoints, the support WhatsApp number
// and the phone-number verifier of sign-up.
//
// Where they come from: `settings.json` in the application's configuration
// folder when that file exists, else the defaults fixed at build time (the
// QIRO_* CMake cache variables). A key missing from the file keeps its
// default. A file that is not valid JSON, or holds a value of the wrong kind
// or out of range, is reported once in the log ("[settings] ...") and then
// ignored as a whole: every setting takes its default.
//
//   {
//     "apiOrigin": "https://api.example.com",
//     "probeEndpoints": [{"host": "1.1.1.1", "port": 443}, {"host": "8.8.8.8", "port": 443}],
//     "supportWhatsApp": "237600000000",
//     "phoneVerifier": "firebase"
//   }
//
// The origin is "https://host[:port]"; plain "http" is accepted only for this
// machine (127.0.0.1, localhost, [::1]), because every request carries the
// bearer token.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qiro {

struct ProbeEndpoint {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const ProbeEndpoint&) const = default;
};

enum class PhoneVerifier {
  development,  // the development backend's verifier: no SMS leaves the machine
  firebase,     // the phone-number verification service of the platform SDK
};
std::string_view toText(PhoneVerifier verifier);
std::optional<PhoneVerifier> phoneVerifierFromText(std::string_view text);

struct AppSettings {
  std::string apiOrigin;                      // "https://host[:port]", no trailing slash
  std::vector<ProbeEndpoint> probeEndpoints;  // tried in this order; never empty
  std::string supportWhatsApp;                // international digits, no plus sign; may be empty
  PhoneVerifier phoneVerifier = PhoneVerifier::development;

  // The origin followed by "/api/v1".
  std::string apiBaseUrl() const { return apiOrigin + "/api/v1"; }

  bool operator==(const AppSettings&) const = default;

  // The values fixed at build time.
  static AppSettings buildDefaults();
  // The file's settings over the build defaults; the defaults alone when the
  // file does not exist, and (logged once per call) when it is malformed.
  static AppSettings load(const std::filesystem::path& file);
};

// "settings.json" in the application's configuration folder.
std::filesystem::path defaultSettingsPath();

// The process's settings: loaded from defaultSettingsPath() on first use
// (so a malformed file is logged once per process), unless a ScopedSettings
// installed others.
const AppSettings& settings();

// Installs `s` as the process's settings until the guard goes away (tests).
class ScopedSettings {
 public:
  explicit ScopedSettings(AppSettings s);
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

 private:
  AppSettings settings_;
  const AppSettings* previous_;
};

}  // namespace qiro
