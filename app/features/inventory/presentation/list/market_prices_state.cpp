/*
 * Loads market price references from the server and offers them to the view as a searchable list
 * of ready texts. load fetches the answer, referencesOf checks and converts it, and items formats
 * what shown lets through each time the view reads it. No filtered or translated copy is stored,
 * so a new search text or language needs only the changed signal. A failed load keeps the
 * references already held and reports through the failed signal.
 */
#include "features/inventory/presentation/list/market_prices_state.h"

#include <QVariantMap>

#include <stdexcept>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/error/http_failure.h"
#include "core/l10n/feature_texts.h"
#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/task.h"
#include "features/inventory/domain/listing/inventory_listing.h"
#include "features/inventory/presentation/list/inventory_list_texts.h"

namespace qiro::inventory {

namespace market_prices_state_detail {

// Forgiving on purpose of display: a missing member or one that is not text gives an empty string,
// which items replaces with a placeholder.
std::string textMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A figure: an integer when present, 0 when absent or null.
std::int64_t figure(const Json& object, const char* key) {
  // Stricter than textMember: null gives 0, but 12.5 or "12" throws, and load then reports the
  // whole answer as failed.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
  return it->get<std::int64_t>();
}

}  // namespace market_prices_state_detail

namespace mpsd = market_prices_state_detail;

MarketPricesServices MarketPricesServices::fromRegistry() {
  MarketPricesServices s;
  s.api = locate<ApiClient>();
  s.stores = locate<StoreBloc>();
  if (LocaleCubit* locale = locate<LocaleCubit>()) s.language = [locale] { return locale->language(); };
  return s;
}

MarketPricesState::MarketPricesState(QObject* parent) : MarketPricesState(MarketPricesServices::fromRegistry(), parent) {
  if (LocaleCubit* locale = locate<LocaleCubit>()) {
    // The signal is passed straight on, since items looks its texts up anew at every read.
    connect(locale, &LocaleCubit::localeChanged, this, &MarketPricesState::changed);
  }
}

MarketPricesState::MarketPricesState(MarketPricesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  detach(load());
}

MarketPricesState::~MarketPricesState() = default;

QString MarketPricesState::text(const char* key) const {
  return l10n::featureText(kInventoryListTexts, key, services_.language ? services_.language() : deviceLanguage());
}

std::vector<MarketReference> MarketPricesState::referencesOf(const Json& body) {
  const auto data = body.is_object() ? body.find("data") : body.end();
  // `data` is looked into only once the body is known to be an object and the member was found;
  // the order of these tests matters.
  if (!body.is_object() || data == body.end() || !data->is_object()) {
    throw std::runtime_error("the answer's data is not an object");
  }
  std::vector<MarketReference> out;
  const auto items = data->find("items");
  // A missing or null list is a valid empty answer, while any other type that is not a list is an
  // error.
  if (items == data->end() || items->is_null()) return out;
  if (!items->is_array()) throw std::runtime_error("items is not a list");
  for (const Json& item : *items) {
    // An entry that is not an object is skipped alone, unlike a wrong figure inside an object,
    // which ends the whole reading.
    if (!item.is_object()) continue;
    out.push_back({mpsd::textMember(item, "name"), mpsd::textMember(item, "category"), mpsd::figure(item, "average"),
                   mpsd::figure(item, "min"), mpsd::figure(item, "max"), mpsd::figure(item, "sampleSize")});
  }
  return out;
}

void MarketPricesState::refresh() { detach(load()); }

Task<> MarketPricesState::load() {
  // Taken before the request, so that after the wait the state's end can be noticed without
  // touching a member.
  const auto alive = life_.watch();
  loading_ = true;
  emit changed();
  if (!services_.api) {
    loading_ = false;
    emit changed();
    emit failed(l10n::SnackText::key("marketLoadFailed"));
    co_return;
  }
  const HttpResult result = co_await services_.api->http().get("/market-prices");
  if (!alive) co_return;
  // Held back until loading_ is off and changed has been sent, so whoever handles the failure
  // finds the state already settled.
  std::optional<l10n::SnackText> failure;
  if (!result) {
    // The failure's own message is preferred; the general text stands in when there is none or it
    // is empty.
    const auto& own = result.error().message();
    failure = own && !own->empty() ? l10n::SnackText::failure(*own) : l10n::SnackText::key("marketLoadFailed");
  } else {
    try {
      // The new list is complete before it is assigned, so an exception halfway leaves the old
      // references untouched.
      references_ = referencesOf(result->data);
    } catch (const std::exception&) {
      failure = l10n::SnackText::key("marketLoadFailed");
    }
  }
  loading_ = false;
  emit changed();
  if (failure) emit failed(*failure);
}

void MarketPricesState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  emit changed();
}

std::vector<MarketReference> MarketPricesState::shown() const {
  const std::string query = inventoryQuery(search_.toStdString());
  if (query.empty()) return references_;
  std::vector<MarketReference> out;
  for (const MarketReference& r : references_) {
    // Names and categories go through the same inventoryQuery as the search text, so both sides
    // compare in one form. Each is searched by itself: a query that runs from the name into the
    // category finds nothing.
    if (inventoryQuery(r.name).find(query) != std::string::npos ||
        inventoryQuery(r.category).find(query) != std::string::npos) {
      out.push_back(r);
    }
  }
  return out;
}

QVariantList MarketPricesState::items() const {
  QVariantList list;
  for (const MarketReference& r : shown()) {
    // Placeholders are put in after the filter, so searching for the placeholder's words does not
    // find nameless entries. Without a store state the prices are plain numbers, with no currency.
    list.push_back(QVariantMap{
        {"name", r.name.empty() ? text("marketNoName") : QString::fromStdString(r.name)},
        {"category", r.category.empty() ? text("marketNoCategory") : QString::fromStdString(r.category)},
        {"average", services_.stores ? services_.stores->money(r.average) : QString::number(r.average)},
        {"min", services_.stores ? services_.stores->money(r.min) : QString::number(r.min)},
        {"max", services_.stores ? services_.stores->money(r.max) : QString::number(r.max)},
        {"records", QString::number(r.sampleSize) + text("marketRecords")},
    });
  }
  return list;
}

}  // namespace qiro::inventory
