/*
 * Finds a logo's bytes by trying memory, then disk, then the network, and fills the faster layers
 * on the way back. The trimmed URL is the memory key, and its hash names the file, so both survive
 * stray spaces around the same address. Each failed step ends in an empty result or falls through
 * to the next one, and a failed disk write only costs a log line.
 */
#include "core/services/store_logo.h"

#include <QFile>
#include <QUrl>

#include <charconv>

#include "core/network/http_client.h"
#include "core/utils/data_folder.h"
#include "core/utils/log.h"
#include "core/utils/logo_memory_cache.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

constexpr std::string_view kLogoTag = "StoreLogo";

std::optional<QByteArray> readNonEmpty(const std::filesystem::path& file) {
  QFile f(QString::fromStdString(file.string()));
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  // An empty file, such as one left by an interrupted write, counts as a miss and leads to a new
  // download.
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

bool isWebUrl(std::string_view url) {
  const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  const QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && !parsed.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

StoreLogo::StoreLogo(std::optional<std::filesystem::path> directory) {
  directory_ = directory ? *directory : applicationDataFolder();
  HttpClient::Options options;
  options.connectTimeout = kTimeout;
  options.receiveTimeout = kTimeout;
  client_ = std::make_unique<HttpClient>(std::move(options));
}

// Defined here, where HttpClient is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
StoreLogo::~StoreLogo() = default;

std::uint32_t StoreLogo::urlHash(std::string_view trimmedUrl) {
  std::uint32_t hash = 2166136261u;
  // Unsigned bytes keep values from 0x80 up from being sign-extended into the high bits; the
  // multiplication wraps modulo 2^32 by design. The one-byte text "a" gives e40c292c.
  for (unsigned char c : trimmedUrl) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string StoreLogo::fileNameFor(std::string_view trimmedUrl) {
  // Eight digits hold any 32-bit value in base 16, so the conversion cannot run out of room. It
  // writes no terminator, hence the string is built up to `end`.
  char hex[8];
  const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, urlHash(trimmedUrl), 16);
  (void)ec;
  return "store_logo_" + std::string(hex, end);
}

void StoreLogo::forget(std::optional<std::string_view> url) { LogoMemoryCache::instance().forget(url); }

Task<std::optional<QByteArray>> StoreLogo::bytes(std::optional<std::string> url) {
  const std::string key = url ? text::trimmed(*url) : std::string();
  if (key.empty()) co_return std::nullopt;
  LogoMemoryCache& memory = LogoMemoryCache::instance();
  if (auto hit = memory.get(key)) co_return hit;

  // With an empty directory the path would be relative to the working directory, so the disk is
  // skipped for both reading and writing.
  const bool hasDirectory = !directory_.empty();
  const std::filesystem::path file = directory_ / fileNameFor(key);
  if (hasDirectory) {
    if (auto onDisk = readNonEmpty(file)) {
      memory.put(key, *onDisk);
      co_return onDisk;
    }
  }
  // Checked only after both caches missed, just before the network is used.
  if (!isWebUrl(key)) co_return std::nullopt;

  HttpRequest request;
  request.path = key;
  const HttpResult answer = co_await client_->send(std::move(request));
  if (!answer || answer->bytes.isEmpty()) co_return std::nullopt;
  const QByteArray bytes = answer->bytes;
  memory.put(key, bytes);
  if (hasDirectory) {
    // The error code keeps create_directories from throwing; if the folder is still missing, the
    // open below fails and is logged.
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
      logLine(kLogoTag, "could not keep the logo on disk: " + f.errorString().toStdString());
    }
  }
  co_return bytes;
}

}  // namespace qiro
