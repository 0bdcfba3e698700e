/*
 * Translates local record ids into the ids used in requests. Most resolvers load the local row and
 * then choose between its remote id, its own id and nothing, where nothing tells the caller to
 * wait or to leave the reference out. They differ on purpose in two points: what an unknown record
 * yields, and whether a pending status or a stored remote id is looked at first. Check both before
 * reusing one for another record type.
 */
#include "core/sync/server_ids.h"

#include <array>
#include <cctype>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

constexpr std::string_view kPendingCreate = sync::toText(sync::RowSyncStatus::PendingCreate);
constexpr std::string_view kSynced = sync::toText(sync::RowSyncStatus::Synced);

// The trimmed text when not blank.
std::optional<std::string> nonBlank(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = text::trimmed(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// The trimmed text form of a JSON value; nothing for null or blank.
std::optional<std::string> idText(const Json& value) {
  if (value.is_null()) return std::nullopt;
  // A string is read directly because its JSON dump would carry quotation marks; a number such as
  // 17 becomes "17".
  return nonBlank(value.is_string() ? value.get<std::string>() : json::dump(value));
}

}  // namespace

bool looksLikeServerId(std::string_view text) {
  const std::string_view id = text::trimmedView(text);
  constexpr std::array<std::size_t, 5> groups{8, 4, 4, 4, 12};
  // i walks the whole text while k counts digits within one group. A full match ends at 36: 32
  // digits and 4 hyphens.
  std::size_t i = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) {
      if (i >= id.size() || id[i] != '-') return false;
      ++i;
    }
    for (std::size_t k = 0; k < groups[g]; ++k, ++i) {
      // The cast is needed because isxdigit is undefined for negative char values, which bytes
      // above 127 can be.
      if (i >= id.size() || !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
  }
  // Rejects anything left over after the last group, such as a 37th character.
  return i == id.size();
}

Task<std::optional<std::string>> resolveRemoteProductId(AppDatabase& db, std::string productId) {
  const std::optional<LocalProduct> product = co_await db.products().getProduct(productId);
  if (!product) co_return productId;
  // Checked before the remote id, so a pending product yields nothing even if it already has one.
  // productServerId below checks the other way round.
  if (product->syncStatus == kPendingCreate) co_return std::nullopt;
  if (auto remote = nonBlank(product->remoteId)) co_return remote;
  co_return product->id;
}

Task<std::optional<std::string>> productServerId(AppDatabase& db, std::string productId) {
  const std::optional<LocalProduct> product = co_await db.products().getProduct(productId);
  // An unknown product gives nothing here, while resolveRemoteProductId hands the same id back.
  if (!product) co_return std::nullopt;
  if (auto remote = nonBlank(product->remoteId)) co_return remote;
  if (product->syncStatus == kPendingCreate) co_return std::nullopt;
  co_return product->id;
}

Task<std::optional<std::string>> resolveRemoteCustomerId(AppDatabase& db, std::string customerId) {
  Expr where = AppDatabase::customersTable.id.equals(customerId);
  const auto customer = co_await db.selectSingle(AppDatabase::customersTable, std::move(where));
  if (!customer) co_return customerId;
  if (auto remote = nonBlank(customer->remoteId)) co_return remote;
  // Reached only without a usable remote id, so a customer whose create was answered does not wait
  // for its status to change.
  if (customer->syncStatus == kPendingCreate) co_return std::nullopt;
  co_return customer->id;
}

Task<std::optional<std::string>> remoteCustomerFor(AppDatabase& db, const Json& value) {
  std::optional<std::string> id = idText(value);
  if (!id) co_return std::nullopt;
  co_return co_await resolveRemoteCustomerId(db, std::move(*id));
}

Task<std::optional<std::string>> remoteSaleFor(AppDatabase& db, const Json& value) {
  std::optional<std::string> id = idText(value);
  if (!id) co_return std::nullopt;
  const SaleLink link = co_await db.sales().saleLink(std::move(*id));
  // The link's stillComing flag is not consulted: a sale without a remote id gives nothing here
  // whether its upload is pending or was given up. resolveSaleReference tells those cases apart.
  co_return nonBlank(link.remoteId);
}

Task<std::optional<std::string>> resolveSaleReference(AppDatabase& db, std::string saleId) {
  const SaleLink link = co_await db.sales().saleLink(saleId);
  if (link.remoteId) co_return link.remoteId;
  if (link.stillComing) co_return std::nullopt;
  co_return saleId;
}

Task<std::optional<std::string>> resolveRemoteCreditId(AppDatabase& db, std::string creditId) {
  Expr where = AppDatabase::creditTransactionsTable.id.equals(creditId);
  const auto credit = co_await db.selectSingle(AppDatabase::creditTransactionsTable, std::move(where));
  // Trimming serves only the blank test; the id is returned exactly as stored.
  if (!credit || !credit->remoteId || text::trimmedView(*credit->remoteId).empty()) co_return std::nullopt;
  co_return credit->remoteId;
}

Task<std::optional<std::string>> resolveRemoteUnitId(AppDatabase& db, std::string unitId) {
  const std::optional<QueryRow> unit = co_await db.handsets().loadUnit(unitId);
  if (!unit) co_return unitId;
  // A null status also differs from the expected value, so such a unit is waited for too.
  if (unit->readOptionalText("sync_status") != std::optional<std::string>(kSynced)) co_return std::nullopt;
  co_return unit->readText("id");
}

}  // namespace qiro
