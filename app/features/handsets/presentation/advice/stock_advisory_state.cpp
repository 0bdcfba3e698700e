/*
 * Finds the store, loads its available models and turns them into rows for the view and into a
 * ready answer for a customer. `start` settles the store id, runs the one-time preparation and
 * ends in `reload`; from then on each change of the search text calls `reload` again. `answer`
 * builds its text from the same `models_` the rows come from, so a row's index in the view is its
 * index here. The message then leaves through `openChat` or `copyAnswer`, which take it as a
 * parameter and so work on the edited text.
 */
#include "features/handsets/presentation/advice/stock_advisory_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/services/clipboard.h"
#include "core/services/url_launcher.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/currency.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/domain/advisory/stock_advisor.h"

namespace qiro::inventory {

using design::HapticKind;
using design::haptics;

StockAdvisoryState::StockAdvisoryState(QObject* parent)
    : StockAdvisoryState(StockAdvisoryServices::fromRegistry(), parent) {}

StockAdvisoryState::StockAdvisoryState(StockAdvisoryServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  detach(start());
}

StockAdvisoryState::~StockAdvisoryState() = default;

bool StockAdvisoryState::french() const { return services_.locale && services_.locale->isFrench(); }

QString StockAdvisoryState::money(std::int64_t amount) const {
  return services_.stores ? services_.stores->money(amount) : QString::fromStdString(defaultCurrency.format(amount));
}

// The saved id is asked for only when the store state names no current store. Each wait is
// followed by a check of `alive`, since the screen may have closed in between. With no id from
// either source, loading ends with an empty list.
Task<> StockAdvisoryState::start() {
  const auto alive = life_.watch();
  std::string id;
  if (services_.stores) {
    const auto& current = services_.stores->state().currentStore;
    if (current) id = current->id();
  }
  if (id.empty() && services_.savedStoreId) {
    const std::optional<std::string> saved = co_await services_.savedStoreId();
    if (!alive) co_return;
    if (saved) id = *saved;
  }
  if (id.empty()) {
    loading_ = false;
    emit changed();
    co_return;
  }
  storeId_ = id;
  if (services_.prepare) {
    co_await services_.prepare(id);
    if (!alive) co_return;
  }
  co_await reload();
}

Task<> StockAdvisoryState::reload() {
  if (storeId_.empty() || !services_.load) co_return;
  const auto alive = life_.watch();
  // Numbers the loads so that only the latest may write `models_`. Typing "a" and then "ab" starts
  // two; if the answer for "a" comes last, its number is no longer the newest and it is discarded.
  const std::uint64_t mine = ++newestLoad_;
  std::vector<ModelAvailability> loaded = co_await services_.load(storeId_, search_.toStdString(), french());
  // An answer for an older search gives way to the newest one.
  if (!alive || mine != newestLoad_) co_return;
  models_ = std::move(loaded);
  loading_ = false;
  emit changed();
}

void StockAdvisoryState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  emit searchChanged();
  // Until `start` has found the store the text is only kept; the reload at the end of `start` then
  // reads it from `search_`.
  if (!storeId_.empty()) detach(reload());
}

// Tells an empty result from an empty stock: a search of spaces alone counts as no search.
bool StockAdvisoryState::searching() const { return models_.empty() && !search_.trimmed().isEmpty(); }

QVariantList StockAdvisoryState::models() const {
  const QString mint = french() ? QStringLiteral("Impeccable") : QStringLiteral("Mint");
  QVariantList list;
  for (const ModelAvailability& model : models_) {
    QVariantList variants;
    for (const VariantAvailability& variant : model.variants) {
      QVariantList options;
      for (const StockOption& option : variant.options) {
        options.push_back(QVariantMap{
            {"severity", option.severity},
            {"condition", option.severity == 0 ? mint : QString::fromStdString(option.conditionLabel)},
            {"priceText", money(option.price)}});
      }
      variants.push_back(QVariantMap{{"key", QString::fromStdString(variant.key)},
                                     {"label", QString::fromStdString(variant.label)},
                                     {"options", options}});
    }
    QString price = money(model.minPrice());
    // A single price is shown once, without a dash.
    if (model.hasPriceRange()) price += QStringLiteral(" – ") + money(model.maxPrice());
    list.push_back(QVariantMap{{"name", QString::fromStdString(model.name)},
                               {"priceText", price},
                               {"totalUnits", static_cast<int>(model.totalUnits())},
                               {"severalConditions", model.hasMultipleConditions()},
                               {"variants", variants}});
  }
  return list;
}

QString StockAdvisoryState::answerText(int index, const std::optional<std::string>& variantKey) const {
  // The index comes from the view and the list may have been replaced since, so one outside it
  // gives an empty text, which `answer` takes as nothing to send.
  if (index < 0 || index >= static_cast<int>(models_.size())) return {};
  std::string code;
  if (services_.stores) code = services_.stores->currencyCode().toStdString();
  const QiroCurrency& currency = currencyForCode(code);
  const MoneyFormatter format = [&currency](std::int64_t amount) { return currency.format(amount); };
  return QString::fromStdString(StockAdvisor::describe(models_[static_cast<std::size_t>(index)], format, french(),
                                                       variantKey));
}

void StockAdvisoryState::answer(int index, const QString& variantKey, bool forVariant) {
  const QString message =
      answerText(index, forVariant ? std::optional<std::string>(variantKey.toStdString()) : std::nullopt);
  if (message.isEmpty()) return;
  haptics().perform(HapticKind::light);
  emit answerReady(message);
}

QString StockAdvisoryState::digitsOnly(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    // Compares with ASCII 0 to 9, so digits of other scripts are dropped too: "+237 699 000 000"
    // becomes "237699000000".
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.push_back(c);
  }
  return digits;
}

void StockAdvisoryState::openChat(const QString& number, const QString& message) {
  haptics().perform(HapticKind::medium);
  const QUrl link = whatsAppMessageLink(number.trimmed().toStdString(), message.toStdString());
  // The launcher can fail by returning false or by throwing; both end in a log line, so nothing
  // escapes into the view's call.
  try {
    // Nothing is shown when the link cannot be opened.
    if (!urlLauncher().launchExternal(link)) logLine("inventory", "the chat link could not be opened");
  } catch (const std::exception& error) {
    logLine("inventory", std::string("the chat link could not be opened: ") + error.what());
  }
}

void StockAdvisoryState::copyAnswer(const QString& message) {
  clipboard().setText(message);
  haptics().perform(HapticKind::light);
  emit copied();
}

StockAdvisoryServices StockAdvisoryServices::fromRegistry() {
  StockAdvisoryServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure]() -> Task<std::optional<std::string>> {
      co_return co_await secure->read(std::string(SecureStorageService::kCurrentStoreId));
    };
  }
  AppDatabase* db = locate<AppDatabase>();
  ProductUnitRepository* units = locate<ProductUnitRepository>();
  CategoryTemplateRepository* categories = locate<CategoryTemplateRepository>();
  // Without the database or the unit repository `load` and `prepare` stay empty, while the store,
  // language and saved id remain usable.
  if (!db || !units) return services;
  // The store's templates, read once per screen.
  auto templates = std::make_shared<CategoryTemplateList>();
  if (categories) {
    services.prepare = [categories, templates](std::string storeId) -> Task<> {
      *templates = co_await categories->all(std::move(storeId));
    };
  }
  services.load = [db, units, templates](std::string storeId, std::string query,
                                         bool french) -> Task<std::vector<ModelAvailability>> {
    // `storeId` is copied, not moved, because the two lookups below still need it.
    AvailabilityQuery ask{.categoryIds = {}, .french = french, .names = {}, .query = std::move(query),
                          .storeId = storeId, .templateFor = {}};
    ask.names = co_await db->products().productNamesForStore(storeId);
    ask.categoryIds = co_await db->catalogue().loadCategoryIdsForStore(storeId);
    const CategoryTemplateList loaded = *templates;
    // The lookup captures its own `loaded`, so the pointers it returns refer to templates it keeps
    // alive itself. An unknown id, or templates that were not loaded, gives null.
    ask.templateFor = [loaded](const std::string& id) -> const CategoryTemplate* {
      if (!loaded) return nullptr;
      for (const CategoryTemplate& t : *loaded) {
        if (t.id == id) return &t;
      }
      return nullptr;
    };
    co_return co_await units->storeAvailability(std::move(ask));
  };
  return services;
}

}  // namespace qiro::inventory
