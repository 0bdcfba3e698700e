/*
 * Loads a store's phone template and products, keeps what the user types, works out a valuation
 * from it and files the phone as a stock unit. The outside world is reached through the functions
 * in the services struct, which may be empty, so load, check and commit test for the ones they
 * need before going on. Valuation, margin and the commit condition are worked out anew from the
 * fields at each read, and one shared signal tells the views to read again. The three coroutines
 * can outlive the state, so after each wait they test a life token before touching a member.
 */
#include "features/handsets/presentation/swaps/trade_in_state.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/log.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/presentation/advice/valuation_breakdown.h"
#include "features/handsets/presentation/swaps/handset_check.h"
#include "features/handsets/presentation/swaps/phones_form_load.h"

namespace qiro::inventory {

using design::HapticKind;
using design::haptics;

namespace trade_in_state_detail {

// Turns a blank field into no value, so a unit never stores an empty string: "  " gives nullopt, "
// A12 " gives "A12".
std::optional<std::string> trimmedOrAbsent(const QString& value) {
  std::string t = text::trimmed(value.toStdString());
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace trade_in_state_detail

TradeInServices TradeInServices::fromRegistry() {
  TradeInServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  // A repository that is not registered leaves its function empty. The lambdas hold plain
  // pointers, so the registered objects must outlive every copy of these services.
  if (CategoryTemplateRepository* categories = locate<CategoryTemplateRepository>()) {
    services.phonesTemplate = [categories](std::string storeId) {
      return categories->byId(std::move(storeId), std::string(kPhonesTemplateId));
    };
  }
  if (AppDatabase* db = locate<AppDatabase>()) {
    services.products = [db](std::string storeId) -> Task<std::vector<TradeInProduct>> {
      const std::vector<LocalProduct> rows = co_await db->products().getProductsForStoreAway(std::move(storeId));
      std::vector<TradeInProduct> out;
      for (const LocalProduct& row : rows) {
        if (row.deletedAt) continue;
        // The name falls back from the custom one to the English global one, then to the first
        // eight characters of the id, so a picker row has some text even for an unnamed product.
        std::string name = row.customName.value_or("");
        if (name.empty()) name = row.globalNameEn.value_or("");
        if (name.empty()) name = row.id.substr(0, 8);
        out.push_back(TradeInProduct{.id = row.id, .name = std::move(name)});
      }
      co_return out;
    };
  }
  if (DevicePassportRepository* passports = locate<DevicePassportRepository>()) {
    services.passportFor = [passports](std::string imei) { return passports->byImei(std::move(imei)); };
  }
  if (ProductUnitRepository* units = locate<ProductUnitRepository>()) {
    services.intake = [units](UnitIntake in) { return units->intake(std::move(in)); };
  }
  services.close = [] { closeRecordedScreen(); };
  services.log = [](std::string_view line) { logLine("TradeIn", line); };
  return services;
}

TradeInState::TradeInState(QObject* parent) : TradeInState(TradeInServices::fromRegistry(), parent) {}

// The base class is initialised first and reads the stores and locale pointers from the parameter;
// only then is the parameter moved into the member.
TradeInState::TradeInState(TradeInServices services, QObject* parent)
    : PhonesFormState(services.stores, services.locale, permission::kTradeIn, parent),
      services_(std::move(services)) {
  if (allowed()) detach(load());
}

TradeInState::~TradeInState() = default;

// Each way out that still has a live state clears the loading flag and signals, so the view does
// not stay in its loading state.
Task<> TradeInState::load() {
  const auto alive = life_.watch();
  // Kept by the task: the state may be gone when a failure is told.
  const auto log = services_.log;
  FormStore store = currentFormStore(services_.stores);
  if (store.id.empty() || !services_.phonesTemplate || !services_.products) {
    loading_ = false;
    emit changed();
    co_return;
  }
  PhonesFormLoad<TradeInProduct> read =
      co_await loadPhonesForm<TradeInProduct>(services_.phonesTemplate, services_.products, store.id, log, alive);
  if (!alive) co_return;
  loading_ = false;
  // The commit uses this kept store, not the one current at that time, so the unit lands in the
  // store whose products were offered.
  storeId_ = std::move(store.id);
  storeName_ = std::move(store.name);
  if (read.failed) {
    emit changed();
    emit snack(l10n::SnackText::key("swapSomethingWrong"), true);
    co_return;
  }
  template_ = std::move(read.templ);
  if (template_) {
    intake_ = std::make_unique<CategoryIntakeController>(*template_);
    // An answer in the condition form changes the valuation, the margin and the commit condition,
    // so the form's signal is passed on as the state's own.
    connect(intake_.get(), &CategoryIntakeController::changed, this, &TradeInState::changed);
  }
  products_ = std::move(read.items);
  emit changed();
}

void TradeInState::setImei(const QString& typed) {
  const QString kept = QString::fromStdString(imeiInputAfter(imei_.toStdString(), typed.toStdString()));
  if (kept == imei_) {
    // The field shows what was kept of the typing.
    if (kept != typed) emit changed();
    return;
  }
  imei_ = kept;
  // Lets a running check or commit see that the IMEI was edited while it waited, even if the same
  // digits were typed back.
  ++imeiEdits_;
  // What a check found belongs to the IMEI it was made for.
  passport_.reset();
  checkFinished_ = false;
  emit changed();
}

QString TradeInState::imeiProblem() const {
  // The dereference relies on a refused IMEI having a problem to name, so the two helpers must
  // agree.
  return imeiRefused(imei_.toStdString()) ? imeiProblemText(*typedImeiProblem(imei_.toStdString()), language())
                                          : QString();
}

QString TradeInState::verdict() const { return verdictOf(passport_); }

QString TradeInState::verdictModel() const {
  // The red card of a blocked phone says only that it is reported.
  if (!passport_ || blocked() || !passport_->model) return {};
  return QString::fromStdString(*passport_->model);
}

bool TradeInState::blocked() const { return passport_ && passport_->status == PassportStatus::Blocked; }

void TradeInState::setModel(const QString& model) {
  if (model == model_) return;
  model_ = model;
  emit changed();
}

QVariantList TradeInState::products() const {
  QVariantList list;
  for (const TradeInProduct& p : products_) {
    list.push_back(QVariantMap{{"id", QString::fromStdString(p.id)}, {"name", QString::fromStdString(p.name)}});
  }
  return list;
}

int TradeInState::pickedIndex() const {
  for (std::size_t i = 0; i < products_.size(); ++i) {
    // An empty pick equals no id, so with nothing picked the result is -1.
    if (picked_ == products_[i].id) return static_cast<int>(i);
  }
  return -1;
}

void TradeInState::pickProduct(int index) {
  if (index < 0 || index >= static_cast<int>(products_.size())) return;
  picked_ = products_[static_cast<std::size_t>(index)].id;
  emit changed();
}

// Keeps ASCII digits only: "12 500" becomes "12500". If "125" is held and "125a" is typed, the
// value stays the same but the signal still goes out, so the field drops the letter.
void TradeInState::setResale(const QString& typed) {
  QString digits;
  for (const QChar c : typed) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.push_back(c);
  }
  if (digits == resale_) {
    if (digits != typed) emit changed();
    return;
  }
  resale_ = digits;
  emit changed();
}

void TradeInState::setReceipt(const QString& text) {
  if (text == receipt_) return;
  receipt_ = text;
  emit changed();
}

std::int64_t TradeInState::resaleValue() const {
  const auto read = readTypedAmount(resale_.toStdString(), currencyOf(), language());
  // Two layers are unwrapped: the outer is empty when there is no amount to read, the inner holds
  // an error when the amount is refused. Both give 0, which valuation() treats as no price.
  return read && *read ? **read : 0;
}

QString TradeInState::resaleError() const {
  const auto read = readTypedAmount(resale_.toStdString(), currencyOf(), language());
  return read && !*read ? QString::fromStdString(read->error().message) : QString();
}

QObject* TradeInState::intake() const { return intake_.get(); }

QVariantList TradeInState::conditionFields() const {
  return template_ ? conditionFieldsOf(*template_) : QVariantList();
}

std::optional<Valuation> TradeInState::valuation() const {
  if (!template_) return std::nullopt;
  const std::int64_t resale = resaleValue();
  if (resale < 1) return std::nullopt;
  const Json values = intake_ ? intake_->values() : Json::object();
  return ValuationEngine().valueTradeIn(values, static_cast<double>(resale), *template_);
}

QVariantMap TradeInState::valuationMap() const {
  const auto v = valuation();
  return v ? ValuationBreakdown::toVariant(*v) : QVariantMap();
}

std::int64_t TradeInState::margin() const {
  const auto v = valuation();
  // What is left of the resale price after paying the customer: a resale of 1000 valued at 700
  // gives 300. It is negative when the valuation exceeds the resale price.
  return v ? resaleValue() - v->amount : 0;
}

QString TradeInState::marginText() const {
  // Without a valuation margin() would give 0, which would read as a real result, so the text
  // stays empty.
  if (!valuation()) return {};
  return services_.stores ? services_.stores->money(margin()) : QString::number(margin());
}

bool TradeInState::canCommit() const {
  if (blocked() || !picked_ || !valuation() || imeiRefused(imei_.toStdString())) return false;
  return !commitRunning_;
}

void TradeInState::checkDevice() { detach(check()); }

// Looks up the passport for the trimmed IMEI. An empty IMEI or a check already running ends it
// before anything changes.
Task<> TradeInState::check() {
  const std::string imei = text::trimmed(imei_.toStdString());
  if (imei.empty() || checkRunning_ || !services_.passportFor) co_return;
  const auto alive = life_.watch();
  const auto log = services_.log;
  if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->hide();
  checkRunning_ = true;
  emit changed();
  // If the count is 4 here and 5 after the wait, the answer belongs to an older IMEI and is
  // dropped, leaving the check unfinished for the new one.
  const std::uint64_t edits = imeiEdits_;
  std::optional<DevicePassport> found;
  bool failed = false;
  try {
    found = co_await services_.passportFor(imei);
  } catch (const std::exception& error) {
    failed = true;
    // Uses the local copy of the log function, because the state may already be destroyed when the
    // lookup throws.
    if (log) log(std::string("the device check failed: ") + error.what());
  }
  if (!alive) co_return;
  checkRunning_ = false;
  if (failed) {
    emit changed();
    emit snack(l10n::SnackText::key("swapSomethingWrong"), true);
    co_return;
  }
  if (edits == imeiEdits_) {
    passport_ = std::move(found);
    // Set also when no passport was found; finished without a passport is what makes the receipt
    // row appear.
    checkFinished_ = true;
  }
  emit changed();
  haptics().perform(HapticKind::light);
}

void TradeInState::takeIn() { detach(commit()); }

Task<> TradeInState::commit() {
  using namespace trade_in_state_detail;
  const auto alive = life_.watch();
  if (!mayAct()) {
    lock();
    co_return;
  }
  const std::optional<Valuation> v = valuation();
  // canCommit() is false while a commit runs, so a second tap ends here and the phone is not filed
  // twice. The flag is raised before the first wait for the same reason.
  if (!v || !picked_ || !canCommit() || !services_.intake) co_return;
  commitRunning_ = true;
  emit changed();

  // Everything is read as the commit starts.
  UnitIntake in;
  in.acquiredFrom = UnitAcquisition::TradedIn;
  in.attributes = intake_ ? intake_->values() : Json::object();
  // The valuation taken above is used, so the cost matches the price and answers read in this same
  // step; later typing does not reach the unit.
  in.costPrice = v->amount;
  in.imei = trimmedOrAbsent(imei_);
  in.productId = *picked_;
  in.sellingPrice = resaleValue();
  in.storeId = storeId_;
  in.storeName = storeName_;
  in.model = trimmedOrAbsent(model_);
  in.externalReceiptNote = trimmedOrAbsent(receipt_);
  const std::uint64_t edits = imeiEdits_;
  const auto log = services_.log;

  std::optional<std::string> failure;
  Result<ProductUnit> taken;
  try {
    // The passport as it is now, not as the last check found it.
    std::optional<DevicePassport> passport;
    // If this lookup throws, the intake is skipped and the take-in counts as failed, so a phone is
    // not filed with its passport unread. Without an IMEI there is no lookup.
    if (in.imei && services_.passportFor) passport = co_await services_.passportFor(*in.imei);
    if (!alive) co_return;
    if (passport && passport->status == PassportStatus::Blocked) {
      commitRunning_ = false;
      // The verdict is shown only if the IMEI is still the one looked up. The commit stops in
      // either case.
      if (edits == imeiEdits_) {
        passport_ = std::move(passport);
        checkFinished_ = true;
      }
      emit changed();
      co_return;
    }
    in.warrantyFromNetwork = passport.has_value();
    taken = co_await services_.intake(std::move(in));
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // Logged before the life test, through the local copy, so a failure is recorded even when the
  // screen is gone.
  if (failure && log) log("take-in failed: " + *failure);
  if (!alive) co_return;
  commitRunning_ = false;
  if (failure || !taken) {
    // The result's error is read only when nothing was thrown, since after a throw the result was
    // never assigned. A conflict gets its own message and is not logged as a refusal.
    const bool duplicate = !failure && taken.error().kind == ErrorKind::Conflict;
    if (!failure && !duplicate && services_.log) services_.log("take-in refused: " + taken.error().message);
    emit changed();
    emit snack(l10n::SnackText::key(duplicate ? "tradeInDuplicate" : "tradeInFailed"), true);
    co_return;
  }
  haptics().perform(HapticKind::heavy);
  emit changed();
  emit snack(l10n::SnackText::key("tradeInAdded"), false);
  // Closing comes last, once the members have been used and the signals sent. The failure paths do
  // not close, so the typed form stays for another try.
  if (services_.close) services_.close();
}

}  // namespace qiro::inventory
