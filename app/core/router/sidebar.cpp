/*
 * Builds the sidebar's rows from the current store and two facts read asynchronously, and serves
 * them to QML as a list model. A store change goes through reload(), which rebuilds with the facts
 * at hand and starts a new fetch; a pull of the shown store starts the fetch alone. When the
 * latest fetch answers, the rows are built again, and the model is reset only if they differ.
 * Labels and selection are worked out on reading, so a new language or path leaves the rows in
 * place.
 */
#include "core/router/sidebar.h"

#include <QString>

#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/router/router_texts.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/utils/log.h"

namespace qiro {

namespace router {

namespace {

// Material Icons code points (the same in the rounded and outlined fonts).
namespace glyph {
constexpr design::IconCode dashboard = 0xE871;
constexpr design::IconCode pointOfSale = 0xF17E;
constexpr design::IconCode inventory2 = 0xE1A1;
constexpr design::IconCode receiptLong = 0xEF6E;
constexpr design::IconCode autoGraph = 0xE4FB;
constexpr design::IconCode contacts = 0xE0BA;
constexpr design::IconCode chatBubbleOutline = 0xE0CB;
constexpr design::IconCode swapHoriz = 0xE8D4;
constexpr design::IconCode micNone = 0xE02A;
constexpr design::IconCode accountBalanceWallet = 0xE850;
constexpr design::IconCode moneyOff = 0xE25C;
constexpr design::IconCode peopleOutline = 0xE7FC;
constexpr design::IconCode designServices = 0xF10A;
constexpr design::IconCode handyman = 0xF10B;
constexpr design::IconCode payments = 0xEF63;
constexpr design::IconCode assignmentInd = 0xE85E;
constexpr design::IconCode emojiEvents = 0xEA23;
constexpr design::IconCode settings = 0xE8B8;
}  // namespace glyph

}  // namespace

// The order of the pushes is the order on screen. A null store passes the product and permission
// tests but gets no service rows, so the list is usable before a store is loaded.
std::vector<SidebarItem> sidebarItems(const StoreModel* store, const SidebarFacts& facts) {
  const bool sellsProducts = !store || store->sellsProducts();
  const bool offersServices = store && store->offersServices();
  std::vector<SidebarItem> items = {
      {"/dashboard", "routerNavDashboard", glyph::dashboard},
      {"/pos", "routerNavPos", glyph::pointOfSale},
      {"/inventory", "routerNavInventory", glyph::inventory2, true},
      {"/transactions", "routerNavTransactions", glyph::receiptLong},
      {"/analytics", "routerNavAnalytics", glyph::autoGraph},
      {"/customers", "routerNavCustomers", glyph::contacts, true},
  };
  if (sellsProducts) items.push_back({"/agent-orders", "routerNavAgentOrders", glyph::chatBubbleOutline});
  // Without a store the fact alone decides; with one the swap permission is needed as well.
  if (facts.sellsPhones && (!store || store->hasPermission(permission::kSwap))) {
    items.push_back({"/swap", "routerNavSwap", glyph::swapHoriz});
  }
  if (sellsProducts) items.push_back({"/voice-intake", "routerNavVoiceIntake", glyph::micNone});
  if (!store || store->hasPermission(permission::kInvoice)) {
    items.push_back({"/invoices", "routerNavInvoices", glyph::receiptLong, true});
  }
  items.push_back({"/credits", "routerNavCredits", glyph::accountBalanceWallet, true});
  items.push_back({"/change-iou/pending", "routerNavPendingIous", glyph::moneyOff, true});
  items.push_back({"/expenses", "routerNavExpenses", glyph::receiptLong, true});
  items.push_back({"/employees", "routerNavEmployees", glyph::peopleOutline});
  if (offersServices) {
    items.push_back({"/services", "routerNavServices", glyph::designServices, true});
    items.push_back({"/jobs", "routerNavJobs", glyph::handyman, true});
    items.push_back({"/commissions", "routerNavCommissions", glyph::payments, true});
  }
  // An employee id of e7 gives the route /employees/e7/activity; without an id there is no such
  // row.
  if (facts.employeeId) {
    items.push_back({"/employees/" + *facts.employeeId + "/activity", "routerNavMyActivity", glyph::assignmentInd, true});
  }
  items.push_back({"/gamification", "routerNavAchievements", glyph::emojiEvents, true});
  items.push_back({"/settings", "routerNavSettings", glyph::settings, true});
  return items;
}

// Each source looks its service up when it is called, so the sources may be made before the
// services exist. A missing service or a failed read answers false or no id.
SidebarSources applicationSidebarSources() {
  SidebarSources sources;
  // The lambda captures nothing and takes the id by value, so the coroutine's frame owns what it
  // needs after a suspension.
  sources.sellsPhones = [](std::string storeId) -> Task<bool> {
    AppDatabase* db = serviceInForce<AppDatabase>();
    if (!db) co_return false;
    try {
      co_return co_await db->handsets().sellsPhones(std::move(storeId));
    } catch (const std::exception& e) {
      logLine("router", std::string("sidebar: sells-phones fact unreadable: ") + e.what());
      co_return false;
    }
  };
  sources.followPulls = followStorePulls;
  sources.employeeId = []() -> Task<std::optional<std::string>> {
    SecureStorageService* secure = serviceInForce<SecureStorageService>();
    if (!secure) co_return std::nullopt;
    try {
      co_return co_await secure->read(std::string(SecureStorageService::kEmployeeId));
    } catch (const std::exception& e) {
      logLine("router", std::string("sidebar: employee id unreadable: ") + e.what());
      co_return std::nullopt;
    }
  };
  return sources;
}

// The facts are read one after the other, each in its own try, so a failure of the first still
// lets the second through. `sources` is a reference: the caller must keep it alive until the task
// ends, which fetchFacts() does with a copy in its own frame.
Task<SidebarFacts> sidebarFacts(const SidebarSources& sources, std::string storeId) {
  SidebarFacts facts;
  // With no store there is nothing to ask about phones; the employee id is read all the same.
  if (!storeId.empty() && sources.sellsPhones) {
    try {
      facts.sellsPhones = co_await sources.sellsPhones(storeId);
    } catch (const std::exception&) {
      facts.sellsPhones = false;
    }
  }
  if (sources.employeeId) {
    try {
      facts.employeeId = co_await sources.employeeId();
    } catch (const std::exception&) {
      facts.employeeId = std::nullopt;
    }
  }
  co_return facts;
}

}  // namespace router

// Either service may be null here; the model then goes without store or language updates.
SidebarModel::SidebarModel(QObject* parent)
    : SidebarModel(serviceInForce<StoreBloc>(), serviceInForce<LocaleCubit>(),
                   router::applicationSidebarSources(), parent) {}

SidebarModel::SidebarModel(StoreBloc* stores, LocaleCubit* locale, router::SidebarSources sources, QObject* parent)
    : QAbstractListModel(parent), stores_(stores), locale_(locale), sources_(std::move(sources)) {
  if (stores_) {
    connect(stores_, &StoreBloc::stateChanged, this, [this] {
      emit storeChanged();
      reload();
    });
  }
  if (locale_) {
    connect(locale_, &LocaleCubit::localeChanged, this, [this] {
      // Labels are translated when read, so the rows stay and only their text is asked for again.
      // An empty list is skipped because it has no first or last row to name.
      if (!items_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {LabelRole});
    });
  }
  if (sources_.followPulls) {
    // The shown items stay until the new facts come.
    pulls_ = sources_.followPulls([this](const std::string& storeId) {
      // A pull can bring changed facts for its own store only, so notices for other stores are
      // ignored.
      if (stores_ && stores_->currentStoreId().toStdString() == storeId) detach(fetchFacts(storeId));
    });
  }
  // The first fill; it needs the services and sources set above.
  reload();
}

// A fetch still waiting holds its own share of this flag, so it can read it after the model is
// gone and stop.
SidebarModel::~SidebarModel() { *alive_ = false; }

void SidebarModel::reload() {
  // Built at once; the facts read again rebuild it when they come. Those of
  // the store shown stay meanwhile: a store update or a session refresh
  // that keeps the store must not empty the list and fill it again (its
  // rows made twice, its scroll back at the top). Another store starts
  // without any.
  const std::string storeId = stores_ ? stores_->currentStoreId().toStdString() : std::string();
  // Must come before rebuild(): going from store a to store b, the facts of a would otherwise
  // decide the rows of b until the fetch ends.
  if (storeId != factsStore_) {
    facts_ = {};
    factsStore_ = storeId;
  }
  rebuild();
  detach(fetchFacts(storeId));
}

// Only the newest fetch may write its facts. If fetch 4 is still waiting when fetch 5 starts,
// generation_ is 5 and the answer of 4 is dropped, even when it comes last or is for the same
// store.
Task<> SidebarModel::fetchFacts(std::string storeId) {
  const std::uint64_t generation = ++generation_;
  std::shared_ptr<bool> alive = alive_;
  // Copied: the model may go while the facts are read.
  const router::SidebarSources sources = sources_;
  router::SidebarFacts facts = co_await router::sidebarFacts(sources, storeId);
  // The flag is tested first because generation_ is a member and must not be read once the model
  // is destroyed.
  if (!*alive || generation != generation_) co_return;
  facts_ = std::move(facts);
  factsStore_ = storeId;
  rebuild();
}

// Compares before touching the model, so calling it again with nothing changed costs no rows. The
// store pointer stays null without a current store, which sidebarItems() accepts, and it is not
// kept beyond this call.
void SidebarModel::rebuild() {
  const StoreModel* store = nullptr;
  if (stores_ && stores_->state().currentStore) store = &*stores_->state().currentStore;
  std::vector<router::SidebarItem> next = router::sidebarItems(store, facts_);
  if (next == items_) {
    // The same items keep their rows, so a click on one is never lost to a
    // store update that changes nothing here; only their texts may change.
    if (!items_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  // The items are replaced strictly between the two calls, as Qt requires of a reset; views drop
  // their old rows and read the new count afterwards.
  beginResetModel();
  items_ = std::move(next);
  endResetModel();
}

Language SidebarModel::language() const { return locale_ ? locale_->language() : Language::english; }

// The list is flat: a valid parent is a row, and rows have no children.
int SidebarModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const router::SidebarItem& item = items_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case RouteRole:
      return QString::fromStdString(item.route);
    case Qt::DisplayRole:
    case LabelRole:
      return l10n::featureText(router::kRouterTexts, item.labelKey, language());
    case GlyphRole:
      return design::glyphText(item.icon);
    case OutlinedRole:
      return item.outlined;
    case SelectedRole:
      // The match is exact, so a current path of /inventory/42 does not select the /inventory row.
      return QString::fromStdString(item.route) == currentPath_;
    case FootRole:
      // Marks the last row, which is settings as sidebarItems() builds the list: row 12 of 13.
      return index.row() == rowCount() - 1;
    default:
      return {};
  }
}

QHash<int, QByteArray> SidebarModel::roleNames() const {
  return {{RouteRole, "route"},     {LabelRole, "label"},       {GlyphRole, "glyph"},
          {OutlinedRole, "outlined"}, {SelectedRole, "selected"}, {FootRole, "foot"}};
}

void SidebarModel::setCurrentPath(const QString& path) {
  if (path == currentPath_) return;
  currentPath_ = path;
  emit currentPathChanged();
  // The selection may move from one row to another, so the whole range is announced, but for this
  // role alone.
  if (!items_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

QString SidebarModel::storeName() const { return stores_ ? stores_->currentStoreName() : QString(); }

// The haptic comes before the path test, so a tap on the selected row is still felt though it does
// not navigate. Otherwise go() is used rather than push(), which replaces the page stack instead
// of growing it with each choice.
void SidebarModel::activate(const QString& route) {
  design::haptics().perform(design::HapticKind::selection);
  if (route == currentPath_) return;
  // A navigation that throws is logged and ends here, so the exception does not travel on into the
  // caller.
  try {
    navigator().go(route.toStdString());
  } catch (const std::exception& e) {
    logLine("router", std::string("sidebar: ") + e.what());
  }
}

}  // namespace qiro
