// Category demo data for the first store, "Boutique Akwa": a custom
// "Spare parts" template; its "Tecno Spark 10" in the phones category with
// an IMEI, conditions and battery but no unit (so the product's category
// card offers to track it); its charger in the accessories category. Its
// own flag, so that a state seeded before it gains it.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace seed_categories_detail {

Json sparePartsTemplate(const std::string& id, const std::string& storeId) {
  return {{"id", id},
          {"nameEn", "Spare parts"},
          {"storeId", storeId},
          {"iconKey", "hardware"},
          {"colorValue", 0xFFD97706LL},
          {"isBuiltIn", false},
          {"fields",
           Json::array({{{"key", "part_type"},
                         {"labelEn", "Part type"},
                         {"type", "select"},
                         {"group", "identity"},
                         {"isRequired", true},
                         {"options", Json::array({{{"value", "screen"}, {"labelEn", "Screen"}},
                                                  {{"value", "battery"}, {"labelEn", "Battery"}},
                                                  {{"value", "charging_port"}, {"labelEn", "Charging port"}}})},
                         {"iconKey", "category"}},
                        {{"key", "fits_model"},
                         {"labelEn", "Fits model"},
                         {"hintEn", "Tecno Spark 10, iPhone 11"},
                         {"type", "text"},
                         {"group", "details"},
                         {"iconKey", "phone"}}})},
          {"defaultWarrantyMonths", 3},
          {"tracksUnits", false},
          {"swapEligible", false},
          {"taglineEn", "Screens, batteries and ports for repairs"},
          {"sortOrder", 0}};
}

}  // namespace seed_categories_detail

void seedCategories(State& st) {
  if (st.meta("seeded_categories")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;

  SQLite::Transaction tx(st.db());
  const std::string templateId = newUuid();
  Record spareParts{"categories", templateId, storeId,
                    Json{{"template", seed_categories_detail::sparePartsTemplate(templateId, storeId)},
                         {"sortOrder", 0}}};
  st.saveRecord(spareParts);

  // The demo account's own "Tecno Spark 10" and charger take their category values.
  const auto withValues = [&](const char* name, const char* categoryId, Json values) {
    for (Record& product : st.recordsWith("products", storeId, "customName", name)) {
      product.body["categoryTemplateId"] = categoryId;
      product.body["attributes"] = values;
      st.saveRecord(product);
    }
  };
  withValues("Tecno Spark 10", "qiro.builtin.phones",
             {{"imei", "490154203237518"}, {"model", "Tecno Spark 10"}, {"storage", "128"},
              {"color", "Meta Blue"}, {"cond_screen", "perfect"}, {"cond_back", "scratched"},
              {"cond_frame", "perfect"}, {"battery_health", "87"}, {"water_damage", false},
              {"source", "new"}, {"warranty_months", "12"}});
  withValues("USB-C charger 20 W", "qiro.builtin.accessories",
             {{"accessory_type", "charger"}, {"compatibility", "USB-C, universal"}, {"warranty_months", "3"}});
  st.setMeta("seeded_categories", isoTime(st.now()));
  tx.commit();
  st.log("seeded the demo categories: \"Spare parts\" and the values of Tecno Spark 10 and the charger");
}

}  // namespace qiro::devbackend
