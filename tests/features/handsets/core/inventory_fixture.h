#pragma once
// The two handset repositories over a real database at a fixed fake time,
// with one product "p1" of store "s1" at quantity 0 and a count of the sync
// requests, each noting how many units another connection could already see
// (so only committed work counts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/handsets/store_data_fixture.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro::test {

// The 14 digits followed by their Luhn check digit.
inline std::string imeiFrom(const std::string& first14) {
  for (char d = '0'; d <= '9'; ++d) {
    if (Imei::passesLuhn(first14 + d)) return first14 + d;
  }
  return first14;
}

class InventoryTest : public StoreDataTest {
 protected:
  void SetUp() override {
    exec("INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity) VALUES ('p1', 's1', 0, 0, 0)");
  }

  std::int64_t quantity(const std::string& product = "p1") {
    return std::stoll(cell("SELECT quantity FROM local_products WHERE id = ?", SqlArgs{product}));
  }
  // Rows of the four tables an operation writes, and the product's count.
  std::vector<std::int64_t> footprint() {
    return {count("product_units"), count("device_passports"), count("stock_movements"), count("sync_queue"),
            quantity()};
  }
  // The whole content of the tables an operation writes.
  std::vector<std::string> snapshot() {
    std::vector<std::string> all;
    for (const char* sql :
         {"SELECT id || status || IFNULL(sold_sale_id, '-') || sync_status FROM product_units ORDER BY id",
          "SELECT imei || status || history_json || sync_status FROM device_passports ORDER BY imei",
          "SELECT id FROM stock_movements ORDER BY id", "SELECT id || payload FROM sync_queue ORDER BY id",
          "SELECT quantity FROM local_products ORDER BY id"}) {
      for (auto& v : column(sql)) all.push_back(std::move(v));
    }
    return all;
  }

  UnitIntake handset(const std::string& id, std::optional<std::string> imei) {
    UnitIntake in;
    in.id = id;
    in.imei = std::move(imei);
    in.productId = "p1";
    in.storeId = "s1";
    in.storeName = "Boutique Akwa";
    in.costPrice = 60000;
    in.sellingPrice = 85000;
    in.attributes = Json::parse(R"({"storage":"128","color":"Black"})");
    return in;
  }

  DevicePassportRepository passports{db()};
  std::vector<std::int64_t> syncRequests;  // units visible to another connection at each request
  ProductUnitRepository units{db(), passports, [this] {
                                RawDb other(file());
                                syncRequests.push_back(other.scalar("SELECT COUNT(*) FROM product_units"));
                              }};
};

}  // namespace qiro::test
