#pragma once
// The "Sitting too long" screen: the current store's in-stock handsets held
// past a threshold (30, 60 or 90 days; 60 at first), each with the price the
// valuation engine suggests, and the money tied up in them.
//
// Loads start when the state is built, on a pull to refresh, on every tap on
// a threshold (the selected one too) and after a price is dropped. Loads may
// overlap; only the newest one's answer is shown, so the list always matches
// the selected threshold. "Keep the price" hides the unit until the next
// load; "Drop the price" stores the suggested price on the unit (row and
// queue entry; the upload leaves with the sync worker's next run) and
// reloads.
//
// Managing stock needs `can_manage_inventory` in the current store: without
// it nothing is loaded, `allowed` is false (the screen shows its lock panel)
// and a drop writes nothing. The right is read again before every drop.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/life_token.h"
#include "core/utils/money_bound.h"
#include "core/utils/task_fwd.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::inventory {

struct StaleStockServices {
  StoreBloc* stores = nullptr;  // none: no current store
  std::function<Task<std::vector<StaleUnit>>(std::string storeId, int thresholdDays)> load;
  std::function<Task<>(ProductUnit unit)> save;

  // The registry's store state and unit repository.
  static StaleStockServices fromRegistry();
};

class StaleStockState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  Q_PROPERTY(int threshold READ threshold NOTIFY changed)
  Q_PROPERTY(QVariantList thresholds READ thresholds CONSTANT)
  // One map per unit shown, longest on the shelf first: unitId, title, days,
  // late (120 days or more: shown red, else amber), currentPrice,
  // suggestedPrice, difference (whole amounts) and currentText,
  // suggestedText, differenceText (as money in the store's currency).
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)
  // The selling prices of the units shown, summed, and their number.
  Q_PROPERTY(double tiedUp READ tiedUpValue NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)

 public:
  static constexpr int kDefaultThreshold = 60;
  static constexpr std::int64_t kLateDays = 120;

  explicit StaleStockState(QObject* parent = nullptr);
  StaleStockState(StaleStockServices services, QObject* parent);
  ~StaleStockState() override;

  bool loading() const { return loading_; }
  bool allowed() const { return allowed_; }
  int threshold() const { return threshold_; }
  static QVariantList thresholds();
  QVariantList items() const;
  // The selling prices summed; the bound on its side, marked, past it.
  std::int64_t tiedUp() const { return tiedUpTotal().amount; }
  money::Total tiedUpTotal() const;
  double tiedUpValue() const { return static_cast<double>(tiedUp()); }
  // The amount `shown` on its way to the total, in the store's currency,
  // marked as exceeded when the total passed the money bound.
  Q_INVOKABLE QString tiedUpText(double shown) const;
  int count() const { return static_cast<int>(items_.size()); }
  const std::vector<StaleUnit>& shown() const { return items_; }

  // A threshold chip (30, 60 or 90; anything else is ignored).
  Q_INVOKABLE void pickThreshold(int days);
  // Pull to refresh: the list stays until the new one arrives.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void keep(const QString& unitId);
  Q_INVOKABLE void drop(const QString& unitId);

  // The same steps as tasks, for callers that wait for their end.
  Task<> load();
  Task<> dropPrice(std::string unitId);

  // "Variant label", else the IMEI, else the first 8 characters of the id.
  static std::string titleOf(const ProductUnit& unit);

 signals:
  void changed();
  // A dropped price was stored ("Price updated").
  void priceUpdated();

 private:
  std::string currentStoreId() const;
  bool mayManage() const;
  QString money(std::int64_t amount) const;

  StaleStockServices services_;
  std::vector<StaleUnit> items_;
  int threshold_ = kDefaultThreshold;
  bool loading_ = true;
  bool allowed_ = false;
  std::uint64_t newestLoad_ = 0;
  LifeToken life_;
};

}  // namespace qiro::inventory
