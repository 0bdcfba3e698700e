#pragma once
// The market prices screen: the price references that shops share (GET
// /market-prices, the whole list in one request), filtered by product name
// or category. A load runs when the state is built and on a pull to
// refresh; a failed load keeps the references shown and reports the failure
// (`failed`); only a successful one replaces them.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
class StoreBloc;
}  // namespace qiro

namespace qiro::inventory {

// One reference as the server sent it (absent figures read 0).
struct MarketReference {
  std::string name;      // "" when absent
  std::string category;  // "" when absent
  std::int64_t average = 0;
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::int64_t sampleSize = 0;
};

struct MarketPricesServices {
  ApiClient* api = nullptr;
  StoreBloc* stores = nullptr;  // the current store's currency; XAF without one
  std::function<Language()> language;

  static MarketPricesServices fromRegistry();
};

class MarketPricesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  // The references the filter keeps: name, category, average, min, max
  // (as money in the store's currency) and records ("42 records").
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)

 public:
  explicit MarketPricesState(QObject* parent = nullptr);
  MarketPricesState(MarketPricesServices services, QObject* parent);
  ~MarketPricesState() override;

  bool loading() const { return loading_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QVariantList items() const;
  // The references the filter keeps, in their order.
  std::vector<MarketReference> shown() const;

  Q_INVOKABLE void refresh();
  Task<> load();

  // The references of an answer's body; throws on a body of the wrong shape.
  static std::vector<MarketReference> referencesOf(const Json& body);

 signals:
  void changed();
  // A load failed: the text for the red message.
  void failed(const qiro::l10n::SnackText& message);

 private:
  QString text(const char* key) const;

  MarketPricesServices services_;
  std::vector<MarketReference> references_;
  QString search_;
  bool loading_ = true;
  LifeToken life_;
};

}  // namespace qiro::inventory
