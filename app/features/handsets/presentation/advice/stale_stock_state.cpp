/*
 * Keeps the list of slow-moving handsets and carries out the two answers to each: hide it, or
 * store its suggested price. Data comes through the `load` function into `items_`, from which the
 * rows and the total are worked out on each read, so replacing `items_` and emitting `changed` is
 * enough to refresh the view. Work that waits runs as coroutines, which check after each wait that
 * the object still exists before they touch its members.
 */
#include "features/handsets/presentation/advice/stale_stock_state.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/utils/task.h"

namespace qiro::inventory {

using design::HapticKind;
using design::haptics;

StaleStockServices StaleStockServices::fromRegistry() {
  StaleStockServices services;
  services.stores = locate<StoreBloc>();
  // Without a repository both functions stay empty, which `load` and `dropPrice` test for. The
  // lambdas hold a plain pointer, so the repository must outlive them.
  if (ProductUnitRepository* repository = locate<ProductUnitRepository>()) {
    services.load = [repository](std::string storeId, int days) {
      return repository->staleStockForStore(std::move(storeId), days);
    };
    services.save = [repository](ProductUnit unit) { return repository->save(std::move(unit)); };
  }
  return services;
}

StaleStockState::StaleStockState(QObject* parent) : StaleStockState(StaleStockServices::fromRegistry(), parent) {}

StaleStockState::StaleStockState(StaleStockServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Read once here; later only `dropPrice` updates it, and only from true to false.
  allowed_ = mayManage();
  if (!allowed_) {
    loading_ = false;
    return;
  }
  detach(load());
}

StaleStockState::~StaleStockState() = default;

QVariantList StaleStockState::thresholds() { return {30, 60, 90}; }

std::string StaleStockState::titleOf(const ProductUnit& unit) {
  if (unit.variantLabel && !unit.variantLabel->empty()) return *unit.variantLabel;
  if (unit.imei && !unit.imei->empty()) return *unit.imei;
  // An id shorter than 8 characters is shown whole.
  return unit.id.substr(0, 8);
}

std::string StaleStockState::currentStoreId() const {
  if (!services_.stores) return {};
  const StoreState& state = services_.stores->state();
  if (state.kind != StoreStateKind::loaded || !state.currentStore) return {};
  return state.currentStore->id();
}

bool StaleStockState::mayManage() const {
  if (!services_.stores) return false;
  const auto& current = services_.stores->state().currentStore;
  return current && current->hasPermission(permission::kManageInventory);
}

QString StaleStockState::money(std::int64_t amount) const {
  return services_.stores ? services_.stores->money(amount) : QString::number(amount);
}

QVariantList StaleStockState::items() const {
  QVariantList list;
  for (const StaleUnit& item : items_) {
    const StaleStockAdvice& advice = item.advice;
    // Positive when the suggestion is a cut: 200,000 now and 180,000 suggested give 20,000.
    const std::int64_t difference = advice.currentPrice - advice.suggestedPrice;
    QVariantMap row;
    row["unitId"] = QString::fromStdString(item.unit.id);
    row["title"] = QString::fromStdString(titleOf(item.unit));
    row["days"] = static_cast<qint64>(advice.daysInStock);
    row["late"] = advice.daysInStock >= kLateDays;
    row["currentPrice"] = static_cast<qint64>(advice.currentPrice);
    row["suggestedPrice"] = static_cast<qint64>(advice.suggestedPrice);
    row["difference"] = static_cast<qint64>(difference);
    row["currentText"] = money(advice.currentPrice);
    row["suggestedText"] = money(advice.suggestedPrice);
    row["differenceText"] = money(difference);
    list.push_back(row);
  }
  return list;
}

money::Total StaleStockState::tiedUpTotal() const {
  money::Sum sum;
  for (const StaleUnit& item : items_) sum += item.unit.sellingPrice;
  return sum.total();
}

QString StaleStockState::tiedUpText(double shown) const {
  // The counter's value on its way to the total, within the bound; the
  // total past it is shown marked.
  const money::Total total = tiedUpTotal();
  // NaN passes through a clamp unchanged and cannot be cast to an integer, so it becomes 0 first.
  // Rounding and clamping then come before the cast: 1234.6 is shown as 1,235.
  const double held = std::clamp(std::round(std::isnan(shown) ? 0.0 : shown), double(-money::kMaxAmount),
                                 double(money::kMaxAmount));
  // The mark comes from the real total, not from `shown`, so it is there from the counter's first
  // step.
  return QString::fromStdString(currencyOf(services_.stores).format(money::Total{std::int64_t(held), total.exceeded}));
}

Task<> StaleStockState::load() {
  const auto alive = life_.watch();
  const std::string storeId = currentStoreId();
  if (storeId.empty() || !services_.load) {
    loading_ = false;
    emit changed();
    co_return;
  }
  // Each load takes a number. If load 1 (60 days) answers after load 2 (90 days) has started, its
  // 1 no longer equals `newestLoad_` and its list is dropped.
  const std::uint64_t mine = ++newestLoad_;
  std::vector<StaleUnit> loaded = co_await services_.load(storeId, threshold_);
  // A load that an older threshold or an earlier refresh started gives way
  // to the newest one.
  if (!alive || mine != newestLoad_) co_return;
  items_ = std::move(loaded);
  loading_ = false;
  emit changed();
}

void StaleStockState::pickThreshold(int days) {
  if (days != 30 && days != 60 && days != 90) return;
  haptics().perform(HapticKind::selection);
  if (!allowed_) return;
  // Set before `load` starts, because `load` reads the threshold from the member.
  threshold_ = days;
  loading_ = true;
  emit changed();
  detach(load());
}

void StaleStockState::refresh() {
  if (!allowed_) return;
  detach(load());
}

void StaleStockState::keep(const QString& unitId) {
  haptics().perform(HapticKind::selection);
  const std::string id = unitId.toStdString();
  // Only the list in memory changes; an id that is not in it emits nothing.
  const auto gone = std::ranges::remove_if(items_, [&](const StaleUnit& item) { return item.unit.id == id; });
  if (gone.empty()) return;
  items_.erase(gone.begin(), gone.end());
  emit changed();
}

void StaleStockState::drop(const QString& unitId) { detach(dropPrice(unitId.toStdString())); }

Task<> StaleStockState::dropPrice(std::string unitId) {
  const auto alive = life_.watch();
  haptics().perform(HapticKind::medium);
  // The right may have been taken away since the screen opened.
  if (!mayManage()) {
    if (allowed_) {
      allowed_ = false;
      emit changed();
    }
    co_return;
  }
  const auto it = std::ranges::find_if(items_, [&](const StaleUnit& item) { return item.unit.id == unitId; });
  if (it == items_.end() || !services_.save) co_return;
  // The lowered copy is made before the wait: a load that finishes meanwhile replaces `items_` and
  // leaves `it` dangling.
  ProductUnit lowered = it->unit.copyWith(it->advice.suggestedPrice);
  co_await services_.save(std::move(lowered));
  if (!alive) co_return;
  emit priceUpdated();
  // Reloads with the threshold selected by now, which may differ from the one at the tap.
  co_await load();
}

}  // namespace qiro::inventory
