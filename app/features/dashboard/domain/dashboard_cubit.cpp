#include "features/dashboard/domain/dashboard_cubit.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/error/api_exception.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/table_names.h"
#include "core/storage/database/watch.h"
#include "core/utils/clock.h"
#include "core/utils/money_bound.h"
#include "core/utils/on_worker.h"
#include "core/utils/sale_deduplication.h"
#include "core/utils/task.h"

namespace qiro::dashboard {

namespace dashboard_cubit_detail {

std::optional<DateTime> localTime(const std::optional<TimePoint>& t) {
  if (!t) return std::nullopt;
  return DateTime::fromTimePoint(*t);
}

ProductModel lowStockModel(const LocalProduct& p) {
  ProductModel::Fields f{.id = p.id,
                         .storeId = p.storeId,
                         .costPrice = p.costPrice,
                         .sellingPrice = p.sellingPrice,
                         .quantity = p.quantity,
                         .lowStockThreshold = p.lowStockThreshold,
                         .tracksStock = p.tracksStock};
  f.customName = p.customName;
  f.globalNameEn = p.globalNameEn;
  f.globalNameFr = p.globalNameFr;
  f.bulkQuantity = 1;
  f.category = p.category;
  f.unit = p.unit;
  f.isActive = true;
  f.deletedAt = localTime(p.deletedAt);
  return ProductModel(std::move(f));
}

bool isLowStock(const LocalProduct& p) {
  return p.isActive && !p.deletedAt && p.tracksStock && p.lowStockThreshold >= p.quantity;
}

// From when the sales are read for the figures at `now`: the week's Monday,
// less the reach of a legacy copy of a sale (a copy recorded in the week may
// be matched against a row recorded just before it).
TimePoint salesNeededFrom(const DateTime& now) {
  return weekMonday(now).toTimePoint() - std::chrono::seconds(kMirrorReachSeconds);
}

// The local day of `t`, as the Unix seconds of its start.
std::int64_t dayOf(TimePoint t) { return localDay(DateTime::fromTimePoint(t)).start.secondsSinceEpoch(); }

}  // namespace dashboard_cubit_detail

struct DashboardCubit::Inputs {
  std::shared_ptr<const std::vector<LocalProduct>> products;
  std::shared_ptr<const std::vector<LocalSale>> sales;
  TimePoint salesFrom{};  // the sales cover the figures of the weeks from here on
  std::shared_ptr<const std::set<std::string>> refunded;
  // Sales that settled invoices in another currency: not the store's money.
  std::shared_ptr<const std::set<std::string>> otherCurrency;
  bool complete() const { return products && sales && refunded && otherCurrency; }
};

struct DashboardCubit::Watches {
  Watch<ProductStore::SharedProducts> products;
  Subscription salesChanges;
  Watch<std::set<std::string>> refunded;
  Watch<std::set<std::string>> otherCurrency;
  bool active() const {
    return products.active() && salesChanges.active() && refunded.active() && otherCurrency.active();
  }
};

DashboardCubit::DashboardCubit(AppDatabase& database, QObject* parent)
    : QObject(parent), db_(database), inputs_(std::make_shared<Inputs>()) {}

DashboardCubit::~DashboardCubit() {
  *alive_ = false;
  closed_ = true;
  // The store's whole catalogue and weeks of sales are let go of on the
  // thread pool, once the watches no longer hold them: freed here, they held
  // the window while the next page (the point of sale) was being built.
  watches_.reset();
  releaseOnWorker(std::move(inputs_));
}

void DashboardCubit::close() {
  closed_ = true;
  ++generation_;
  if (watches_) {
    watches_->products.stop();
    watches_->salesChanges.cancel();
    ++salesTicket_;
    watches_->refunded.stop();
    watches_->otherCurrency.stop();
  }
}

void DashboardCubit::bindStore(const std::string& storeId, const std::string& currency) {
  if (storeId.empty() || closed_) return;
  // While a pull holds the store its watches are closed on purpose.
  if (storeId == storeId_ && currency == currency_ && (pullHolds() || (watches_ && watches_->active()))) return;
  bind(storeId, currency);
}

void DashboardCubit::rebindStore(const std::string& storeId, const std::string& currency) {
  if (storeId.empty() || closed_) return;
  bind(storeId, currency);
}

void DashboardCubit::bind(const std::string& storeId, const std::string& currency, bool keepFigures) {
  storeId_ = storeId;
  currency_ = currency;
  inputs_ = std::make_shared<Inputs>();
  ++generation_;
  watches_.reset();
  ++salesTicket_;
  salesRowids_.reset();
  keepFigures_ = keepFigures;
  if (!keepFigures) publish(DashboardState::loading());
  if (pullHolds()) return;  // opened when the pull ends

  auto watches = std::make_unique<Watches>();
  std::weak_ptr<bool> alive = alive_;
  auto onError = [this, alive](std::exception_ptr error) {
    if (alive.expired() || closed_) return;
    publish(DashboardState::failed(ApiException::safeMessage(error)));
  };
  // Each delivery replaces one input (never changed in place) and recomputes.
  // The store's products and the week's sales, a whole catalogue and
  // thousands of rows, are read first off the UI thread; the refunds, few,
  // while the watch opens.
  watches->products = db_.products().watchSharedProductsForStore(
      storeId,
      [this, alive](const ProductStore::SharedProducts& rows) {
        if (alive.expired() || closed_) return;
        auto next = std::make_shared<Inputs>(*inputs_);
        next->products = rows;
        inputs_ = std::move(next);
        recompute();
      },
      onError, FirstRead::away);
  watchSales(*watches, dashboard_cubit_detail::salesNeededFrom(DateTime::fromTimePoint(clock().now())));
  watches->refunded = db_.sales().watchRefundedSaleIds(
      storeId,
      [this, alive](const std::set<std::string>& ids) {
        if (alive.expired() || closed_) return;
        if (inputs_->refunded && *inputs_->refunded == ids) return;  // no figure changes
        auto next = std::make_shared<Inputs>(*inputs_);
        next->refunded = std::make_shared<const std::set<std::string>>(ids);
        inputs_ = std::move(next);
        recompute();
      },
      onError);
  watches->otherCurrency = db_.sales().watchOtherCurrencySaleIds(
      storeId, currency,
      [this, alive](const std::set<std::string>& ids) {
        if (alive.expired() || closed_) return;
        // Read again after every sale (it joins the sales by server id), it
        // mostly gives the same ids: computing then would only delay the
        // computation over the sales' own new read.
        if (inputs_->otherCurrency && *inputs_->otherCurrency == ids) return;
        auto next = std::make_shared<Inputs>(*inputs_);
        next->otherCurrency = std::make_shared<const std::set<std::string>>(ids);
        inputs_ = std::move(next);
        recompute();
      },
      onError);
  watches_ = std::move(watches);
}

void DashboardCubit::watchSales(Watches& watches, TimePoint from) {
  salesFrom_ = from;
  if (!watches.salesChanges.active()) {
    std::weak_ptr<bool> alive = alive_;
    TableUpdateQuery sales{.tables = {std::string(db::table::kLocalSales)}};
    watches.salesChanges = db_.tableUpdates(std::move(sales), [this, alive](const std::vector<TableUpdate>& updates) {
      if (alive.expired() || closed_) return;
      // Only added rows can be read alone: an edited or deleted row cannot
      // be told from the others.
      for (const TableUpdate& update : updates) {
        if (update.kind != UpdateKind::Insert) salesReadAfresh_ = true;
      }
      salesChanged_ = true;
      askSalesRead();
    });
  }
  // A read under way is dropped: it may not reach back to `from`.
  ++salesTicket_;
  salesReading_ = false;
  salesReadAfresh_ = true;
  askSalesRead();
}

void DashboardCubit::askSalesRead() {
  if (salesReading_ || salesAsked_) return;
  salesAsked_ = true;
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive] {
    if (alive.expired()) return;
    salesAsked_ = false;
    if (closed_ || !watches_ || salesReading_) return;
    detach(readSales(salesTicket_));
  });
}

namespace {

// Rows added after a read beyond which the week is read afresh rather than
// the added rows put in place: a pull or an import rather than a till.
constexpr std::size_t kMostAddedRows = 100;

// The kept rows with the added ones put in place of those of the same ids,
// newest first, rows of one second by row id, as a fresh read orders them.
SalesStore::NumberedSales withAdded(const std::vector<LocalSale>& kept, const std::vector<std::int64_t>& keptRowids,
                                    SalesStore::NumberedSales added) {
  std::unordered_map<std::string_view, std::size_t> addedAt;
  for (std::size_t i = 0; i < added.rows.size(); ++i) addedAt.emplace(added.rows[i].id, i);
  struct Place {
    const LocalSale* kept;
    LocalSale* added;
    std::int64_t rowid;
    const LocalSale& row() const { return added ? *added : *kept; }
  };
  std::vector<Place> places;
  places.reserve(kept.size() + added.rows.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!addedAt.contains(kept[i].id)) places.push_back({&kept[i], nullptr, keptRowids[i]});
  }
  for (std::size_t i = 0; i < added.rows.size(); ++i) places.push_back({nullptr, &added.rows[i], added.rowids[i]});
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.row().recordedAt != b.row().recordedAt) return a.row().recordedAt > b.row().recordedAt;
    return a.rowid < b.rowid;
  });
  SalesStore::NumberedSales out;
  out.rows.reserve(places.size());
  out.rowids.reserve(places.size());
  for (const Place& place : places) {
    out.rows.push_back(place.added ? std::move(*place.added) : *place.kept);
    out.rowids.push_back(place.rowid);
  }
  return out;
}

}  // namespace

Task<> DashboardCubit::readSales(std::uint64_t ticket) {
  const std::shared_ptr<bool> alive = alive_;
  const auto current = [&] { return *alive && !closed_ && watches_ && ticket == salesTicket_; };
  salesReading_ = true;
  salesChanged_ = false;
  const std::string storeId = storeId_;
  const TimePoint from = salesFrom_;
  try {
    SalesStore::NumberedSales read;
    std::int64_t upTo = 0;
    bool afresh = salesReadAfresh_ || !inputs_->sales || !salesRowids_;
    if (!afresh) {
      // Rows added from here on have a higher row id: those added while the
      // rows are read are read again next time and put in place again.
      upTo = co_await db_.sales().lastSaleRowid();
      SalesStore::NumberedSales added = co_await db_.sales().salesAddedAfter(storeId, salesReadUpTo_);
      if (!current()) co_return;
      if (added.rows.size() > kMostAddedRows) {
        afresh = true;
      } else {
        read = withAdded(*inputs_->sales, *salesRowids_, std::move(added));
      }
    }
    if (afresh) {
      salesReadAfresh_ = false;
      salesDay_ = dashboard_cubit_detail::dayOf(clock().now());
      upTo = co_await db_.sales().lastSaleRowid();
      read = co_await db_.sales().salesForStoreSinceAway(storeId, from);
      if (!current()) co_return;
    }
    salesReadUpTo_ = upTo;
    salesRowids_ = std::make_shared<const std::vector<std::int64_t>>(std::move(read.rowids));
    auto next = std::make_shared<Inputs>(*inputs_);
    next->sales = std::make_shared<const std::vector<LocalSale>>(std::move(read.rows));
    next->salesFrom = from;
    inputs_ = std::move(next);
    recompute();
  } catch (...) {
    if (!current()) co_return;
    salesReadAfresh_ = true;
    publish(DashboardState::failed(ApiException::safeMessage(std::current_exception())));
  }
  salesReading_ = false;
  if (salesChanged_) askSalesRead();
}

void DashboardCubit::publish(DashboardState state) {
  if (closed_ || state == state_) return;
  state_ = std::move(state);
  emit stateChanged();
}

void DashboardCubit::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  if (shown_ && std::exchange(stale_, false) && !closed_) recompute();
}

void DashboardCubit::setPullUnderWay(const std::string& storeId, bool underWay) {
  const bool held = pullHolds();
  if (underWay) {
    pulling_.insert(storeId);
  } else {
    pulling_.erase(storeId);
  }
  if (closed_ || storeId_.empty() || held == pullHolds()) return;
  if (!held) {
    // Nothing the watches deliver from now on is computed; a computation
    // already under way is dropped with them.
    ++generation_;
    stale_ = false;
    watches_.reset();
    ++salesTicket_;
    return;
  }
  bind(storeId_, currency_, /*keepFigures=*/true);
}

void DashboardCubit::recompute() {
  if (!inputs_->complete()) {
    if (!state_.isLoading && !keepFigures_) publish(DashboardState::loading());
    return;
  }
  keepFigures_ = false;
  if (storeId_.empty()) return;
  if (!shown_) {
    stale_ = true;
    ++generation_;  // a computation already asked for is not needed
    return;
  }
  // On the next turn of the event loop: deliveries of one change (and the
  // three first ones of a bind) make one computation, and a bind made
  // before it runs makes it stale.
  const std::uint64_t ticket = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive, ticket, storeId = storeId_, inputs = inputs_] {
    if (alive.expired() || closed_ || generation_ != ticket) return;
    detach(compute(ticket, storeId, inputs));
  });
}

namespace {

// What a computation reads from the whole of the inputs, made off the UI
// thread (50,000 sales took about 0.1 s there): today's counted sales, every
// counted sale's day and total for the week, the low-stock products and the
// cost of each product.
struct SalesOverview {
  std::unordered_map<std::string, std::int64_t> costs;
  std::vector<const LocalSale*> today;
  std::vector<double> weeklyRevenue;
  std::vector<ProductModel> lowStock;
};

}  // namespace

Task<> DashboardCubit::compute(std::uint64_t ticket, std::string storeId, std::shared_ptr<const Inputs> inputs) {
  using namespace dashboard_cubit_detail;
  const std::shared_ptr<bool> alive = alive_;
  DashboardState next;
  try {
    const DateTime now = DateTime::fromTimePoint(clock().now());
    // A new week (or a clock set back) moves the sales read; rows that do not
    // reach back to this week's start wait for the new read.
    const TimePoint needed = salesNeededFrom(now);
    // A new day reads the week afresh too.
    if ((needed != salesFrom_ || dayOf(now.toTimePoint()) != salesDay_) && watches_) watchSales(*watches_, needed);
    if (inputs->salesFrom > needed) co_return;
    std::function<SalesOverview()> overviewOf = [inputs, now] {
      SalesOverview overview;
      const DayWindow today = localDay(now);
      overview.costs.reserve(inputs->products->size());
      for (const LocalProduct& p : *inputs->products) overview.costs[p.id] = p.costPrice;

      // The rows that dedupeSalesForMetrics keeps, newest first, read in
      // place rather than copied, without the fully refunded sales.
      const std::vector<LocalSale>& sales = *inputs->sales;
      std::vector<SaleMetricsView> views;
      views.reserve(sales.size());
      for (const LocalSale& sale : sales) views.push_back(saleMetricsViewOf(sale));
      std::vector<SaleFigure> figures;
      figures.reserve(sales.size());
      for (std::size_t i : dedupeSaleIndices(views)) {
        const LocalSale& sale = sales[i];
        if (inputs->refunded->contains(sale.id) || inputs->otherCurrency->contains(sale.id)) continue;
        const DateTime at = DateTime::fromTimePoint(sale.recordedAt);
        figures.push_back({at, sale.grandTotal});
        if (!at.isBefore(today.start) && at.isBefore(today.end)) overview.today.push_back(&sale);
      }
      const auto week = weeklyRevenue(figures, now);
      overview.weeklyRevenue.assign(week.begin(), week.end());
      for (const LocalProduct& p : *inputs->products) {
        if (isLowStock(p)) overview.lowStock.push_back(lowStockModel(p));
      }
      return overview;
    };
    SalesOverview overview = co_await onWorker(std::move(overviewOf));
    if (!*alive || generation_ != ticket || storeId_ != storeId || closed_) co_return;

    // Today's sales, few, with their lines read here in one go.
    std::vector<std::string> todayIds;
    todayIds.reserve(overview.today.size());
    for (const LocalSale* sale : overview.today) todayIds.push_back(sale->id);
    const std::vector<LocalSaleItem> lines = co_await db_.sales().getItemsOfSales(std::move(todayIds));
    if (!*alive) co_return;
    std::unordered_map<std::string_view, std::vector<const LocalSaleItem*>> linesOf;
    for (const LocalSaleItem& line : lines) linesOf[line.saleId].push_back(&line);

    money::Sum revenue;
    money::Sum profit;
    std::int64_t count = 0;
    TopProductTable best;
    static const std::vector<const LocalSaleItem*> kNoLines;
    for (const LocalSale* counts : overview.today) {
      const LocalSale& sale = *counts;
      const auto read = linesOf.find(sale.id);
      money::Sum goodsCost;
      for (const LocalSaleItem* line : read == linesOf.end() ? kNoLines : read->second) {
        const LocalSaleItem& item = *line;
        std::int64_t unitCost = item.costPrice;
        if (unitCost < 1) {
          const auto found = overview.costs.find(item.productId);
          unitCost = found == overview.costs.end() ? 0 : found->second;
        }
        goodsCost.addProduct(unitCost, item.quantity);
        best.add(item.productId, item.productName, item.quantity, item.totalPrice);
      }
      revenue += sale.grandTotal;
      profit += sale.grandTotal;
      if (goodsCost.ok()) {
        profit -= *goodsCost.value();
      } else {
        profit -= money::kMaxAmount + 1;  // a cost past the bound takes the profit below it
      }
      ++count;
    }
    if (generation_ != ticket || storeId_ != storeId || closed_) co_return;

    next.isLoading = false;
    // Checked sums: past the bound, the bound on that side, marked as exceeded.
    next.todayRevenue = revenue.total().amount;
    next.todayRevenueExceeded = revenue.total().exceeded;
    next.todayProfit = profit.total().amount;
    next.todayProfitExceeded = profit.total().exceeded;
    next.todaySalesCount = count;
    next.weeklyRevenue = std::move(overview.weeklyRevenue);
    next.lowStockProducts = std::move(overview.lowStock);
    next.topProducts = best.best(5);
  } catch (...) {
    if (!*alive || generation_ != ticket || storeId_ != storeId) co_return;
    publish(DashboardState::failed(ApiException::safeMessage(std::current_exception())));
    co_return;
  }
  publish(std::move(next));
}

}  // namespace qiro::dashboard
