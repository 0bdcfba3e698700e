#include "core/sync/server_ids.h"

#include <array>
#include <cctype>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"

namespace qiro {

bool looksLikeServerId(std::string_view text) {
  const std::string_view id = text::trimmedView(text);
  constexpr std::array<std::size_t, 5> groups{8, 4, 4, 4, 12};
  std::size_t i = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      if (i >= id.size() || id[i] != '-') return false;
      ++i;
    }
    for (std::size_t k = 0; k < groups[g]; ++k, ++i) {
      if (i >= id.size() || !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
  }
  return i == id.size();
}

Task<std::optional<std::string>> resolveRemoteProductId(AppDatabase& db, std::string productId) {
  const std::optional<LocalProduct> product = co_await db.products().getProduct(productId);
  if (!product) co_return productId;
  if (product->syncStatus == sync::toText(sync::RowSyncStatus::PendingCreate)) co_return std::nullopt;
  if (product->remoteId) {
    std::string remote = text::trimmed(*product->remoteId);
    if (!remote.empty()) co_return remote;
  }
  co_return product->id;
}

}  // namespace qiro
