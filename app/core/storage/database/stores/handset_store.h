#pragma once
// Handset units, device passports and swaps.
//
// Rows cross as column-name maps: writers take a RowMap keyed by column name,
// readers return the query's rows (the store's in-stock units, read for the
// stock advice, as typed records). Times are epoch milliseconds, money whole
// units. Local writers mark rows for upload ("pending_create" when new,
// "pending_update" when changed); the pull-side writers insert "synced" rows
// and replace only rows still "synced", so unsent local changes win.
#include "core/utils/task.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/storage/database/watch.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class HandsetStore {
 public:
  explicit HandsetStore(AppDatabase& db);

  // ---- local writers ----

  // Inserts the unit, or updates the row with its id (product, store and
  // creation time keep their stored values). Defaults: prices 0, attributes
  // "{}", status "in_stock", acquired from "new", created now.
  Task<> upsertUnit(RowMap row);
  // Without a sale id the stored sale link stays.
  Task<> setUnitStatus(std::string unitId, std::string status, std::optional<std::string> saleId = {});
  // Sets the status and clears the sale link.
  Task<> restoreUnitToStock(std::string unitId, std::string status);
  // Inserts the passport, or updates every column but the IMEI and the
  // creation time of the stored one (the passport moves to the writing store).
  Task<> upsertPassport(RowMap row);
  // Plain insert (an existing id fails); announces swap_transactions.
  Task<> insertSwap(RowMap row);
  // The units a refund of sale `saleId` put back in stock go back to sold
  // under the sale: the refund is void (the server holds another one, which
  // did not restock). Such a unit is in stock without a sale link while its
  // passport still names the sale and reads "in_stock", as the refund's
  // restore left them; a unit without a passport is found among
  // `restoredUnitIds` (the units the refund noted), when still in stock
  // without a sale link. Each unit is "sold" again with its sale link, its
  // passport back to a sold phone's status ("active", "resold" for one from
  // outside the network) with an event of that status (`storeId`, `note`),
  // and both are queued. Returns the unit ids. Joins the caller's transaction.
  Task<std::vector<std::string>> returnRestoredUnitsToSale(std::string saleId, std::string storeId, std::string note,
                                                           std::vector<std::string> restoredUnitIds = {});

  // ---- readers ----

  Task<std::optional<QueryRow>> loadUnit(std::string unitId);
  // By variant label (unlabelled first), then selling price.
  Task<std::vector<QueryRow>> loadUnitsForProduct(std::string productId, bool inStockOnly);
  // The same rows, delivered now and again after every unit write made on
  // the device (intake, sale, restore, write-off, price change) and after
  // every merge of pulled units.
  Watch<std::vector<QueryRow>> watchUnitsForProduct(std::string productId, bool inStockOnly);
  // The store's in-stock units, newest first, at most 300.
  Task<std::vector<HandsetUnitRow>> loadAvailableUnitsForStore(std::string storeId);
  // Product id -> number of the store's in-stock units.
  Task<std::map<std::string, std::int64_t>> countAvailableUnitsByProduct(std::string storeId);
  Task<std::vector<QueryRow>> loadUnitsBySaleId(std::string saleId);
  // Any unit of any store and status.
  Task<bool> unitExistsForImei(std::string imei);
  // Any unit of this store, whatever its status.
  Task<bool> storeUnitExistsForImei(std::string storeId, std::string imei);
  // The id of the store's in-stock unit with that IMEI other than
  // `exceptUnitId`, if any (the unique rule a new in-stock unit would break).
  Task<std::optional<std::string>> otherInStockUnitWithImei(std::string storeId, std::string imei,
                                                            std::string exceptUnitId);
  Task<std::optional<QueryRow>> loadPassport(std::string imei);
  // By owner phone when one is given (the sale id is then ignored; numbers
  // match by their E.164 forms, +237 when they carry no dial code), else by
  // sale id; newest update first, at most 50.
  Task<std::vector<QueryRow>> findPassportsBy(std::optional<std::string> ownerPhone,
                                                     std::optional<std::string> saleId);
  Task<std::optional<QueryRow>> loadSwap(std::string swapId);
  // Newest first, at most 100.
  Task<std::vector<QueryRow>> loadSwaps(std::string storeId);
  // Whether any product of the store is in the built-in phones category.
  Task<bool> sellsPhones(std::string storeId);

  // ---- re-keying and pulls ----

  // Moves every reference to a unit (passports, swaps, stock movements,
  // invoice lines, queued photos) and its queued and parked uploads
  // (`SyncQueueStore::rekeyQueueEntries`) from the old id to the new one, in
  // one transaction (joining the caller's). All or nothing: a reference that
  // cannot move (a stock movement whose unit and reference, once moved,
  // would repeat another movement) fails the whole re-key with a
  // DatabaseError and, standing alone, leaves every row as it was; inside a
  // caller's transaction the error rolls that transaction back. A movement's
  // unit and reference move in one statement, so no movement is ever half
  // re-keyed. Equal ids do nothing.
  Task<> remapUnitId(std::string oldId, std::string newId);
  // ---- upload write-backs ----

  // The server has the row as it is here: sync_status "synced". Notify nothing.
  Task<> markUnitSynced(std::string unitId);
  Task<> markPassportSynced(std::string imei);
  Task<> markSwapSynced(std::string swapId);
  // The unit moves to the id the server gave it, in one transaction (joining
  // the caller's): the row takes the new id (when a row with that id is
  // already here, a pulled copy of the same unit, the old row is dropped
  // instead), every reference and queued upload follows (`remapUnitId`), and
  // the unit under its new id is "synced". All or nothing.
  // With `markSynced` false the unit keeps its sync status (a newer change
  // of it is still to be sent).
  Task<> moveUnitToServerId(std::string oldId, std::string newId, bool markSynced = true);
  // Sets the payload text of the queue row with that id, whatever its status
  // (the unit handler keeps a server id there while its re-key is pending).
  // Notifies nothing.
  Task<> setQueuedUnitPayload(std::string queueId, std::string payload);

  // Merge the server's records of a store; each returns the rows written.
  // The units' merge announces product_units at its commit, so what reads
  // the store's stock of handsets (the point of sale's counts, say) sees
  // units that a pull brings after the products; the others announce nothing.
  // A unit's or passport's sale, and a passport's owner, named by the
  // server's ids, are stored under the ids this device holds that sale and
  // that customer by (a sale or customer made here keeps its own).
  Task<int> hydrateUnits(std::string storeId, std::vector<Json> records);
  Task<int> hydratePassports(std::string storeId, std::vector<Json> records);
  Task<int> hydrateSwaps(std::string storeId, std::vector<Json> records);

  // An integer as is, another value's text read as ISO-8601; else nullopt.
  static std::optional<std::int64_t> _epochMillisOrNull(const Json& value);

 private:
  static TableSet unitTables();
  // Renames the record (a sale, a customer) that `key` of each record names
  // to the local one standing for that server record, when the device holds
  // one under another id; `sql` finds it by store and server id.
  Task<> localReferences(std::string_view sql, const std::string& storeId, std::vector<Json>& records,
                         std::string_view key);

  AppDatabase& db_;
};

}  // namespace qiro
