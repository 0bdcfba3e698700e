#pragma once
// The "What's in stock" screen: the current store's in-stock handsets by
// model and, inside a model, by variant, each unit with its price and
// condition phrase; a search narrows them by model name, variant label or
// IMEI. From a model or one variant the answer sheet opens with the ready
// answer, which the user edits, sends to a customer's WhatsApp or copies.
//
// The store is the store state's current one, else the secure store's
// `current_store_id`. The list loads once when the state is built and again
// on every change of the search text; loads may overlap, and only the
// newest one's answer is shown, so the list always matches the search on
// screen.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/handsets/domain/advisory/stock_availability.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
}  // namespace qiro

namespace qiro::inventory {

struct StockAdvisoryServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;  // none: English
  // The secure store's `current_store_id`.
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  // Once per screen, before the first load (the store's category templates).
  std::function<Task<>(std::string storeId)> prepare;
  // The models in stock that match the search, sorted by name.
  std::function<Task<std::vector<ModelAvailability>>(std::string storeId, std::string query, bool french)> load;

  // The registry's store state, language, secure store and repositories.
  static StockAdvisoryServices fromRegistry();
};

class StockAdvisoryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  // One map per model: name, priceText ("230,000 FCFA – 250,000 FCFA" for
  // a range), totalUnits, severalConditions, variants [{key, label, options
  // [{severity, condition, priceText}]}].
  Q_PROPERTY(QVariantList models READ models NOTIFY changed)
  // No model and a search that is not blank: "Nothing matches that".
  Q_PROPERTY(bool searching READ searching NOTIFY changed)

 public:
  explicit StockAdvisoryState(QObject* parent = nullptr);
  StockAdvisoryState(StockAdvisoryServices services, QObject* parent);
  ~StockAdvisoryState() override;

  bool loading() const { return loading_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QVariantList models() const;
  bool searching() const;
  const std::vector<ModelAvailability>& shown() const { return models_; }

  // The answer for the model at `index`, for every variant or, with
  // `forVariant`, the variant `variantKey`; emits answerReady with it.
  Q_INVOKABLE void answer(int index, const QString& variantKey = {}, bool forVariant = false);
  QString answerText(int index, const std::optional<std::string>& variantKey) const;
  // "Open chat": the click-to-chat link with the message, to the number's
  // digits (none: the user picks the chat). A launch failure is ignored.
  Q_INVOKABLE void openChat(const QString& number, const QString& message);
  // "Copy answer".
  Q_INVOKABLE void copyAnswer(const QString& message);
  // The digits of a typed or pasted number; everything else is dropped.
  Q_INVOKABLE static QString digitsOnly(const QString& text);

  Task<> start();
  Task<> reload();

 signals:
  void changed();
  void searchChanged();
  void answerReady(const QString& message);
  // The answer is on the clipboard ("Answer copied").
  void copied();

 private:
  bool french() const;
  QString money(std::int64_t amount) const;

  StockAdvisoryServices services_;
  std::vector<ModelAvailability> models_;
  QString search_;
  std::string storeId_;
  bool loading_ = true;
  std::uint64_t newestLoad_ = 0;
  LifeToken life_;
};

}  // namespace qiro::inventory
