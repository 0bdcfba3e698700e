#pragma once
// The store's receipt logo (an image behind a URL the backend keeps for the
// store), kept in memory and on disk so receipts show it offline.
//
// bytes(url): the trimmed URL names the logo; the process-wide memory cache
// answers first, then the file "store_logo_<hash>" in the application data folder
// (an empty file counts as absent), then a download with a plain client of
// its own (no base URL, no token, no store header; 12 s time-outs). The
// downloaded bytes enter the memory cache, then the file. forget(url) drops
// the memory entry only, so the next call reads the file again.
//
// The hash is FNV-1a (32 bits) of the trimmed URL's UTF-8 bytes in lower-case
// hexadecimal without leading zeros: stable across runs, unlike qHash.
//
// It never fails: a missing URL, an HTTP error, a time-out or an empty answer
// gives nothing. The disk is only a cache: when the file cannot be read it is
// downloaded again, and when it cannot be written the downloaded bytes are
// still returned. Only http and https URLs are downloaded (a logo URL never
// reads a local file).
#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qiro {

class HttpClient;

class StoreLogo {
 public:
  static constexpr Millis kTimeout{12'000};

  // Files go to `directory`; without one, to the application data folder.
  explicit StoreLogo(std::optional<std::filesystem::path> directory = std::nullopt);
  ~StoreLogo();
  StoreLogo(const StoreLogo&) = delete;
  StoreLogo& operator=(const StoreLogo&) = delete;

  // Must outlive the call.
  Task<std::optional<QByteArray>> bytes(std::optional<std::string> url);

  // Removes the trimmed URL's memory entry; the file stays.
  static void forget(std::optional<std::string_view> url);

  static std::uint32_t urlHash(std::string_view trimmedUrl);
  // "store_logo_" followed by the hash.
  static std::string fileNameFor(std::string_view trimmedUrl);

 private:
  std::filesystem::path directory_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace qiro
