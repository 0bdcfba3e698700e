#pragma once
// The in-memory half of the store-logo cache: logo bytes by URL. The copy on
// disk (one file per URL in the documents directory) is kept elsewhere and
// survives forget(), so the next lookup reads the disk copy or downloads.
#include <QByteArray>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qiro {

class LogoMemoryCache {
 public:
  // The current service registry's cache.
  static LogoMemoryCache& instance();

  std::optional<QByteArray> get(std::string_view url) const;
  void put(std::string_view url, QByteArray bytes);
  // Removes the trimmed URL's entry; nothing happens for no URL. Called after
  // a new logo was uploaded under the same URL.
  void forget(std::optional<std::string_view> url);

 private:
  std::map<std::string, QByteArray, std::less<>> entries_;
};

}  // namespace qiro
