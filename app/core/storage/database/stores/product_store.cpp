#include "core/storage/database/stores/product_store.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/product_merge.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/table_names.h"
#include "core/utils/event_loop_turns.h"
#include "core/utils/on_worker.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

namespace table = db::table;

struct ProductReference {
  std::string_view table;
  std::string_view column;
};

// Every column that holds a local product id, besides the product row itself
// and the queued uploads.
constexpr std::array kProductReferences{
    ProductReference{table::kProductAttributes, "product_id"},
    ProductReference{table::kProductUnits, "product_id"},
    ProductReference{table::kDevicePassports, "product_id"},
    ProductReference{table::kStockMovements, "product_id"},
    ProductReference{table::kLocalSaleItems, "product_id"},
    ProductReference{table::kLocalServiceJobItems, "product_id"},
    ProductReference{table::kPendingPhotoUploads, "product_id"},
    ProductReference{table::kInvoiceItems, "product_id"},
    ProductReference{table::kVoiceDraftLines, "matched_product_id"},
    ProductReference{table::kStockHistory, "product_id"},
};

// Each active product's name as a list shows it without a language: the
// custom name, else the English global name, else empty.
constexpr auto kNamesForStore =
    QIRO_SQL("SELECT id, COALESCE(custom_name, global_name_en, '') AS name FROM ", table::kLocalProducts,
             " WHERE store_id = ? AND is_active = 1");

constexpr auto kCountForStore = QIRO_SQL("SELECT COUNT(*) AS c FROM ", table::kLocalProducts, " WHERE store_id = ?");

SelectSpec storeProducts(const std::string& storeId) {
  const auto& t = AppDatabase::localProducts;
  return SelectSpec{.where = t.storeId.equals(storeId) && t.isActive.equals(true), .orderBy = {t.updatedAt.desc()}};
}

// A row as it reads back once written: its times are stored to the second.
LocalProduct asStored(LocalProduct row) {
  const auto toSecond = [](TimePoint t) { return db::fromUnixSeconds(db::toUnixSeconds(t)); };
  row.createdAt = toSecond(row.createdAt);
  row.updatedAt = toSecond(row.updatedAt);
  if (row.deletedAt) row.deletedAt = toSecond(*row.deletedAt);
  return row;
}

}  // namespace

ProductStore::ProductStore(AppDatabase& db) : db_(db) {}

Task<> ProductStore::insertProduct(LocalProductsCompanion product) {
  co_await db_.insert(product, InsertMode::InsertOrReplace);
  if (product.id.present() && product.storeId.present() && product.quantity.present()) {
    co_await seedOpeningBalance(product.id.value(), product.quantity.value(), product.storeId.value());
  }
}

Task<std::optional<LocalProduct>> ProductStore::getProduct(std::string productId) {
  Expr where = AppDatabase::localProducts.id.equals(productId);
  co_return co_await db_.selectSingle(AppDatabase::localProducts, std::move(where));
}

Task<std::vector<LocalProduct>> ProductStore::getProductsForStore(std::string storeId) {
  SelectSpec spec = storeProducts(storeId);
  co_return co_await db_.select(AppDatabase::localProducts, std::move(spec));
}

Task<std::vector<LocalProduct>> ProductStore::getProductsForStoreAway(std::string storeId) {
  SelectSpec spec = storeProducts(storeId);
  co_return co_await db_.selectAway(AppDatabase::localProducts, std::move(spec));
}

Watch<std::vector<LocalProduct>> ProductStore::watchProductsForStore(
    std::string storeId, Watch<std::vector<LocalProduct>>::OnData onData,
    Watch<std::vector<LocalProduct>>::OnError onError, FirstRead first) {
  return db_.watch(AppDatabase::localProducts, storeProducts(storeId), std::move(onData), std::move(onError), first);
}

Watch<ProductStore::SharedProducts> ProductStore::watchSharedProductsForStore(
    std::string storeId, Watch<SharedProducts>::OnData onData, Watch<SharedProducts>::OnError onError,
    FirstRead first) {
  // Mapped where the rows are delivered, on the UI thread.
  auto share = [this, storeId](std::vector<LocalProduct>&& rows) {
    sharedSeen_[storeId] = rows.size();
    return std::make_shared<const std::vector<LocalProduct>>(std::move(rows));
  };
  return db_.watchMapped(AppDatabase::localProducts, storeProducts(storeId), std::move(share), std::move(onData),
                         std::move(onError), first);
}

std::optional<std::size_t> ProductStore::sharedProductsSeen(const std::string& storeId) const {
  const auto it = sharedSeen_.find(storeId);
  return it == sharedSeen_.end() ? std::nullopt : std::optional(it->second);
}

Task<int> ProductStore::updateProductFields(std::string productId, LocalProductsCompanion changes) {
  Expr where = AppDatabase::localProducts.id.equals(productId);
  co_return co_await db_.update(changes, std::move(where));
}

Task<std::map<std::string, std::string>> ProductStore::productNamesForStore(std::string storeId) {
  const SqlArgs args{std::move(storeId)};
  std::map<std::string, std::string> names;
  auto read = [&names](const db::Statement& row) {
    names.emplace(db::requiredCell<std::string>(row, 0), db::requiredCell<std::string>(row, 1));
  };
  co_await db_.customSelectEach(kNamesForStore.str(), args, read);
  co_return names;
}

Task<std::int64_t> ProductStore::countProductsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kCountForStore.str(), args);
  co_return rows.empty() ? 0 : rows.front().readOptionalInt("c").value_or(0);
}

Task<> ProductStore::syncProducts(std::vector<LocalProduct> products) {
  co_await db_.transaction([&]() -> Task<> {
    for (const auto& product : products) co_await db_.insert(product, InsertMode::InsertOrReplace);
  });
  for (const auto& product : products) {
    co_await seedOpeningBalance(product.id, product.quantity, product.storeId);
  }
}

Task<> ProductStore::mergePulledProducts(std::string storeId, std::vector<LocalProduct> pulled) {
  const auto alive = life_.watch();
  const auto stillOpen = [&alive] {
    if (!alive) throw DatabaseError("The database was closed while a pulled catalogue was being merged");
  };
  // Which of the store's rows each pulled product meets is worked out off the
  // UI thread, on the rows as they stand now (a whole catalogue of them).
  SelectSpec spec{.where = AppDatabase::localProducts.storeId.equals(storeId)};
  auto local = std::make_shared<const std::vector<LocalProduct>>(
      co_await db_.selectAway(AppDatabase::localProducts, std::move(spec)));
  auto incoming = std::make_shared<std::vector<LocalProduct>>(std::move(pulled));
  std::function<std::vector<std::optional<std::string>>()> match = [local, incoming] {
    std::map<std::string, std::vector<const LocalProduct*>, std::less<>> byServerId;
    for (const LocalProduct& row : *local) {
      byServerId[row.id].push_back(&row);
      const std::string remote = row.remoteId ? text::trimmed(*row.remoteId) : std::string();
      if (!remote.empty() && remote != row.id) byServerId[remote].push_back(&row);
    }
    std::vector<std::optional<std::string>> canonicalIds;
    canonicalIds.reserve(incoming->size());
    for (const LocalProduct& product : *incoming) {
      const auto it = byServerId.find(product.id);
      const LocalProduct* canonical = it == byServerId.end() ? nullptr : pickCanonicalProduct(it->second, product.id);
      canonicalIds.push_back(canonical ? std::optional(canonical->id) : std::nullopt);
    }
    return canonicalIds;
  };
  const std::vector<std::optional<std::string>> canonicalIds = co_await onWorker(std::move(match));
  stillOpen();
  local.reset();
  std::vector<LocalProduct>& rows = *incoming;

  // Written in slices, each a transaction of its own in a turn of the event
  // loop of its own: a whole catalogue at once held the window for half a
  // second. Each slice merges with its rows as they are when it writes, and
  // reads the movements still queued then, so nothing changed in between
  // (an edit, a sale) is overwritten or missed.
  constexpr std::size_t kSliceRows = 250;
  for (std::size_t from = 0; from < rows.size(); from += kSliceRows) {
    co_await ownTurn();
    stillOpen();
    const std::size_t to = std::min(rows.size(), from + kSliceRows);
    co_await db_.transaction([&]() -> Task<> {
      std::vector<std::string> ids;
      for (std::size_t i = from; i < to; ++i) {
        if (canonicalIds[i]) ids.push_back(*canonicalIds[i]);
      }
      std::map<std::string, LocalProduct, std::less<>> current;
      if (!ids.empty()) {
        SelectSpec rowsNow{.where = AppDatabase::localProducts.id.isIn(ids)};
        for (LocalProduct& row : co_await db_.select(AppDatabase::localProducts, std::move(rowsNow))) {
          std::string id = row.id;
          current.emplace(std::move(id), std::move(row));
        }
      }
      const auto deltas = co_await unsentStockDeltas(storeId);
      // A product that comes out exactly as its row stands is not written
      // again: a later pull of an unchanged catalogue (each opening of the
      // point of sale or the inventory refreshes it) then changes nothing,
      // and no list reads the whole catalogue again for it. Every ledger is
      // still brought to its count, as syncProducts does.
      std::vector<LocalProduct> slice;
      slice.reserve(to - from);
      std::vector<bool> unchanged;
      unchanged.reserve(to - from);
      for (std::size_t i = from; i < to; ++i) {
        const auto row = canonicalIds[i] ? current.find(*canonicalIds[i]) : current.end();
        const LocalProduct* standing = row == current.end() ? nullptr : &row->second;
        slice.push_back(mergePulledProduct(std::move(rows[i]), standing));
        addUnsentStock(slice.back(), deltas);
        unchanged.push_back(standing && asStored(slice.back()) == *standing);
      }
      for (std::size_t i = 0; i < slice.size(); ++i) {
        if (!unchanged[i]) co_await db_.insert(slice[i], InsertMode::InsertOrReplace);
      }
      for (const auto& product : slice) co_await seedOpeningBalance(product.id, product.quantity, product.storeId);
    });
  }
}

Task<> ProductStore::remapProductId(std::string oldId, std::string newId) {
  if (oldId == newId) co_return;
  co_await db_.transaction([&]() -> Task<> {
    // Each statement on its own: a table that refuses the move (its key for
    // the new id already taken) stays as it was while the others still move.
    const SqlArgs ids{newId, oldId};
    for (const auto& ref : kProductReferences) {
      std::string sql = "UPDATE " + std::string(ref.table) + " SET " + std::string(ref.column) + " = ? WHERE " +
                        std::string(ref.column) + " = ?";
      co_await db_._safeSql2(std::move(sql), ids);
    }
    try {
      co_await db_.sync().rekeyQueueEntries(oldId, newId);
    } catch (const std::exception& e) {
      // As for the tables above: the uploads that cannot move stay as they were.
      logLine("ProductStore", std::string("queued uploads kept their product id: ") + e.what());
    }
  });
}

Task<bool> ProductStore::moveProductToServerId(std::string oldId, std::string newId) {
  co_return co_await db_.transaction([&]() -> Task<bool> {
    std::optional<LocalProduct> product = co_await getProduct(oldId);
    if (!product) co_return false;
    if (oldId == newId) co_return true;
    LocalProduct moved = std::move(*product);
    moved.id = newId;
    moved.remoteId = newId;
    moved.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
    moved.globalNameEn = std::nullopt;
    moved.globalNameFr = std::nullopt;
    co_await db_.insert(moved, InsertMode::InsertOrReplace);
    co_await remapProductId(oldId, newId);
    Expr old = AppDatabase::localProducts.id.equals(oldId);
    co_await db_.deleteWhere(AppDatabase::localProducts, std::move(old));
    co_return true;
  });
}

}  // namespace qiro
