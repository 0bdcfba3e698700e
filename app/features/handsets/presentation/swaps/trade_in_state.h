#pragma once
// The trade-in screen (route /trade-in): a phone bought from a customer is
// valued from its condition and the planned resale price, filed under a
// product of the store and taken into stock as a traded-in unit costing
// what the shop pays.
//
// The store is the store state's current one; without it (or without the
// phones template) the screen shows its no-category state. Taking phones in
// needs `can_trade_in` in the current store (see PhonesFormState); the
// commit reads it again.
//
// The passport a check found holds only for the IMEI it was found for:
// editing the IMEI drops it. The commit reads the IMEI's passport again: a
// blocked one shows the red verdict and nothing is written; the warranty
// comes from the network exactly when the IMEI has a passport. A non-empty
// IMEI that is not 15 digits keeps "Take it in" disabled under its problem.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/result.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/handsets/presentation/swaps/phones_form_state.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
class CategoryIntakeController;
}  // namespace qiro

namespace qiro::inventory {

// A product the phone can be filed under, with the name the picker shows.
struct TradeInProduct {
  std::string id;
  std::string name;
};

struct TradeInServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;
  std::function<Task<std::optional<CategoryTemplate>>(std::string storeId)> phonesTemplate;
  // The store's active, not deleted products, most recently updated first.
  std::function<Task<std::vector<TradeInProduct>>(std::string storeId)> products;
  std::function<Task<std::optional<DevicePassport>>(std::string imei)> passportFor;
  std::function<Task<Result<ProductUnit>>(UnitIntake intake)> intake;
  // Closes the screen with `true`.
  std::function<void()> close;
  std::function<void(std::string_view line)> log;

  static TradeInServices fromRegistry();
};

class TradeInState : public PhonesFormState {
  Q_OBJECT
  QML_ELEMENT
  // The phones template and its form exist.
  Q_PROPERTY(bool hasTemplate READ hasTemplate NOTIFY changed)
  Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY changed)
  Q_PROPERTY(QString imeiProblem READ imeiProblem NOTIFY changed)
  Q_PROPERTY(bool checkRunning READ checkRunning NOTIFY changed)
  Q_PROPERTY(bool checkFinished READ checkFinished NOTIFY changed)
  // "blocked", "known" or "unknown"; the model of a known passport (the
  // card of a blocked one has no second line).
  Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
  Q_PROPERTY(QString verdictModel READ verdictModel NOTIFY changed)
  // A blocked passport is held: the form ends after the IMEI row.
  Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY changed)
  // One map per product: id, name.
  Q_PROPERTY(QVariantList products READ products NOTIFY changed)
  Q_PROPERTY(QString pickedProductId READ pickedProductId NOTIFY changed)
  Q_PROPERTY(int pickedIndex READ pickedIndex NOTIFY changed)
  Q_PROPERTY(QString resale READ resale WRITE setResale NOTIFY changed)
  // Why the typed resale price cannot be taken (beyond the money bound), or
  // ""; the price then counts as none.
  Q_PROPERTY(QString resaleError READ resaleError NOTIFY changed)
  Q_PROPERTY(QString receipt READ receipt WRITE setReceipt NOTIFY changed)
  Q_PROPERTY(bool receiptShown READ receiptShown NOTIFY changed)
  Q_PROPERTY(QObject* intake READ intake NOTIFY changed)
  Q_PROPERTY(QVariantList conditionFields READ conditionFields NOTIFY changed)
  Q_PROPERTY(bool hasValuation READ hasValuation NOTIFY changed)
  Q_PROPERTY(QVariantMap valuation READ valuationMap NOTIFY changed)
  Q_PROPERTY(QString marginText READ marginText NOTIFY changed)
  Q_PROPERTY(bool marginPositive READ marginPositive NOTIFY changed)
  Q_PROPERTY(bool canCommit READ canCommit NOTIFY changed)
  Q_PROPERTY(bool commitRunning READ commitRunning NOTIFY changed)

 public:
  explicit TradeInState(QObject* parent = nullptr);
  TradeInState(TradeInServices services, QObject* parent);
  ~TradeInState() override;

  bool hasTemplate() const { return template_.has_value(); }
  QString imei() const { return imei_; }
  void setImei(const QString& typed);
  QString imeiProblem() const;
  bool checkRunning() const { return checkRunning_; }
  bool checkFinished() const { return checkFinished_; }
  QString verdict() const;
  QString verdictModel() const;
  bool blocked() const;
  QString model() const { return model_; }
  void setModel(const QString& model);
  QVariantList products() const;
  QString pickedProductId() const { return QString::fromStdString(picked_.value_or("")); }
  int pickedIndex() const;
  QString resale() const { return resale_; }
  QString resaleError() const;
  void setResale(const QString& typed);
  QString receipt() const { return receipt_; }
  void setReceipt(const QString& text);
  bool receiptShown() const { return checkFinished_ && !passport_; }
  QObject* intake() const;
  QVariantList conditionFields() const;
  bool hasValuation() const { return valuation().has_value(); }
  QVariantMap valuationMap() const;
  QString marginText() const;
  bool marginPositive() const { return margin() > 0; }
  bool canCommit() const;
  bool commitRunning() const { return commitRunning_; }

  std::int64_t resaleValue() const;
  std::optional<Valuation> valuation() const;
  std::int64_t margin() const;

  Q_INVOKABLE void checkDevice();
  Q_INVOKABLE void pickProduct(int index);
  Q_INVOKABLE void takeIn();

  Task<> load();
  Task<> check();
  Task<> commit();

 signals:
  void snack(const qiro::l10n::SnackText& message, bool error);

 private:
  TradeInServices services_;
  std::string storeId_;
  std::string storeName_;
  std::optional<CategoryTemplate> template_;
  std::unique_ptr<CategoryIntakeController> intake_;
  std::vector<TradeInProduct> products_;
  std::optional<std::string> picked_;
  std::optional<DevicePassport> passport_;
  QString imei_;
  QString model_;
  QString resale_;
  QString receipt_;
  bool checkRunning_ = false;
  bool checkFinished_ = false;
  bool commitRunning_ = false;
  std::uint64_t imeiEdits_ = 0;
  LifeToken life_;
};

}  // namespace qiro::inventory
