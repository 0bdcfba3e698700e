/*
 * Keeps logo bytes by URL for the current service registry. Lookups, inserts and removals trim the
 * URL first, so blanks around it never split one logo into two entries.
 */
#include "core/utils/logo_memory_cache.h"

#include "core/di/service_registry.h"
#include "core/utils/text.h"

namespace qiro {

LogoMemoryCache& LogoMemoryCache::instance() {
  return ServiceRegistry::current().findOrProvide<LogoMemoryCache>([] { return std::make_unique<LogoMemoryCache>(); });
}

std::optional<QByteArray> LogoMemoryCache::get(std::string_view url) const {
  const auto it = entries_.find(text::trimmedView(url));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void LogoMemoryCache::put(std::string_view url, QByteArray bytes) {
  entries_.insert_or_assign(text::trimmed(url), std::move(bytes));
}

void LogoMemoryCache::forget(std::optional<std::string_view> url) {
  if (!url) return;
  const auto it = entries_.find(text::trimmedView(*url));
  // Erasing by iterator avoids building a std::string key from the view.
  if (it != entries_.end()) entries_.erase(it);
}

}  // namespace qiro
