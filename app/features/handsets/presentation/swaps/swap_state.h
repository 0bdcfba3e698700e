#pragma once
// The swap screen (route /swap): the phone coming in (IMEI, a check against
// the passports, model, resale price, condition, and the valuation they
// give), the phone going out (one of the store's in-stock units) and the
// settlement (the quote, the customer, the answer to the manual IMEI
// check); "Commit swap" records it through the unit repository.
//
// The store is the store state's current one, else the secure store's
// `current_store_id`. Swapping needs `can_swap` in the current store (see
// PhonesFormState); the commit reads it again.
//
// The passport a check found holds only for the IMEI it was found for:
// editing the IMEI drops it, and the commit reads the IMEI's passport again
// and refuses a blocked one (the blocked card then shows). A non-empty IMEI
// that is not 15 digits keeps "Commit swap" disabled under its problem; a
// wrong check digit only warns.
//
// After a recorded swap the attestation is handed to the application-wide
// printer, which opens the preview whatever became of this screen, and the
// screen closes with true. Nothing the customer typed for the identity card
// reaches a log line.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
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
#include "features/handsets/domain/swaps/attestation.h"
#include "features/handsets/presentation/swaps/phones_form_state.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
class CategoryIntakeController;
}  // namespace qiro

namespace qiro::inventory {

struct SwapServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;  // none: English
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  std::function<Task<std::optional<CategoryTemplate>>(std::string storeId)> phonesTemplate;
  std::function<Task<std::vector<ProductUnit>>(std::string storeId)> availableUnits;
  std::function<Task<std::optional<DevicePassport>>(std::string imei)> passportFor;
  std::function<Task<Result<SwapResult>>(SwapCommit swap)> commit;
  // Pushes the IMEI scanner; its answer, or nothing.
  std::function<Task<std::optional<std::string>>()> scan;
  // Hands the attestation to the long-lived printer; never waited for.
  std::function<void(Attestation attestation, std::string languageCode, std::string swapId)> printAttestation;
  std::function<void(const QString& text)> copy;
  // Closes the screen with `true`.
  std::function<void()> close;
  std::function<void(std::string_view line)> log;

  static SwapServices fromRegistry();
};

class SwapState : public PhonesFormState {
  Q_OBJECT
  QML_ELEMENT
  // The unit to preselect, from the route; set before the first load ends.
  Q_PROPERTY(QString preselectedUnitId READ preselectedUnitId WRITE setPreselectedUnitId NOTIFY changed)
  Q_PROPERTY(int step READ step NOTIFY changed)
  // Phone coming in.
  Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY changed)
  Q_PROPERTY(QString imeiProblem READ imeiProblem NOTIFY changed)
  Q_PROPERTY(bool manualCheckOffered READ manualCheckOffered NOTIFY changed)
  Q_PROPERTY(bool checkRunning READ checkRunning NOTIFY changed)
  Q_PROPERTY(bool verdictShown READ verdictShown NOTIFY changed)
  // "blocked", "known" or "unknown"; the passport's model for the first two.
  Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
  Q_PROPERTY(QString verdictModel READ verdictModel NOTIFY changed)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(QString resale READ resale WRITE setResale NOTIFY changed)
  // Why the typed resale value cannot be taken (beyond the money bound), or
  // ""; the value then counts as none (no valuation, no swap).
  Q_PROPERTY(QString resaleError READ resaleError NOTIFY changed)
  Q_PROPERTY(QObject* intake READ intake NOTIFY changed)
  Q_PROPERTY(QVariantList conditionFields READ conditionFields NOTIFY changed)
  Q_PROPERTY(bool hasValuation READ hasValuation NOTIFY changed)
  // The map form of ValuationBreakdown.
  Q_PROPERTY(QVariantMap valuation READ valuationMap NOTIFY changed)
  // Phone going out: one map per unit: id, title, imei, priceText, selected.
  Q_PROPERTY(QVariantList units READ units NOTIFY changed)
  Q_PROPERTY(QString selectedUnitId READ selectedUnitId NOTIFY changed)
  // Settle.
  Q_PROPERTY(bool hasQuote READ hasQuote NOTIFY changed)
  Q_PROPERTY(QStringList blocks READ blocks NOTIFY changed)
  // "even", "refund" or "pays".
  Q_PROPERTY(QString settlement READ settlement NOTIFY changed)
  Q_PROPERTY(double difference READ difference NOTIFY changed)
  Q_PROPERTY(QString offerText READ offerText NOTIFY changed)
  Q_PROPERTY(QString outgoingText READ outgoingText NOTIFY changed)
  Q_PROPERTY(QVariantMap quoteValuation READ quoteValuation NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY customerChanged)
  Q_PROPERTY(QString customerPhone READ customerPhone WRITE setCustomerPhone NOTIFY customerChanged)
  Q_PROPERTY(QString customerCni READ customerCni WRITE setCustomerCni NOTIFY customerChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY customerChanged)
  // "yes", "no" or "" (not checked).
  Q_PROPERTY(QString checkAnswer READ checkAnswer WRITE setCheckAnswer NOTIFY changed)
  // Footer.
  Q_PROPERTY(bool canGoOn READ canGoOn NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(bool commitRunning READ commitRunning NOTIFY changed)

 public:
  explicit SwapState(QObject* parent = nullptr);
  SwapState(SwapServices services, QObject* parent);
  ~SwapState() override;

  QString preselectedUnitId() const { return preselected_; }
  void setPreselectedUnitId(const QString& id);
  int step() const { return step_; }

  QString imei() const { return imei_; }
  void setImei(const QString& typed);
  QString imeiProblem() const;
  bool manualCheckOffered() const;
  bool checkRunning() const { return checkRunning_; }
  bool verdictShown() const { return verdictShown_; }
  QString verdict() const;
  QString verdictModel() const;
  QString model() const { return model_; }
  void setModel(const QString& model);
  QString resale() const { return resale_; }
  QString resaleError() const;
  void setResale(const QString& typed);
  QObject* intake() const;
  QVariantList conditionFields() const;
  bool hasValuation() const { return valuation().has_value(); }
  QVariantMap valuationMap() const;

  QVariantList units() const;
  QString selectedUnitId() const;

  bool hasQuote() const { return quote().has_value(); }
  QStringList blocks() const;
  QString settlement() const;
  double difference() const;
  QString offerText() const;
  QString outgoingText() const;
  QVariantMap quoteValuation() const;
  // The settlement amount as written while it counts up: `shown` rounded
  // to a whole number, "N FCFA".
  Q_INVOKABLE QString amountText(double shown) const;
  QString customerName() const { return customerName_; }
  void setCustomerName(const QString& v);
  QString customerPhone() const { return customerPhone_; }
  void setCustomerPhone(const QString& v);
  QString customerCni() const { return customerCni_; }
  void setCustomerCni(const QString& v);
  QString note() const { return note_; }
  void setNote(const QString& v);
  QString checkAnswer() const { return checkAnswer_; }
  void setCheckAnswer(const QString& answer);

  bool canGoOn() const;
  QString hint() const;
  bool commitRunning() const { return commitRunning_; }

  std::int64_t resaleValue() const;
  std::optional<Valuation> valuation() const;
  std::optional<SwapQuote> quote() const;
  std::optional<std::string> manualCheckNote() const;

  Q_INVOKABLE void checkDevice();
  Q_INVOKABLE void scanImei();
  Q_INVOKABLE void copyImeiForManualCheck();
  Q_INVOKABLE void selectUnit(const QString& unitId);
  Q_INVOKABLE void back();
  // Next in steps 0 and 1, the commit in step 2.
  Q_INVOKABLE void advance();

  Task<> load();
  Task<> check();
  Task<> scan();
  Task<> commit();

 signals:
  void customerChanged();
  // A snack bar: red when `error`, green otherwise.
  void snack(const qiro::l10n::SnackText& message, bool error);

 private:
  const ProductUnit* selected() const;
  std::string trimmedImei() const;
  void showAttestation(const SwapResult& result, const ProductUnit& outgoing);
  // The line with every occurrence of the identity-card number masked.
  static std::string withoutIdentity(std::string line, const std::string& cni);

  SwapServices services_;
  std::string storeId_;
  std::string storeName_;
  QString preselected_;
  std::optional<CategoryTemplate> template_;
  std::unique_ptr<CategoryIntakeController> intake_;
  std::vector<ProductUnit> units_;
  std::optional<std::string> selectedId_;
  std::optional<DevicePassport> passport_;
  QString imei_;
  QString model_;
  QString resale_;
  QString customerName_;
  QString customerPhone_;
  QString customerCni_;
  QString note_;
  QString checkAnswer_;
  int step_ = 0;
  bool checkRunning_ = false;
  bool verdictShown_ = false;
  bool commitRunning_ = false;
  std::uint64_t imeiEdits_ = 0;
  LifeToken life_;
};

}  // namespace qiro::inventory
