/*
 * Fetches one store's stock valuation, checks the answer's shape and turns its figures into
 * display text for QML. Both constructors start `load`, which records its progress in `loading_`
 * and `errorKind_`, stores a parsed answer in `valuation_` and emits `changed` after each step.
 * The getters keep no text of their own: they format `valuation_` and look up the language at each
 * read, so the one signal is enough to refresh figures and wording. The summary figures are parsed
 * strictly, since one bad figure fails the whole answer, while fields of list entries fall back to
 * 0 or empty text.
 */
#include "features/inventory/presentation/list/store_valuation_state.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariantMap>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/models/store_model.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/currency.h"
#include "core/utils/date_time.h"
#include "core/utils/number_format.h"
#include "core/utils/task.h"
#include "features/inventory/presentation/list/inventory_list_texts.h"

namespace qiro::inventory {

namespace store_valuation_state_detail {

// A whole number; 0 when absent or null; a fraction or anything else fails.
std::int64_t wholeMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
  return it->get<std::int64_t>();
}

// Absent or null gives an empty list and any other non-list throws. Entries that are not objects
// are skipped, so the readers of these lists can call `find` on each entry without testing its
// type.
std::vector<Json> objectsOf(const Json& data, const char* key) {
  std::vector<Json> out;
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return out;
  if (!it->is_array()) throw std::runtime_error(std::string(key) + " is not a list");
  for (const Json& entry : *it) {
    if (entry.is_object()) out.push_back(entry);
  }
  return out;
}

// Absent, null and non-text members all give an empty string; the callers choose the fallback
// wording.
QString textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A whole number of a list entry, 0 when it is not one.
std::int64_t entryNumber(const Json& object, const char* key) {
  // Unlike `wholeMember` this does not throw, because it runs while the screen reads its lists,
  // long after `load` has left its try block.
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

QString grouped(std::int64_t value) { return QString::fromStdString(numfmt::decimal(value, 0)); }

}  // namespace store_valuation_state_detail

namespace svsd = store_valuation_state_detail;

// A selling value of 0 or less gives 0, which avoids a division by zero. The casts come before the
// division to keep the fraction: 50,000 of 200,000 gives 0.25, then 25.0, where whole-number
// division would give 0.
double StoreValuation::marginPercent() const {
  if (totalSellingValue <= 0) return 0;
  return static_cast<double>(potentialProfit) / static_cast<double>(totalSellingValue) * 100.0;
}

StoreValuationServices StoreValuationServices::fromRegistry() {
  StoreValuationServices s;
  s.api = locate<ApiClient>();
  s.stores = locate<StoreBloc>();
  // The lambda keeps a raw pointer, so the locale cubit must outlive every state holding these
  // services. Without a cubit `language` stays empty and the state uses the device's language.
  if (LocaleCubit* locale = locate<LocaleCubit>()) s.language = [locale] { return locale->language(); };
  return s;
}

StoreValuationState::StoreValuationState(QObject* parent)
    : StoreValuationState(StoreValuationServices::fromRegistry(), parent) {
  // Only this constructor follows language changes. Forwarding the cubit's signal to `changed`
  // makes QML read the texts again without a new request; a state built with its own services gets
  // no such signal.
  if (LocaleCubit* locale = locate<LocaleCubit>()) {
    connect(locale, &LocaleCubit::localeChanged, this, &StoreValuationState::changed);
  }
}

StoreValuationState::StoreValuationState(StoreValuationServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  detach(load());
}

StoreValuationState::~StoreValuationState() = default;

Language StoreValuationState::language() const {
  return services_.language ? services_.language() : deviceLanguage();
}

QString StoreValuationState::text(const char* key) const {
  return l10n::featureText(kInventoryListTexts, key, language());
}

// An empty id stands both for no store bloc and for no current store, and `load` treats the two
// alike.
std::string StoreValuationState::currentStoreId() const {
  if (!services_.stores) return {};
  const auto& current = services_.stores->state().currentStore;
  return current ? current->id() : std::string();
}

StoreValuation StoreValuationState::valuationOf(const Json& body) {
  if (!body.is_object()) throw std::runtime_error("the answer is not an object");
  // Missing or null `data` leaves this empty object, which then fails at the summary check below.
  // The summary is therefore required, while its single figures may be absent.
  Json data = Json::object();
  if (const auto it = body.find("data"); it != body.end() && !it->is_null()) {
    if (!it->is_object()) throw std::runtime_error("the answer's data is not an object");
    data = *it;
  }
  const auto summary = data.find("summary");
  if (summary == data.end() || !summary->is_object()) throw std::runtime_error("the answer has no summary");
  StoreValuation v;
  v.totalSellingValue = svsd::wholeMember(*summary, "totalSellingValue");
  v.totalCostValue = svsd::wholeMember(*summary, "totalCostValue");
  v.potentialProfit = svsd::wholeMember(*summary, "potentialProfit");
  v.totalProducts = svsd::wholeMember(*summary, "totalProducts");
  v.lowStock = svsd::wholeMember(*summary, "lowStock");
  v.outOfStock = svsd::wholeMember(*summary, "outOfStock");
  v.topProducts = svsd::objectsOf(data, "topProducts");
  v.recentRestocks = svsd::objectsOf(data, "recentRestocks");
  return v;
}

void StoreValuationState::reload() { detach(load()); }

// Each path out of a load still alive sets `loading_` to false and emits `changed`, so the screen
// cannot stay on its loading view. A missing store is reported before `loading_` is raised, and a
// missing client right after it.
Task<> StoreValuationState::load() {
  // Taken before the request suspends the coroutine: the state can be destroyed during the wait,
  // and this local token is then the only thing that may still be read.
  const auto alive = life_.watch();
  const std::string storeId = currentStoreId();
  if (storeId.empty()) {
    errorKind_ = QStringLiteral("noStore");
    loading_ = false;
    emit changed();
    co_return;
  }
  loading_ = true;
  // The previous error goes before the request, since `loaded` requires an empty kind and a
  // successful answer does not clear it again.
  errorKind_.clear();
  emit changed();
  if (!services_.api) {
    errorKind_ = QStringLiteral("offline");
    loading_ = false;
    emit changed();
    co_return;
  }
  std::string path = apiPath({"stores", storeId, "valuation"});
  const HttpResult result = co_await services_.api->http().get(std::move(path));
  // This test must stay ahead of any use of a member after the wait.
  if (!alive) co_return;
  if (!result) {
    errorKind_ = QStringLiteral("offline");
  } else {
    try {
      // A throw leaves `valuation_` as it was, because the assignment happens only once the whole
      // body has been parsed. Earlier figures may thus remain beside an error, and `loaded` stays
      // false through `errorKind_`.
      valuation_ = valuationOf(result->data);
    } catch (const std::exception&) {
      errorKind_ = QStringLiteral("failed");
    }
  }
  loading_ = false;
  emit changed();
}

QString StoreValuationState::error() const {
  // The stored kind is independent of language and is translated here, so an error already shown
  // follows a language change.
  if (errorKind_.isEmpty()) return {};
  if (errorKind_ == QLatin1String("noStore")) return text("worthNoStore");
  return text(errorKind_ == QLatin1String("offline") ? "worthOffline" : "worthFailed");
}

QString StoreValuationState::revenueText() const {
  return valuation_ ? svsd::grouped(valuation_->totalSellingValue) : QString();
}

QString StoreValuationState::capitalText() const {
  return valuation_ ? svsd::grouped(valuation_->totalCostValue) : QString();
}

// The amount is followed by the margin with one decimal: a profit of 1,000 on a selling value of
// 3,000 reads 33.3%.
QString StoreValuationState::profitText() const {
  if (!valuation_) return {};
  return svsd::grouped(valuation_->potentialProfit) + QStringLiteral(" (") +
         QString::number(valuation_->marginPercent(), 'f', 1) + QStringLiteral("%)");
}

QString StoreValuationState::inStockText() const {
  return valuation_ ? QString::number(valuation_->inStock()) : QString();
}

QString StoreValuationState::lowStockText() const {
  return valuation_ ? QString::number(valuation_->lowStock) : QString();
}

QString StoreValuationState::outOfStockText() const {
  return valuation_ ? QString::number(valuation_->outOfStock) : QString();
}

QVariantList StoreValuationState::topProducts() const {
  QVariantList list;
  if (!valuation_) return list;
  // An XAF store reads "FCFA"; any other currency shows its own symbol.
  const QiroCurrency& currency = currencyOf(services_.stores);
  const QString label = currency.code == "XAF" ? QStringLiteral("FCFA")
                                               : QString::fromUtf8(currency.symbol.data(),
                                                                   static_cast<qsizetype>(currency.symbol.size()));
  for (const Json& p : valuation_->topProducts) {
    const QString name = svsd::textOf(p, "name");
    // The initial comes from the trimmed name, so leading spaces do not produce a blank: "  rice"
    // gives "R". The name itself is shown as received.
    const QString trimmedName = name.trimmed();
    list.push_back(QVariantMap{
        {"initial", trimmedName.isEmpty() ? QStringLiteral("?") : trimmedName.left(1).toUpper()},
        {"name", name.isEmpty() ? text("worthUnknown") : name},
        {"line", svsd::grouped(svsd::entryNumber(p, "quantity")) + text("worthUnits") + label + QStringLiteral(" ") +
                     svsd::grouped(svsd::entryNumber(p, "sellingPrice")) + text("worthPerUnit")},
        {"category", svsd::textOf(p, "category")},
        {"value", svsd::grouped(svsd::entryNumber(p, "sellingValue"))},
    });
  }
  return list;
}

QVariantList StoreValuationState::restocks() const {
  QVariantList list;
  if (!valuation_) return list;
  // Month names come from this locale, with English for every language other than French.
  const QLocale locale(language() == Language::french ? QLocale::French : QLocale::English);
  for (const Json& r : valuation_->recentRestocks) {
    const QString name = svsd::textOf(r, "productName");
    QString date;
    if (const auto it = r.find("date"); it != r.end() && it->is_string()) {
      // A text that does not parse leaves the date empty and the restock is still listed.
      if (const auto when = DateTime::tryParse(it->get<std::string>())) {
        // The moment is converted to the device's time zone before the day is taken: 23:30 UTC on
        // the 4th reads as the 5th at UTC+1.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(when->millisSinceEpoch());
        date = locale.toString(local.date(), QStringLiteral("d MMM yyyy"));
      }
    }
    list.push_back(QVariantMap{
        {"name", name.isEmpty() ? text("worthUnknown") : name},
        {"note", svsd::textOf(r, "note")},
        {"quantity", QStringLiteral("+") + QString::number(svsd::entryNumber(r, "quantity")) + text("worthUnitsAdded")},
        {"date", date},
    });
  }
  return list;
}

}  // namespace qiro::inventory
