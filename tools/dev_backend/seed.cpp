// The demo account seeded into an empty state (README "Demo sign-in"): an
// owner with two stores, a salesperson of the first store and a few
// products in each; the first store's "Samsung Galaxy A14" comes with
// in-stock handset units and there are three device passports.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

// The rows in seedAccount fill these fields by position, so cost must stay before price: swapping
// the two would still compile.
struct DemoProduct {
  const char* name;
  const char* category;
  std::int64_t cost;
  std::int64_t price;
  std::int64_t quantity;
};

// Opens no transaction of its own; seedAccount calls it inside one, so the products are committed
// together with their stores.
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

// The 14 digits followed by their Luhn check digit.
std::string handsetImei(const std::string& first14) {
  // For 35209900176148 the doubled digits, from the right, add 7+2+5+0+9+0+1 = 24 and the others
  // 4+6+1+0+9+2+3 = 25. The sum 49 gives the check digit 1.
  int sum = 0;
  for (std::size_t i = 0; i < first14.size(); ++i) {
    int d = first14[first14.size() - 1 - i] - '0';
    // The check digit will stand to the right of these 14, so doubling starts with the last of
    // them, at i = 0.
    if (i % 2 == 0) {
      d *= 2;
      // Same as adding the two digits of the product: 8 doubles to 16, and 16 - 9 = 7 = 1 + 6.
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  // The outer % 10 matters when the sum ends in 0: 10 - 0 would otherwise give 10, which is not a
  // single digit.
  return first14 + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// imei14 lacks the check digit, which handsetImei adds. The battery level is text like the other
// attributes; only the price is a number.
struct DemoHandset {
  const char* imei14;
  const char* storage;
  const char* color;
  const char* screen;
  const char* back;
  const char* battery;
  std::int64_t price;
};

// In-stock units of the first store's "Samsung Galaxy A14", as many as its
// quantity, and three passports: one sold with a year's warranty, one taken
// in from outside with a receipt note, one blocked. Its own flag, so that a
// state seeded before the handsets gains them.
void seedHandsets(State& st) {
  // The returns below leave the flag unset, so a run that finds no owner, store or product can be
  // followed by one that seeds.
  if (st.meta("seeded_handsets")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  const std::string storeId = stores.front().storeId;
  const auto products = st.recordsWith("products", storeId, "customName", "Samsung Galaxy A14");
  if (products.empty()) return;
  const Record& product = products.front();
  // A missing quantity counts as 0: no units are added then, but the passports and the flag still
  // are.
  const std::int64_t quantity = product.body.value("quantity", std::int64_t{0});

  // Units, passports and flag are committed together. An exception before the commit rolls all of
  // them back, so the next run starts afresh.
  SQLite::Transaction tx(st.db());
  const DemoHandset handsets[] = {
      {"35209900176148", "128", "Black", "perfect", "perfect", "100", 99000},
      {"35209900176149", "128", "Black", "scratched", "perfect", "91", 95000},
      {"35209900176150", "128", "Light Green", "perfect", "scratched", "88", 97000},
      {"35209900176151", "64", "Silver", "cracked_corner", "perfect", "79", 82000},
      {"35209900176152", "64", "Black", "perfect", "replaced", "94", 88000},
  };
  std::int64_t added = 0;
  for (const DemoHandset& h : handsets) {
    // With the seeded quantity of 5 all the rows are used; if it has dropped to 3, only the first
    // three are.
    if (added >= quantity) break;
    const Json attributes = {{"storage", h.storage},      {"color", h.color},
                             {"cond_screen", h.screen},   {"cond_back", h.back},
                             {"battery_health", h.battery}, {"__varies", {"storage", "color", "__price"}}};
    // Storage comes first, then color, as in "storage=128|color=Light Green". Condition and price
    // are not part of the key, so the first two handsets share one variant. seedStaleHandsets
    // builds its keys the same way and must stay in step.
    const std::string variantKey = std::string("storage=") + h.storage + "|color=" + h.color;
    const std::string variantLabel = std::string(h.storage) + " GB \u00B7 " + h.color;
    Record unit{"units", newUuid(), storeId,
                Json{{"id", nullptr},
                     {"imei", handsetImei(h.imei14)},
                     {"variantKey", variantKey},
                     {"variantLabel", variantLabel},
                     {"costPrice", 85000},
                     {"sellingPrice", h.price},
                     {"attributes", attributes},
                     {"status", "in_stock"},
                     {"soldSaleId", nullptr},
                     {"acquiredFrom", "new"},
                     {"note", nullptr},
                     {"productId", product.id}}};
    // The id is generated while the record is being built, so the body starts with null and gets
    // its copy here, before saving.
    unit.body["id"] = unit.id;
    st.saveRecord(unit);
    ++added;
  }

  const std::int64_t now = st.now();
  // Milliseconds, like st.now(). The type must be 64-bit: 30 days are 2,592,000,000, more than a
  // 32-bit int holds.
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  const std::int64_t soldAt = now - 30 * kDay;
  // Starts from a complete body, so each call names only what differs and every passport has the
  // same keys.
  const auto passport = [&](const std::string& imei, Json fields) {
    Json body = {{"imei", imei},           {"unitId", nullptr},        {"productId", product.id},
                 {"model", "Samsung Galaxy A14"}, {"variantLabel", "128 GB \u00B7 Black"}, {"soldByStoreId", nullptr},
                 {"soldByStoreName", nullptr}, {"saleId", nullptr},       {"saleDate", nullptr},
                 {"ownerCustomerId", nullptr}, {"ownerName", nullptr},    {"ownerPhone", nullptr},
                 {"warrantyMonths", 0},     {"warrantyUntil", nullptr},  {"warrantySource", "none"},
                 {"status", "active"},      {"origin", "in_network"},    {"externalReceiptNote", nullptr},
                 {"condition", Json::object()}, {"history", Json::array()}};
    // Values are replaced whole, not merged: a history passed in takes the place of the empty one.
    for (auto& [key, value] : fields.items()) body[key] = value;
    // The IMEI itself is the record id, unlike the units, which get a UUID.
    Record r{"passports", imei, storeId, std::move(body)};
    st.saveRecord(r);
  };
  // Sold 30 days ago with 365 days of cover, so 335 days remain at seeding. The status stays
  // "active" from the defaults.
  passport(handsetImei("35209900176160"),
           {{"soldByStoreId", storeId},
            {"soldByStoreName", demo::kFirstStoreName},
            {"saleId", newUuid()},
            {"saleDate", soldAt},
            {"ownerName", "Awa Ngono"},
            {"ownerPhone", "237699000000"},
            {"warrantyMonths", 12},
            {"warrantyUntil", soldAt + 365 * kDay},
            {"warrantySource", "network"},
            {"history", Json::array({{{"type", "sold"}, {"at", soldAt}, {"storeId", storeId},
                                      {"storeName", demo::kFirstStoreName}}})}});
  passport(handsetImei("35209900176161"),
           {{"status", "in_stock"},
            {"origin", "external"},
            {"externalReceiptNote", "Receipt from a Mboppi market stall, 12 March"},
            {"history", Json::array({{{"type", "intake"}, {"at", now - 3 * kDay}, {"storeId", storeId},
                                      {"storeName", demo::kFirstStoreName},
                                      {"note", "Off-network intake, receipt unverified"}}})}});
  // This number already has 15 digits, so it does not go through handsetImei.
  passport("356938035643809",
           {{"status", "blocked"},
            {"productId", nullptr},
            {"history", Json::array({{{"type", "blocked"}, {"at", now - kDay}, {"note", "Reported stolen"}}})}});
  st.setMeta("seeded_handsets", isoTime(st.now()));
  tx.commit();
  st.log("seeded the demo handsets: " + std::to_string(added) + " units of Samsung Galaxy A14 and three passports");
}

// "Samsung Galaxy A14" belongs to the built-in phones category, so that its
// page and its units panel offer "Add handsets". States seeded before kept
// the category under a short id the application does not know ("phones");
// its own flag, so that they are mended once.
void seedHandsetCategory(State& st) {
  if (st.meta("seeded_handset_category")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  SQLite::Transaction tx(st.db());
  // Goes through every product with this name, where seedHandsets takes only the first.
  for (Record& product : st.recordsWith("products", stores.front().storeId, "customName", "Samsung Galaxy A14")) {
    // One branch is a temporary, so the result is a copy that the reference keeps alive; the
    // assignment below does not change it. A missing key reads as null.
    const Json& category = product.body.contains("categoryTemplateId") ? product.body["categoryTemplateId"] : Json();
    // Only a missing, null or "phones" category is replaced; another one, such as a category
    // chosen later, is kept.
    if (!category.is_null() && category != "phones") continue;
    product.body["categoryTemplateId"] = "qiro.builtin.phones";
    // Setting a key on a value that is neither null nor an object would throw, so anything else is
    // first replaced by an empty object.
    if (!product.body.contains("attributes") || !product.body["attributes"].is_object()) {
      product.body["attributes"] = Json::object();
    }
    product.body["attributes"]["model"] = "Samsung Galaxy A14";
    st.saveRecord(product);
  }
  // Set even when no product needed the change, so a product added later under that name is left
  // alone.
  st.setMeta("seeded_handset_category", isoTime(st.now()));
  tx.commit();
}

}  // namespace

namespace {

// Must run before the other seeds, which find the owner by the phone number stored here.
void seedAccount(State& st) {
  if (st.meta("seeded")) return;
  SQLite::Transaction tx(st.db());
  const auto [owner, first] = st.createOwner(demo::kOwnerPhone, hashPin(demo::kOwnerPin), demo::kOwnerName,
                                             nullptr, demo::kFirstStoreName, "electronics", "Douala");
  const StoreRow second = st.createStore(owner.id, demo::kSecondStoreName, "grocery", "Yaoundé");
  st.addSalesperson(first.id, demo::kSalespersonEmail, demo::kSalespersonName, demo::kSalespersonPin, false,
                    {"can_discount", "can_record_credit", "can_collect_credit", "can_view_credit", "can_issue_iou",
                     "can_settle_iou", "can_invoice"});
  // seedHandsets and seedHandsetCategory look up "Samsung Galaxy A14" by its exact text, so a
  // rename must be made there too. Its quantity of 5 lets all five demo handsets in.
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

}  // namespace

// The first membership counts as the first store, so this relies on the order membershipsOf
// returns. Callers take nullopt as a reason to skip their seed.
std::optional<std::string> demoOwnersFirstStore(State& st) {
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return std::nullopt;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return std::nullopt;
  return stores.front().storeId;
}

// Gives JSON null when no service has that name, and the first match when several do.
Json demoServiceId(State& st, const std::string& storeId, const std::string& name) {
  const auto named = st.recordsWith("services", storeId, "name", name);
  return named.empty() ? Json(nullptr) : Json(named.front().id);
}

// seedHandsets must come before seedStaleHandsets: it limits its units by the product's quantity,
// which the latter raises by 2. In this order 5 + 2 units match a quantity of 7.
void seedDemo(State& st, bool handsets) {
  seedAccount(st);
  if (handsets) seedHandsets(st);
  if (handsets) seedHandsetCategory(st);
  if (handsets) seedStaleHandsets(st);
  if (handsets) seedSwapPassports(st);
  seedDemoRestock(st);
}

}  // namespace qiro::devbackend
