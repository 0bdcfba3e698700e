// The demo account seeded into an empty state (README "Demo sign-in"): an
// owner with two stores, a salesperson of the first store and a few
// products in each.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

struct DemoProduct {
  const char* name;
  const char* category;
  std::int64_t cost;
  std::int64_t price;
  std::int64_t quantity;
};

void addProducts(State& st, const std::string& storeId, std::initializer_list<DemoProduct> products) {
  for (const auto& p : products) {
    const Json input = {{"customName", p.name},
                        {"costPrice", p.cost},
                        {"sellingPrice", p.price},
                        {"quantity", p.quantity},
                        {"category", p.category}};
    addProduct(st, storeId, input);
  }
}

}  // namespace

void seedDemo(State& st) {
  if (st.meta("seeded")) return;
  SQLite::Transaction tx(st.db());
  const auto [owner, first] = st.createOwner(demo::kOwnerPhone, hashPin(demo::kOwnerPin), demo::kOwnerName,
                                             nullptr, demo::kFirstStoreName, "electronics", "Douala");
  const StoreRow second = st.createStore(owner.id, demo::kSecondStoreName, "grocery", "Yaoundé");
  st.addSalesperson(first.id, demo::kSalespersonEmail, demo::kSalespersonName, demo::kSalespersonPin, false,
                    {"can_discount", "can_record_credit", "can_collect_credit", "can_view_credit", "can_issue_iou",
                     "can_settle_iou", "can_invoice"});
  addProducts(st, first.id,
              {{"Tecno Spark 10", "phones", 65000, 78000, 8},
               {"Samsung Galaxy A14", "phones", 85000, 99000, 5},
               {"USB-C charger 20 W", "accessories", 2500, 4000, 30},
               {"Wired earphones", "accessories", 1500, 3000, 25}});
  addProducts(st, second.id,
              {{"Riz parfumé 5 kg", "food", 4500, 5500, 40},
               {"Huile végétale 1 L", "food", 1200, 1500, 60},
               {"Sucre 1 kg", "food", 700, 900, 80}});
  st.setMeta("seeded", isoTime(st.now()));
  tx.commit();
  st.log(std::string("seeded the demo account: owner ") + demo::kOwnerPhone + ", salesperson " +
         demo::kSalespersonEmail + " (PINs in the README, \"Demo sign-in\")");
}

}  // namespace qiro::devbackend
