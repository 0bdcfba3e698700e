/*
 * Builds the process's settings in layers: build-time defaults, then the values of the JSON file,
 * then a ScopedSettings override that hides both. Each key has a reader that checks its value and
 * throws Malformed on a bad one. load() catches that, logs it and returns the untouched defaults,
 * so settings() gives its callers a complete set either way.
 */
#include "core/config/settings.h"

#include <QStandardPaths>
#include <QUrl>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/config/build_defaults.h"
#include "core/utils/json.h"
#include "core/utils/log.h"

namespace qiro {
namespace {

constexpr std::string_view kTag = "settings";

// Raised while reading the file; its text goes to the log.
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool isLoopbackHost(const QString& host) {
  return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// "https://host[:port]" (or http on loopback), normalised without a trailing slash.
std::string readOrigin(const Json& value) {
  if (!value.is_string()) throw Malformed("apiOrigin must be a text");
  const std::string text = value.get<std::string>();
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
      !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
      !(url.path().isEmpty() || url.path() == QLatin1String("/"))) {
    throw Malformed("apiOrigin must be scheme://host[:port], got \"" + text + "\"");
  }
  if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
    throw Malformed("apiOrigin must use https outside this machine, got \"" + text + "\"");
  }
  return url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded).toStdString();
}

std::vector<ProbeEndpoint> readEndpoints(const Json& value) {
  if (!value.is_array() || value.empty()) throw Malformed("probeEndpoints must be a non-empty list");
  std::vector<ProbeEndpoint> out;
  for (const Json& entry : value) {
    if (!entry.is_object()) throw Malformed("each probe endpoint must be an object with host and port");
    const auto host = entry.find("host");
    const auto port = entry.find("port");
    if (host == entry.end() || !host->is_string() || host->get<std::string>().empty()) {
      throw Malformed("a probe endpoint needs a non-empty host");
    }
    // The range is checked on the 64-bit value, before the cast to 16 bits: 65979 would otherwise
    // wrap to 443 and look valid. The type test comes first, so a port given as text is refused
    // before it is read as a number.
    if (port == entry.end() || !port->is_number_integer() || port->get<std::int64_t>() < 1 ||
        port->get<std::int64_t>() > 65535) {
      throw Malformed("a probe endpoint needs a port from 1 to 65535");
    }
    out.push_back({host->get<std::string>(), static_cast<std::uint16_t>(port->get<std::int64_t>())});
  }
  return out;
}

std::string readWhatsApp(const Json& value) {
  if (!value.is_string()) throw Malformed("supportWhatsApp must be a text");
  std::string digits = value.get<std::string>();
  // An empty text passes this loop, so a file can clear the built-in number.
  for (char c : digits) {
    if (c < '0' || c > '9') throw Malformed("supportWhatsApp must hold digits only (no plus sign)");
  }
  return digits;
}

PhoneVerifier readVerifier(const Json& value) {
  if (value.is_string()) {
    if (auto v = phoneVerifierFromText(value.get<std::string>())) return *v;
  }
  throw Malformed("phoneVerifier must be \"development\" or \"firebase\"");
}

// Works on its own copy of the defaults. If apiOrigin is good but a later port is 0, the exception
// discards the copy, and the caller's defaults hold none of the file's values. Keys other than
// these four are ignored.
AppSettings overlay(AppSettings base, const Json& doc) {
  if (!doc.is_object()) throw Malformed("the file must hold one JSON object");
  if (auto it = doc.find("apiOrigin"); it != doc.end()) base.apiOrigin = readOrigin(*it);
  if (auto it = doc.find("probeEndpoints"); it != doc.end()) base.probeEndpoints = readEndpoints(*it);
  if (auto it = doc.find("supportWhatsApp"); it != doc.end()) base.supportWhatsApp = readWhatsApp(*it);
  if (auto it = doc.find("phoneVerifier"); it != doc.end()) base.phoneVerifier = readVerifier(*it);
  return base;
}

// Points into the innermost live ScopedSettings; null when there is none. It does not own the
// object.
const AppSettings* g_override = nullptr;

}  // namespace

std::string_view toText(PhoneVerifier verifier) {
  switch (verifier) {
    case PhoneVerifier::development: return "development";
    case PhoneVerifier::firebase: return "firebase";
  }
  return "development";
}

std::optional<PhoneVerifier> phoneVerifierFromText(std::string_view text) {
  if (text == "development") return PhoneVerifier::development;
  if (text == "firebase") return PhoneVerifier::firebase;
  return std::nullopt;
}

AppSettings AppSettings::buildDefaults() {
  AppSettings s;
  s.apiOrigin = build_defaults::kApiOrigin;
  for (const auto& e : build_defaults::kProbeEndpoints) s.probeEndpoints.push_back({e.host, e.port});
  s.supportWhatsApp = build_defaults::kSupportWhatsApp;
  // A build-time text that names no verifier falls back to development without a log line.
  s.phoneVerifier = phoneVerifierFromText(build_defaults::kPhoneVerifier).value_or(PhoneVerifier::development);
  return s;
}

AppSettings AppSettings::load(const std::filesystem::path& file) {
  AppSettings defaults = buildDefaults();
  std::error_code ec;
  // The error_code overload does not throw on a file system error; it returns false, so a path
  // that cannot be examined counts as a missing file and is not logged.
  if (!std::filesystem::exists(file, ec)) return defaults;
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Malformed("the file cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<Json> doc = json::tryParse(text.str());
    if (!doc) throw Malformed("the file is not valid JSON");
    // Passes a copy, because the handler below still has to return the defaults unchanged.
    return overlay(defaults, *doc);
  } catch (const std::exception& e) {
    logLine(kTag, "ignoring " + file.string() + ": " + e.what() + "; using the built-in defaults");
    return defaults;
  }
}

std::filesystem::path defaultSettingsPath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return std::filesystem::path(dir.toStdString()) / "settings.json";
}

const AppSettings& settings() {
  // Tested on every call and before the static below, so the user's file is not read while an
  // override is in force.
  if (g_override) return *g_override;
  // Initialised once, on the first call that gets here; later edits to the file have no effect
  // until the process restarts.
  static const AppSettings loaded = AppSettings::load(defaultSettingsPath());
  return loaded;
}

// previous_ keeps the override in force before this one, so guards nest, provided they are
// destroyed in the reverse order of their creation. A reference taken from settings() meanwhile
// points into this guard and must not outlive it.
ScopedSettings::ScopedSettings(AppSettings s) : settings_(std::move(s)), previous_(g_override) {
  g_override = &settings_;
}

ScopedSettings::~ScopedSettings() { g_override = previous_; }

}  // namespace qiro
