// The shared catalogue of global products that the add-product form
// searches, each with the prices shops reported for it, by city. Seeded once
// on a flag of its own, so a state seeded before it gains it on the next
// start. The catalogue belongs to no store (records of store "").
#include <string>
#include <utility>
#include <vector>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace seed_catalogue_detail {

struct CatalogueEntry {
  const char* nameEn;
  const char* nameFr;
  const char* category;
  const char* unit;
  // city -> reported selling prices
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> prices;
};

// Built when seeding (nested brace lists in a static table would not keep
// their values alive).
std::vector<CatalogueEntry> catalogueEntries() {
  return {
    {"Rice 5kg", "Riz 5kg", "Groceries", "bag",
     {{"Douala", {4200, 4500, 4500, 4800, 5000}}, {"Yaoundé", {4300, 4600, 4900}}}},
    {"Vegetable oil 1L", "Huile végétale 1L", "Groceries", "bottle",
     {{"Douala", {1300, 1400, 1500, 1500}}, {"Yaoundé", {1400, 1600}}}},
    {"Sugar 1kg", "Sucre 1kg", "Groceries", "pack", {{"Douala", {800, 850, 900}}, {"Yaoundé", {850, 900}}}},
    {"Malta Guinness 33cl", "Malta Guinness 33cl", "Beverages", "bottle",
     {{"Douala", {600, 650, 650, 700}}, {"Yaoundé", {650, 700}}}},
    {"Mineral water 1.5L", "Eau minérale 1,5L", "Beverages", "bottle", {{"Douala", {400, 450, 500}}}},
    {"USB-C cable 1m", "Câble USB-C 1m", "Accessories", "pcs",
     {{"Douala", {1500, 2000, 2000, 2500}}, {"Yaoundé", {2000, 2500}}}},
    {"Screen protector", "Protection d'écran", "Accessories", "pcs", {{"Douala", {1000, 1500, 1500}}}},
    {"Samsung Galaxy A14", "Samsung Galaxy A14", "Phones", "pcs",
     {{"Douala", {95000, 98000, 100000, 105000}}, {"Yaoundé", {99000, 104000}}}},
    // A product nobody has reported a price for yet.
    {"Tecno Spark 20", "Tecno Spark 20", "Phones", "pcs", {}},
  };
}

}  // namespace seed_catalogue_detail

void seedGlobalCatalogue(State& st) {
  if (st.meta("seeded_global_catalogue")) return;
  SQLite::Transaction tx(st.db());
  for (const auto& entry : seed_catalogue_detail::catalogueEntries()) {
    Json prices = Json::object();
    for (const auto& [city, reported] : entry.prices) prices[city] = reported;
    Record r{std::string(kGlobalProducts), newUuid(), "",
             Json{{"nameEn", entry.nameEn},
                  {"nameFr", entry.nameFr},
                  {"category", entry.category},
                  {"unit", entry.unit},
                  {"marketPrices", prices}}};
    st.saveRecord(r);
  }
  st.setMeta("seeded_global_catalogue", isoTime(st.now()));
  tx.commit();
  st.log("seeded the global product catalogue with market prices by city");
}

}  // namespace qiro::devbackend
