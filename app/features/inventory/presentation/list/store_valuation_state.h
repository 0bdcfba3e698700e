#pragma once
// The store worth screen: what the current store's stock is worth, as the
// server computes it (GET /stores/{storeId}/valuation): revenue at selling
// prices, capital at cost, profit and margin, stock counts, the products
// holding the most value and the latest restocks.
//
// Every load (on opening, the refresh button, a pull, Retry) passes through
// loading and shows the answer or an error in place of the content: "No
// store selected" without a current store, the offline text for any failure
// of the HTTP client (an error status too), the generic one for an answer
// of the wrong shape. Answers arriving after the state is gone are dropped.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
class StoreBloc;
}  // namespace qiro

namespace qiro::inventory {

struct StoreValuation {
  std::int64_t totalSellingValue = 0;
  std::int64_t totalCostValue = 0;
  std::int64_t potentialProfit = 0;
  std::int64_t totalProducts = 0;
  std::int64_t lowStock = 0;
  std::int64_t outOfStock = 0;
  std::vector<Json> topProducts;     // objects only
  std::vector<Json> recentRestocks;  // objects only

  // potentialProfit / totalSellingValue × 100, 0 without a selling value.
  double marginPercent() const;
  std::int64_t inStock() const { return totalProducts - outOfStock; }
};

struct StoreValuationServices {
  ApiClient* api = nullptr;
  StoreBloc* stores = nullptr;
  std::function<Language()> language;

  static StoreValuationServices fromRegistry();
};

class StoreValuationState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // "" when none, else "noStore", "offline" or "failed" (the screen shows
  // the text of each); `error` is that text in the interface language.
  Q_PROPERTY(QString errorKind READ errorKind NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QString revenueText READ revenueText NOTIFY changed)
  Q_PROPERTY(QString capitalText READ capitalText NOTIFY changed)
  Q_PROPERTY(QString profitText READ profitText NOTIFY changed)  // "50,000 (25.0%)"
  Q_PROPERTY(QString inStockText READ inStockText NOTIFY changed)
  Q_PROPERTY(QString lowStockText READ lowStockText NOTIFY changed)
  Q_PROPERTY(QString outOfStockText READ outOfStockText NOTIFY changed)
  // { initial, name, line, category, value } per top product.
  Q_PROPERTY(QVariantList topProducts READ topProducts NOTIFY changed)
  // { name, note, quantity, date } per restock ("" date when unreadable).
  Q_PROPERTY(QVariantList restocks READ restocks NOTIFY changed)

 public:
  explicit StoreValuationState(QObject* parent = nullptr);
  StoreValuationState(StoreValuationServices services, QObject* parent);
  ~StoreValuationState() override;

  bool loading() const { return loading_; }
  QString errorKind() const { return errorKind_; }
  QString error() const;
  bool loaded() const { return !loading_ && errorKind_.isEmpty() && valuation_.has_value(); }
  QString revenueText() const;
  QString capitalText() const;
  QString profitText() const;
  QString inStockText() const;
  QString lowStockText() const;
  QString outOfStockText() const;
  QVariantList topProducts() const;
  QVariantList restocks() const;
  const std::optional<StoreValuation>& valuation() const { return valuation_; }

  Q_INVOKABLE void reload();
  Task<> load();

  // The valuation of an answer's body; throws on a body of the wrong shape.
  static StoreValuation valuationOf(const Json& body);

 signals:
  void changed();

 private:
  QString text(const char* key) const;
  Language language() const;
  std::string currentStoreId() const;

  StoreValuationServices services_;
  std::optional<StoreValuation> valuation_;
  bool loading_ = true;
  QString errorKind_;
  LifeToken life_;
};

}  // namespace qiro::inventory
