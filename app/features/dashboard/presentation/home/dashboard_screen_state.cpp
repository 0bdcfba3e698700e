/*
 * Turns the states of the store bloc, the dashboard cubit and the notification cubit into values
 * for QML, and turns taps into store events, binds and route pushes. The getters compute from the
 * current state at each read, so QML sees a change only when the matching notify signal is
 * emitted. A store change enters through onStoreState, which moves the debt watches and then binds
 * the figures through bindCurrent. The three injected objects may each be null, and the getters
 * then answer with neutral values. Debt callbacks and route-return callbacks hold a weak copy of
 * alive_ and do nothing once the screen is gone.
 */
#include "features/dashboard/presentation/home/dashboard_screen_state.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "core/shell/first_frame.h"
#include "core/utils/clock.h"
#include "features/dashboard/data/notification_cubit.h"
#include "features/dashboard/domain/dashboard_cubit.h"
#include "features/dashboard/presentation/more/home_navigation.h"

namespace qiro::dashboard {

namespace dashboard_screen_detail {

// The health figure's colours: good from 70, fair from 40, poor below.
constexpr QRgb kHealthGood = 0xFF86EFAC;
constexpr QRgb kHealthFair = 0xFFFCD34D;
constexpr QRgb kHealthPoor = 0xFFFCA5A5;
constexpr std::size_t kLowStockRows = 5;

// Null when there is no locator, no registration or the creation throws a standard exception. The
// screen then still opens, but it reports loading, because there is no state to read.
std::unique_ptr<DashboardCubit> requestCubit() {
  ServiceLocator* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator || !locator->isRegistered<DashboardCubit>()) return nullptr;
  try {
    return locator->create<DashboardCubit>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string languageCode() {
  if (auto* locale = locate<LocaleCubit>()) return locale->languageCode().toStdString();
  return "en";
}

}  // namespace dashboard_screen_detail

DashboardScreenState::DashboardScreenState(QObject* parent)
    : DashboardScreenState(locate<StoreBloc>(), dashboard_screen_detail::requestCubit(), locate<NotificationCubit>(),
                           applicationHomeSources(), parent) {}

// Takes ownership of the cubit only; the store bloc and the notification cubit are borrowed raw
// pointers and must outlive their use here. Debt totals are followed from construction on, while
// the figures wait for the first frame.
DashboardScreenState::DashboardScreenState(StoreBloc* stores, std::unique_ptr<DashboardCubit> cubit,
                                           NotificationCubit* notifications, HomeSources sources, QObject* parent)
    : QObject(parent),
      stores_(stores),
      cubit_(std::move(cubit)),
      notifications_(notifications),
      sources_(std::move(sources)) {
  if (stores_) connect(stores_, &StoreBloc::stateChanged, this, &DashboardScreenState::onStoreState);
  if (cubit_) connect(cubit_.get(), &DashboardCubit::stateChanged, this, &DashboardScreenState::figuresChanged);
  if (notifications_) {
    connect(notifications_, &NotificationCubit::stateChanged, this, &DashboardScreenState::unreadChanged);
  }
  followDebts(currentStoreId());
  // Figures over records a pull is still writing wait for its end.
  if (cubit_ && sources_.followPullsUnderWay) {
    // The callback holds a raw cubit pointer. pullsUnderWay_ is declared after cubit_, so it is
    // destroyed first; keep that order, or the subscription would outlive the cubit it calls.
    pullsUnderWay_ = sources_.followPullsUnderWay([cubit = cubit_.get()](const std::string& storeId, bool underWay) {
      cubit->setPullUnderWay(storeId, underWay);
    });
  }
}

// alive_ is the last member declared and so the first released: weak copies have expired before
// the debt watches and the cubit are destroyed. A member added after alive_ would go before it.
DashboardScreenState::~DashboardScreenState() {
  *alive_ = false;
  if (cubit_) cubit_->close();
}

// An empty string means no current store, and callers test for that instead of checking the bloc
// again.
std::string DashboardScreenState::currentStoreId() const {
  if (!stores_) return {};
  const auto& current = stores_->state().currentStore;
  return current ? current->id() : std::string();
}

bool DashboardScreenState::hasStore() const { return stores_ && stores_->state().currentStore.has_value(); }

QString DashboardScreenState::storeName() const {
  return hasStore() ? QString::fromStdString(stores_->state().currentStore->name()) : QString();
}

QString DashboardScreenState::storeGlyph() const {
  return hasStore() ? design::glyphText(design::materialGlyph(stores_->state().currentStore->categoryIcon()))
                    : QString();
}

bool DashboardScreenState::unreadDot() const { return notifications_ && notifications_->shownUnread() > 0; }

// A missing cubit reads as loading, not as failed, so errorText stays empty.
bool DashboardScreenState::loading() const { return !cubit_ || cubit_->state().isLoading; }
bool DashboardScreenState::failed() const { return cubit_ && cubit_->state().error.has_value(); }
QString DashboardScreenState::errorText() const {
  return failed() ? QString::fromStdString(*cubit_->state().error) : QString();
}
qint64 DashboardScreenState::todayRevenue() const { return cubit_ ? cubit_->state().todayRevenue : 0; }
qint64 DashboardScreenState::todayProfit() const { return cubit_ ? cubit_->state().todayProfit : 0; }
bool DashboardScreenState::todayRevenueExceeded() const { return cubit_ && cubit_->state().todayRevenueExceeded; }
bool DashboardScreenState::todayProfitExceeded() const { return cubit_ && cubit_->state().todayProfitExceeded; }

// The steps guard the integer cast: NaN becomes 0, the fraction is cut toward zero (1249.9 gives
// 1249, -3.7 gives -3), and the clamp brings infinities and overshoots back to the bound.
// Converting a double outside the integer's range would be undefined behaviour.
QString DashboardScreenState::sumText(double counted, bool exceeded) const {
  // The counter's value on its way to a figure within the bound.
  const double whole = std::trunc(std::isnan(counted) ? 0.0 : counted);
  const double held = std::clamp(whole, double(-money::kMaxAmount), double(money::kMaxAmount));
  return QString::fromStdString(currencyOf(stores_).format(money::Total{std::int64_t(held), exceeded}));
}

qint64 DashboardScreenState::todaySalesCount() const { return cubit_ ? cubit_->state().todaySalesCount : 0; }
int DashboardScreenState::healthScore() const { return cubit_ ? cubit_->state().healthScore() : 0; }

// The limits are inclusive: 70 is good, 69 and 40 are fair, 39 is poor. Without a cubit the score
// is 0 and the colour is the poor one.
QColor DashboardScreenState::healthColour() const {
  using namespace dashboard_screen_detail;
  const int score = healthScore();
  return QColor::fromRgba(score >= 70 ? kHealthGood : score >= 40 ? kHealthFair : kHealthPoor);
}

QVariantList DashboardScreenState::weekValues() const {
  QVariantList out;
  if (!cubit_) return out;
  for (double v : cubit_->state().weeklyRevenue) out.push_back(v);
  return out;
}

double DashboardScreenState::chartMaximum() const {
  // The namespace must be spelled out, since the plain name would find this class's own method,
  // which takes no arguments.
  return cubit_ ? dashboard::chartMaximum(cubit_->state().weeklyRevenue) : 0.0;
}

bool DashboardScreenState::weekEmpty() const { return chartMaximum() <= 0.0; }

// Turns weekday 1..7 into slot 0..6, so Wednesday, 3, gives 2. The clock is read at each call, but
// QML asks again only on figuresChanged, so after midnight the slot moves with the next change of
// the figures.
int DashboardScreenState::todaySlot() const { return isoWeekday(DateTime::fromTimePoint(clock().now())) - 1; }

QString DashboardScreenState::weekLabel() const {
  return QString::fromStdString(weekRangeLabel(DateTime::fromTimePoint(clock().now())));
}

QVariantList DashboardScreenState::lowStockRows() const {
  QVariantList out;
  if (!cubit_) return out;
  const std::string language = dashboard_screen_detail::languageCode();
  for (const ProductModel& p : cubit_->state().lowStockProducts) {
    if (out.size() >= qsizetype(dashboard_screen_detail::kLowStockRows)) break;
    QVariantMap row;
    row.insert(QStringLiteral("name"), QString::fromStdString(p.displayName(language)));
    // Products that do not track stock are never marked out, whatever their quantity; a tracked
    // quantity of 0 or below is.
    row.insert(QStringLiteral("out"), p.tracksStock && p.quantity < 1);
    row.insert(QStringLiteral("quantity"), qint64(p.quantity));
    out.push_back(row);
  }
  return out;
}

QVariantList DashboardScreenState::topProductRows() const {
  QVariantList out;
  if (!cubit_) return out;
  int rank = 0;
  for (const TopProduct& t : cubit_->state().topProducts) {
    QVariantMap row;
    row.insert(QStringLiteral("rank"), ++rank);
    row.insert(QStringLiteral("name"), QString::fromStdString(t.name));
    row.insert(QStringLiteral("quantity"), qint64(t.quantity));
    row.insert(QStringLiteral("revenue"), qint64(t.revenue));
    out.push_back(row);
  }
  return out;
}

bool DashboardScreenState::canViewCredit() const {
  // Without a current store it counts as granted.
  return !hasStore() || stores_->state().currentStore->hasPermission("can_view_credit");
}

QVariantList DashboardScreenState::pickerStores() const {
  QVariantList out;
  if (!stores_) return out;
  const StoreState& state = stores_->state();
  // The store list is used only in these two states. It stays filled during a switch, so the
  // picker can keep its rows and mark the target.
  if (state.kind != StoreStateKind::loaded && state.kind != StoreStateKind::switching) return out;
  const std::string current = currentStoreId();
  for (const StoreModel& store : state.stores) {
    QVariantMap row;
    row.insert(QStringLiteral("id"), QString::fromStdString(store.id()));
    row.insert(QStringLiteral("name"), QString::fromStdString(store.name()));
    row.insert(QStringLiteral("city"), QString::fromStdString(store.city()));
    row.insert(QStringLiteral("glyph"), design::glyphText(design::materialGlyph(store.categoryIcon())));
    row.insert(QStringLiteral("current"), store.id() == current);
    // The test for empty keeps a store with an empty id from being marked while no switch is
    // pending.
    row.insert(QStringLiteral("target"), !switchingTo_.empty() && store.id() == switchingTo_);
    out.push_back(row);
  }
  return out;
}

bool DashboardScreenState::switching() const {
  return stores_ && stores_->state().kind == StoreStateKind::switching;
}

// Does nothing for an object that is not a QQuickItem. The visibility connection has this object
// as its context and ends with it; the first-frame callback has no such tie, so it goes through a
// QPointer that turns null.
void DashboardScreenState::attach(QObject* view) {
  QPointer<DashboardScreenState> self(this);
  auto* item = qobject_cast<QQuickItem*>(view);
  if (!item) return;
  // A page pushed over the dashboard hides it: its figures wait meanwhile.
  connect(item, &QQuickItem::visibleChanged, this, [this, item] {
    if (cubit_) cubit_->setShown(item->isVisible());
  });
  runAfterFirstFrame(item, [self] {
    if (self) self->firstFrame();
  });
}

void DashboardScreenState::firstFrame() { bindCurrent(); }

// Runs repeatedly for the same store, on tab taps and on returns, and goes through bindStore each
// time; retry uses rebindStore instead. Without a current store neither the bind nor the pull
// happens.
void DashboardScreenState::bindCurrent() {
  const std::string id = currentStoreId();
  if (id.empty()) return;
  if (cubit_) cubit_->bindStore(id, std::string(currencyOf(stores_).code));
  if (sources_.pull) sources_.pull(id);
}

// Connected only when stores_ is set, so it needs no null test. The pending id is cleared before
// pickerDone, so a handler that reads the rows at once finds no target left.
void DashboardScreenState::onStoreState() {
  const StoreStateKind kind = stores_->state().kind;
  if (kind == StoreStateKind::loaded && !switchingTo_.empty()) {
    switchingTo_.clear();
    emit pickerDone();
  }
  emit storeChanged();
  followDebts(currentStoreId());
  // A switch in progress still names the store being left: nothing to do.
  if (kind != StoreStateKind::switching) bindCurrent();
}

// Returns early when this store is already followed, which keeps the watches through repeated
// store states. Otherwise the old watches are dropped before the totals are zeroed and announced,
// so the previous store's debts are not shown under the new one, even when there is no new store.
void DashboardScreenState::followDebts(const std::string& storeId) {
  if (storeId == debtsStore_ && (creditWatch_ || storeId.empty())) return;
  debtsStore_ = storeId;
  creditWatch_.reset();
  changeWatch_.reset();
  credit_ = {};
  change_ = {};
  emit debtsChanged();
  if (storeId.empty()) return;
  std::weak_ptr<bool> alive = alive_;
  if (sources_.creditTotal) {
    creditWatch_ = sources_.creditTotal(storeId, [this, alive](money::Total total) {
      // The expiry test has to come first, because comparing credit_ already reads this object. An
      // unchanged total is swallowed, which spares QML a needless update.
      if (alive.expired() || credit_ == total) return;
      credit_ = total;
      emit debtsChanged();
    });
  }
  if (sources_.changeTotal) {
    changeWatch_ = sources_.changeTotal(storeId, [this, alive](money::Total total) {
      if (alive.expired() || change_ == total) return;
      change_ = total;
      emit debtsChanged();
    });
  }
}

// Point of Sale is a pushed page, so tab_ keeps its value and the figures are bound again on
// return. Tapping Dashboard binds even when it is already selected, but tabChanged is emitted only
// for a real change. Other indexes change nothing.
void DashboardScreenState::selectTab(int index) {
  design::haptics().perform(design::HapticKind::light);
  if (index == 1) {
    std::weak_ptr<bool> alive = alive_;
    pushHomeRoute("/pos", {}, [this, alive] {
      if (!alive.expired()) bindCurrent();
    });
    return;
  }
  if (index != 0 && index != 2) return;
  if (tab_ != index) {
    tab_ = index;
    emit tabChanged();
  }
  if (index == 0) bindCurrent();
}

// Starts over through rebindStore and, unlike bindCurrent, asks for no pull.
void DashboardScreenState::retry() {
  const std::string id = currentStoreId();
  if (id.empty() || !cubit_) return;
  cubit_->rebindStore(id, std::string(currencyOf(stores_).code));
}

void DashboardScreenState::open(const QString& route) {
  design::haptics().perform(design::HapticKind::light);
  pushHomeRoute(route.toStdString());
}

void DashboardScreenState::openNotifications() {
  design::haptics().perform(design::HapticKind::light);
  std::weak_ptr<bool> alive = alive_;
  // The unread count is loaded again on return, so the bell's dot can follow what was read on the
  // page. The page opens even without a notification cubit.
  pushHomeRoute("/notifications", {}, [this, alive] {
    if (alive.expired() || !notifications_) return;
    detach(notifications_->loadUnreadCount());
  });
}

void DashboardScreenState::openSettings() {
  design::haptics().perform(design::HapticKind::light);
  pushHomeRoute("/settings");
}

// Ignored during a switch, so a second tap cannot replace the target. switchingTo_ is set and
// storeChanged emitted before the event is added, so the tapped row is marked without waiting for
// the bloc; the picker closes later, when onStoreState sees a loaded state.
void DashboardScreenState::pickStore(const QString& storeId) {
  if (!stores_ || switching()) return;
  const std::string id = storeId.toStdString();
  if (id == currentStoreId()) {
    emit pickerDone();
    return;
  }
  design::haptics().perform(design::HapticKind::medium);
  switchingTo_ = id;
  emit storeChanged();
  stores_->add(SwitchStore{id});
}

// Refused during a switch. The picker is told to close before the route is pushed, and
// isAddingNewStore tells the pushed page that this is an additional store.
void DashboardScreenState::createStore() {
  if (switching()) return;
  design::haptics().perform(design::HapticKind::light);
  emit pickerDone();
  QVariantMap extra;
  extra.insert(QStringLiteral("setupToken"), QString());
  extra.insert(QStringLiteral("name"), QString());
  extra.insert(QStringLiteral("email"), QVariant());
  extra.insert(QStringLiteral("isAddingNewStore"), true);
  pushHomeRoute("/signup/store-type", extra);
}

}  // namespace qiro::dashboard
