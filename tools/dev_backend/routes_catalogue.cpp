// The shared catalogue of global products and their market prices:
// GET /global-products?search= (names in either language holding the text,
// any letter case; an empty search lists them all) and
// GET /market/prices?productId=&city= (the statistics of the prices shops
// reported for the product, in the city when one is given, else everywhere;
// for a product outside the catalogue, the shared market reference that
// names it, else zeros).
#include <QString>

#include <algorithm>
#include <vector>

#include "routes.h"

namespace qiro::devbackend {

namespace catalogue_routes_detail {

QString foldedCatalogueText(const std::string& s) { return QString::fromStdString(s).toCaseFolded(); }

Json presentGlobalProduct(const Record& r) {
  Json out = {{"id", r.id}};
  for (const char* key : {"nameEn", "nameFr", "category", "unit"}) {
    if (r.body.contains(key)) out[key] = r.body[key];
  }
  return out;
}

Reply searchGlobalProducts(Ctx& c) {
  const QString wanted =
      foldedCatalogueText(c.req.has_param("search") ? c.req.get_param_value("search") : std::string());
  Json data = Json::array();
  for (const Record& r : c.state.records(kGlobalProducts, "", std::nullopt, false)) {
    const QString en = foldedCatalogueText(r.body.value("nameEn", ""));
    const QString fr = foldedCatalogueText(r.body.value("nameFr", ""));
    if (wanted.isEmpty() || en.contains(wanted) || fr.contains(wanted)) data.push_back(presentGlobalProduct(r));
  }
  return ok(data);
}

Reply marketPrices(Ctx& c) {
  const std::string id = c.req.has_param("productId") ? c.req.get_param_value("productId") : "";
  const std::string city = c.req.has_param("city") ? c.req.get_param_value("city") : "";
  if (id.empty()) throw ApiError(400, "INVALID_FIELD", "productId is required", {{"field", "productId"}});
  const auto product = c.state.record(kGlobalProducts, id);
  if (!product || product->deleted) {
    // Not a catalogue product: a shared market reference may name it, else
    // nobody has reported a price for it.
    if (auto figures = marketReferenceFigures(c, id)) return ok(*figures);
    return ok({{"productId", id}, {"average", 0}, {"min", 0}, {"max", 0}, {"suggested", 0}, {"sampleSize", 0}});
  }
  std::vector<std::int64_t> prices;
  const Json reported = product->body.value("marketPrices", Json::object());
  for (auto it = reported.begin(); it != reported.end(); ++it) {
    if (!city.empty() && it.key() != city) continue;
    for (const Json& p : it.value()) prices.push_back(p.get<std::int64_t>());
  }
  Json data = {{"productId", id}, {"sampleSize", static_cast<std::int64_t>(prices.size())}};
  if (prices.empty()) {
    data.update(Json{{"average", 0}, {"min", 0}, {"max", 0}, {"suggested", 0}});
    return ok(data);
  }
  std::ranges::sort(prices);
  std::int64_t sum = 0;
  for (const std::int64_t p : prices) sum += p;
  const auto count = static_cast<std::int64_t>(prices.size());
  // The suggestion: the median, rounded to the nearest 50.
  const std::int64_t median = prices[prices.size() / 2];
  data.update(Json{{"average", (sum + count / 2) / count},
                   {"min", prices.front()},
                   {"max", prices.back()},
                   {"suggested", (median + 25) / 50 * 50}});
  return ok(data);
}

constexpr Route kCatalogueRoutes[] = {
    {"GET", "/global-products", Access::Account, searchGlobalProducts},
    {"GET", "/market/prices", Access::Account, marketPrices},
};

}  // namespace catalogue_routes_detail

std::span<const Route> catalogueRoutes() { return catalogue_routes_detail::kCatalogueRoutes; }

}  // namespace qiro::devbackend
