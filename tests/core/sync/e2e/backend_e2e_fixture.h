#pragma once
// The upload worker of the app, over a real database, talking through a real
// ApiClient to the development backend started in-process on loopback and
// signed in as the demo owner. Tests write local records and queue them
// through the storage operations the features use, run a pass, then read the
// records back from the backend: its pull routes, or its state file for what
// no route returns.
//
// Device and backend share one timeline: both clocks start at the same
// instant and `advance` moves them together, so that the server's change
// stamps and the device's edit times compare as they would on a live system.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/handlers/product_backend_fixture.h"
#include "core/sync/sync_harness.h"
#include "core/sync/sync_worker.h"
#include "dev_backend.h"
#include "support/test_support.h"

namespace qiro::test::e2e {

// The first object of the list whose `key` holds `value` (a copy: lists come
// from temporaries).
inline std::optional<Json> findBy(const Json& list, const std::string& key, const std::string& value) {
  if (!list.is_array()) return std::nullopt;
  for (const Json& item : list) {
    if (item.is_object() && item.contains(key) && item[key] == value) return item;
  }
  return std::nullopt;
}

// A sale of `quantity` of a product made at the till of `database`, queued
// for upload with its "sale" movement (none for a line that names no product).
inline void sellAtTill(AppDatabase& database, const std::string& storeId, const std::string& saleId,
                const std::string& productId, std::int64_t quantity, std::int64_t price, TimePoint at,
                Json payload = Json::object()) {
  SaleCheckout checkout;
  checkout.sale.id = saleId;
  checkout.sale.storeId = storeId;
  checkout.sale.subtotal = quantity * price;
  checkout.sale.grandTotal = quantity * price;
  checkout.sale.syncStatus = std::string("pending_create");
  checkout.sale.recordedAt = at;
  if (payload.contains("paymentNote")) checkout.sale.paymentNote = payload["paymentNote"].get<std::string>();
  LocalSaleItemsCompanion line;
  line.id = saleId + "_1";
  line.saleId = saleId;
  line.productId = productId;
  line.productName = std::string("Item");
  line.quantity = quantity;
  line.unitPrice = price;
  line.totalPrice = quantity * price;
  checkout.lines.push_back(line);
  payload["storeId"] = storeId;
  checkout.queuePayload = std::move(payload);
  if (!productId.empty()) checkout.stockQuantities = {{productId, quantity}};
  run(database.sales().checkoutSale(std::move(checkout)));
}


// The shared set-up, with the read-backs of these tests.
class HandlersBackendTest : public BackendSyncTest {
 protected:
  // The store's pulled list of a collection ("products", "change-ious", ...).
  Json pulled(const std::string& collection, const std::string& listKey) {
    return get("/stores/" + storeId + "/" + collection)[listKey];
  }

  // A record as the backend stored it (its body, with "id" added), read from
  // its state file: for what no pull returns (restocks, refunds). Null when absent.
  Json storedRecord(const std::string& collection, const std::string& id) {
    SQLite::Database file(backendDir_.file("backend.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(file, "SELECT body FROM records WHERE collection = ? AND id = ?");
    query.bind(1, collection);
    query.bind(2, id);
    if (!query.executeStep()) return Json();
    Json body = Json::parse(query.getColumn(0).getString());
    body["id"] = id;
    return body;
  }
  // Every stored record of the store in a collection, bodies with "id" added.
  std::vector<Json> storedRecords(const std::string& collection) {
    SQLite::Database file(backendDir_.file("backend.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(file, "SELECT id, body FROM records WHERE collection = ? AND store_id = ? ORDER BY id");
    query.bind(1, collection);
    query.bind(2, storeId);
    std::vector<Json> out;
    while (query.executeStep()) {
      Json body = Json::parse(query.getColumn(1).getString());
      body["id"] = query.getColumn(0).getString();
      out.push_back(std::move(body));
    }
    return out;
  }

  // A product the server already holds, as the product pull leaves it on the
  // device: the local row under the server's id, "synced", with its count.
  std::string productOnBoth(const std::string& name, std::int64_t quantity, std::int64_t price = 1000) {
    Json input = Json::object();
    input["customName"] = name;
    input["costPrice"] = price / 2;
    input["sellingPrice"] = price;
    input["quantity"] = quantity;
    RequestBody body = input;
    const HttpResult created = run(api_->http().post("/stores/" + storeId + "/products", std::move(body)));
    if (!created) {
      ADD_FAILURE() << "the backend refused the product " << name;
      return {};
    }
    const std::string id = created->data["data"]["id"].get<std::string>();
    LocalProductsCompanion product;
    product.id = id;
    product.storeId = storeId;
    product.customName = std::optional<std::string>(name);
    product.costPrice = price / 2;
    product.sellingPrice = price;
    product.quantity = quantity;
    product.remoteId = std::optional<std::string>(id);
    product.syncStatus = std::string("synced");
    run(db().products().insertProduct(std::move(product)));
    return id;
  }

  // Queues an entry under an id of the feature's own scheme, as the
  // features that do not use the generic enqueue write theirs.
  void enqueueAs(std::string queueId, sync::EntityType type, sync::Operation operation, std::string localId,
                 const Json& payload) {
    SyncQueueCompanion entry;
    entry.id = std::move(queueId);
    entry.entityType = sync::textOf(type);
    entry.operation = sync::textOf(operation);
    entry.localId = std::move(localId);
    entry.payload = json::dump(payload);
    run(db().sync().enqueueSync(std::move(entry)));
  }

  std::int64_t deadLetterCount() {
    return run(db().customSelect("SELECT COUNT(*) AS n FROM sync_dead_letter")).front().readInt("n");
  }
  // What the queue still holds, one "id: last_error" line per entry, for messages.
  std::string queueDump() {
    std::string out;
    for (const QueryRow& row : run(db().customSelect("SELECT id, status, last_error FROM sync_queue"))) {
      out += row.readText("id") + " [" + row.readText("status") + "] " +
             row.readOptionalText("last_error").value_or("") + "\n";
    }
    return out;
  }
  // The dead letters, one "id: error" line each, for messages.
  std::string deadLetterDump() {
    std::string out;
    for (const QueryRow& row : run(db().customSelect("SELECT * FROM sync_dead_letter"))) {
      out += json::dump(rowObject(row)) + "\n";
    }
    return out;
  }
  // A column of a local row, by the row's id (null when the row is gone).
  Json localColumn(std::string_view table, const std::string& id, const std::string& column) {
    const auto rows = run(db().customSelect("SELECT " + column + " AS v FROM " + std::string(table) + " WHERE id = ?",
                                            {id}));
    if (rows.empty()) return Json();
    return rowObject(rows.front())["v"];
  }

  TimePoint now() const { return clock_.now(); }

};

}  // namespace qiro::test::e2e
