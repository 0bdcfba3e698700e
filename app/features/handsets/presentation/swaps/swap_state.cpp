/*
 * Runs the three-step swap form, from opening load to recorded swap. Loading fills the template,
 * intake and units; setters change the typed fields, and valuation, quote, blocks and footer state
 * are computed from them on each read, so nothing derived can go stale. Each asynchronous step
 * takes a life watch first and tests it after waiting, before touching members, because the screen
 * may close meanwhile. Committing snapshots the quote and outgoing unit, hands them to the
 * repository, then prints the attestation and closes the screen. The edit counter ties a passport
 * answer to the IMEI it was requested for.
 */
#include "features/handsets/presentation/swaps/swap_state.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <cmath>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/services/clipboard.h"
#include "core/storage/database/records/sales_records.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/currency.h"
#include "core/utils/log.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/swaps/attestation_printer.h"
#include "features/handsets/presentation/advice/valuation_breakdown.h"
#include "features/handsets/presentation/swaps/handset_check.h"
#include "features/handsets/presentation/swaps/phones_form_load.h"

namespace qiro::inventory {

using design::HapticKind;
using design::haptics;

namespace swap_state_detail {

// Blank text becomes no value, so optional fields of the commit and the attestation hold nothing
// rather than spaces.
std::optional<std::string> trimmedOrNone(const QString& value) {
  std::string t = text::trimmed(value.toStdString());
  if (t.empty()) return std::nullopt;
  return t;
}

QString unitTitle(const ProductUnit& unit) {
  if (unit.variantLabel && !unit.variantLabel->empty()) return QString::fromStdString(*unit.variantLabel);
  if (unit.imei && !unit.imei->empty()) return QString::fromStdString(*unit.imei);
  // A unit with neither label nor IMEI shows the start of its id; substr accepts an id shorter
  // than eight characters and returns it whole.
  return QString::fromStdString(unit.id.substr(0, 8));
}

}  // namespace swap_state_detail

// A service that is not registered leaves its function empty. Callers test these functions before
// use, so a form missing one skips that action instead of throwing on the call.
SwapServices SwapServices::fromRegistry() {
  SwapServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure]() -> Task<std::optional<std::string>> {
      co_return co_await secure->read(std::string(SecureStorageService::kCurrentStoreId));
    };
  }
  if (CategoryTemplateRepository* categories = locate<CategoryTemplateRepository>()) {
    services.phonesTemplate = [categories](std::string storeId) {
      return categories->byId(std::move(storeId), std::string(kPhonesTemplateId));
    };
  }
  if (ProductUnitRepository* units = locate<ProductUnitRepository>()) {
    services.availableUnits = [units](std::string storeId) { return units->availableForStore(std::move(storeId)); };
    services.commit = [units](SwapCommit swap) { return units->commitSwap(std::move(swap)); };
  }
  if (DevicePassportRepository* passports = locate<DevicePassportRepository>()) {
    services.passportFor = [passports](std::string imei) { return passports->byImei(std::move(imei)); };
  }
  services.scan = []() -> Task<std::optional<std::string>> {
    const QVariant answer = co_await navigator().push("/scan-imei");
    // Leaving the scanner without a result gives an answer that is not a string, or an empty one;
    // both count as nothing scanned.
    if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty()) co_return std::nullopt;
    co_return answer.toString().toStdString();
  };
  services.printAttestation = [](Attestation attestation, std::string code, std::string swapId) {
    // The printer is looked up when the swap is recorded, not when the services are gathered, and
    // printing is skipped if there is none.
    if (AttestationPrinter* printer = serviceInForce<AttestationPrinter>()) {
      printer->printLater(std::move(attestation), std::move(code), std::move(swapId));
    }
  };
  services.copy = [](const QString& text) { clipboard().setText(text); };
  services.close = [] { closeRecordedScreen(); };
  services.log = [](std::string_view line) { logLine("Swap", line); };
  return services;
}

SwapState::SwapState(QObject* parent) : SwapState(SwapServices::fromRegistry(), parent) {}

SwapState::SwapState(SwapServices services, QObject* parent)
    : PhonesFormState(services.stores, services.locale, permission::kSwap, parent), services_(std::move(services)) {
  if (allowed()) detach(load());
}

// Defined here because the intake controller is only forward declared in the header, and
// unique_ptr needs the complete type to delete it.
SwapState::~SwapState() = default;

void SwapState::setPreselectedUnitId(const QString& id) {
  if (id == preselected_) return;
  preselected_ = id;
  // The units may already be here.
  if (!loading_ && !selectedId_) {
    for (const ProductUnit& unit : units_) {
      if (QString::fromStdString(unit.id) == id) selectedId_ = unit.id;
    }
  }
  emit changed();
}

Task<> SwapState::load() {
  const auto alive = life_.watch();
  // Kept by the task: the state may be gone when a failure is told.
  const auto log = services_.log;
  FormStore store = currentFormStore(services_.stores);
  // The saved id is a fallback for a store state without a current store. The store name then
  // stays empty, as only the id is saved.
  if (store.id.empty() && services_.savedStoreId) {
    std::optional<std::string> saved;
    try {
      saved = co_await services_.savedStoreId();
    } catch (const std::exception& error) {
      if (log) log(std::string("the saved store could not be read: ") + error.what());
    }
    if (!alive) co_return;
    if (saved) store.id = *saved;
  }
  // Without a store or a reader there is nothing to fetch, so loading ends quietly with an empty
  // form and no snack.
  if (store.id.empty() || !services_.phonesTemplate || !services_.availableUnits) {
    loading_ = false;
    emit changed();
    co_return;
  }
  PhonesFormLoad<ProductUnit> read =
      co_await loadPhonesForm<ProductUnit>(services_.phonesTemplate, services_.availableUnits, store.id, log, alive);
  if (!alive) co_return;
  loading_ = false;
  storeId_ = std::move(store.id);
  storeName_ = std::move(store.name);
  // A failed read drops whatever was fetched, even a template that came back before the units
  // failed. No valuation is then possible, so the form stays on its first step.
  if (read.failed) {
    emit changed();
    emit snack(l10n::SnackText::key("swapSomethingWrong"), true);
    co_return;
  }
  template_ = std::move(read.templ);
  if (template_) {
    intake_ = std::make_unique<CategoryIntakeController>(*template_);
    // Condition answers feed the valuation and the quote, so a change in the intake must make the
    // views read this state again.
    connect(intake_.get(), &CategoryIntakeController::changed, this, &SwapState::changed);
  }
  units_ = std::move(read.items);
  // A preselected unit that is not among the available ones leaves nothing selected, and the user
  // picks one in step 1.
  if (!preselected_.isEmpty()) {
    for (const ProductUnit& unit : units_) {
      if (QString::fromStdString(unit.id) == preselected_) {
        selectedId_ = unit.id;
        break;
      }
    }
  }
  emit changed();
}

// ---- phone coming in ----

std::string SwapState::trimmedImei() const { return text::trimmed(imei_.toStdString()); }

void SwapState::setImei(const QString& typed) {
  const QString kept = QString::fromStdString(imeiInputAfter(imei_.toStdString(), typed.toStdString()));
  if (kept == imei_) {
    // The field shows what was kept of the typing.
    if (kept != typed) emit changed();
    return;
  }
  imei_ = kept;
  // check() and commit() compare this count around their passport reads. A count also catches an
  // IMEI edited and then typed back, which comparing the text would miss.
  ++imeiEdits_;
  // What a check found belongs to the IMEI it was made for.
  passport_.reset();
  verdictShown_ = false;
  emit changed();
}

QString SwapState::imeiProblem() const {
  const auto problem = typedImeiProblem(imei_.toStdString());
  return problem ? imeiProblemText(*problem, language()) : QString();
}

// Stricter than the commit: a wrong check digit, which the commit accepts, hides the manual check.
bool SwapState::manualCheckOffered() const { return Imei::check(imei_.toStdString()).valid(); }

QString SwapState::verdict() const { return verdictOf(passport_); }

QString SwapState::verdictModel() const {
  return passport_ && passport_->model ? QString::fromStdString(*passport_->model) : QString();
}

void SwapState::checkDevice() { detach(check()); }

Task<> SwapState::check() {
  const std::string imei = trimmedImei();
  // One check runs at a time. A second request while one is waiting is dropped, not queued.
  if (imei.empty() || checkRunning_ || !services_.passportFor) co_return;
  const auto alive = life_.watch();
  const auto log = services_.log;
  if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->hide();
  checkRunning_ = true;
  emit changed();
  const std::uint64_t edits = imeiEdits_;
  std::optional<DevicePassport> found;
  bool failed = false;
  try {
    found = co_await services_.passportFor(imei);
  } catch (const std::exception& error) {
    failed = true;
    if (log) log(std::string("the device check failed: ") + error.what());
  }
  if (!alive) co_return;
  checkRunning_ = false;
  if (failed) {
    emit changed();
    emit snack(l10n::SnackText::key("swapSomethingWrong"), true);
    co_return;
  }
  // The IMEI changed while the check ran: its answer is for another phone.
  if (edits != imeiEdits_) {
    emit changed();
    co_return;
  }
  passport_ = std::move(found);
  // The passport's model only fills an empty field, so a model the user typed is not overwritten.
  if (passport_ && passport_->model && !text::trimmedView(*passport_->model).empty() &&
      model_.trimmed().isEmpty()) {
    model_ = QString::fromStdString(text::trimmed(*passport_->model));
  }
  // Set even when no passport was found: the view then shows the verdict "unknown", which differs
  // from not having checked.
  verdictShown_ = true;
  emit changed();
  haptics().perform(HapticKind::light);
}

void SwapState::scanImei() { detach(scan()); }

Task<> SwapState::scan() {
  if (!services_.scan) co_return;
  const auto alive = life_.watch();
  const std::optional<std::string> scanned = co_await services_.scan();
  if (!alive || !scanned) co_return;
  // Goes through the same rules as typing, which also drops the old verdict when the IMEI differs,
  // before the check reads the new one.
  setImei(QString::fromStdString(*scanned));
  co_await check();
}

void SwapState::copyImeiForManualCheck() {
  const std::string digits = Imei::normalise(imei_.toStdString());
  if (digits.empty()) return;
  if (services_.copy) services_.copy(QString::fromStdString(digits));
  emit snack(l10n::SnackText::key("swapImeiCopied"), false);
}

void SwapState::setModel(const QString& model) {
  if (model == model_) return;
  model_ = model;
  emit changed();
}

void SwapState::setResale(const QString& typed) {
  QString digits;
  for (const QChar c : typed) {
    // Only ASCII digits are kept, so "12 500 F" becomes "12500" and a minus sign or decimal
    // separator disappears.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.push_back(c);
  }
  if (digits == resale_) {
    if (digits != typed) emit changed();
    return;
  }
  resale_ = digits;
  emit changed();
}

std::int64_t SwapState::resaleValue() const {
  // The outer optional is empty when there is no amount to read, the inner result fails when the
  // amount is refused. Both give 0, which valuation() treats as no price; resaleError() reports
  // only the second.
  const auto read = readTypedAmount(resale_.toStdString(), currencyOf(), language());
  return read && *read ? **read : 0;
}

QString SwapState::resaleError() const {
  const auto read = readTypedAmount(resale_.toStdString(), currencyOf(), language());
  return read && !*read ? QString::fromStdString(read->error().message) : QString();
}

QObject* SwapState::intake() const { return intake_.get(); }

QVariantList SwapState::conditionFields() const { return template_ ? conditionFieldsOf(*template_) : QVariantList(); }

std::optional<Valuation> SwapState::valuation() const {
  if (!template_) return std::nullopt;
  const std::int64_t resale = resaleValue();
  // A price below 1 gives no valuation, which keeps canGoOn() false in step 0 and leaves the quote
  // empty.
  if (resale < 1) return std::nullopt;
  const Json values = intake_ ? intake_->values() : Json::object();
  return ValuationEngine().valueTradeIn(values, static_cast<double>(resale), *template_);
}

QVariantMap SwapState::valuationMap() const {
  const auto v = valuation();
  return v ? ValuationBreakdown::toVariant(*v) : QVariantMap();
}

// ---- phone going out ----

QVariantList SwapState::units() const {
  QVariantList list;
  for (const ProductUnit& unit : units_) {
    list.push_back(QVariantMap{{"id", QString::fromStdString(unit.id)},
                               {"title", swap_state_detail::unitTitle(unit)},
                               {"imei", QString::fromStdString(unit.imei.value_or(""))},
                               {"priceText", plainAmountText(unit.sellingPrice)},
                               {"selected", selectedId_ == unit.id}});
  }
  return list;
}

QString SwapState::selectedUnitId() const { return QString::fromStdString(selectedId_.value_or("")); }

// The pointer refers into units_ and holds only while that vector is unchanged, so code that waits
// must copy the unit, as commit() does.
const ProductUnit* SwapState::selected() const {
  if (!selectedId_) return nullptr;
  for (const ProductUnit& unit : units_) {
    if (unit.id == *selectedId_) return &unit;
  }
  return nullptr;
}

void SwapState::selectUnit(const QString& unitId) {
  // An id that is not in the list is ignored and the current selection stays.
  for (const ProductUnit& unit : units_) {
    if (QString::fromStdString(unit.id) != unitId) continue;
    haptics().perform(HapticKind::selection);
    selectedId_ = unit.id;
    emit changed();
    return;
  }
}

// ---- settle ----

std::optional<SwapQuote> SwapState::quote() const {
  const std::optional<Valuation> v = valuation();
  const ProductUnit* unit = selected();
  if (!v || !unit) return std::nullopt;
  // Eligibility comes from the template, not from the unit. An ineligible one still yields a
  // quote, so that its block reasons can be shown.
  const bool eligible = template_ && template_->swapEligible;
  return SwapEngine().quote(trimmedImei(), passport_, *v, eligible, *unit);
}

QStringList SwapState::blocks() const {
  QStringList lines;
  const auto q = quote();
  if (!q) return lines;
  for (const SwapBlockReason reason : q->blocks) {
    switch (reason) {
      case SwapBlockReason::IncomingBlocked: lines << swapText("swapReasonIncomingBlocked", language()); break;
      case SwapBlockReason::IncomingAlreadyMoved: lines << swapText("swapReasonAlreadyMoved", language()); break;
      case SwapBlockReason::OutgoingNotAvailable: lines << swapText("swapReasonNotAvailable", language()); break;
      case SwapBlockReason::OutgoingNotSwapEligible: lines << swapText("swapReasonNotEligible", language()); break;
      case SwapBlockReason::SameDevice: lines << swapText("swapReasonSameDevice", language()); break;
    }
  }
  return lines;
}

QString SwapState::settlement() const {
  const auto q = quote();
  // A cash difference of -20000 reads "refund", 20000 reads "pays" and 0 reads "even". A missing
  // quote also reads "even", so hasQuote tells the two apart.
  if (!q || q->cashDifference == 0) return QStringLiteral("even");
  return q->cashDifference < 0 ? QStringLiteral("refund") : QStringLiteral("pays");
}

double SwapState::difference() const {
  const auto q = quote();
  return q ? static_cast<double>(q->absoluteDifference()) : 0.0;
}

QString SwapState::offerText() const {
  const auto q = quote();
  return q ? plainAmountText(q->incomingValue) : QString();
}

QString SwapState::outgoingText() const {
  const auto q = quote();
  return q ? plainAmountText(q->outgoingPrice) : QString();
}

QString SwapState::amountText(double shown) const {
  // The view passes fractions while the amount counts up: 1249.6 is written as 1250.
  return plainAmountText(static_cast<std::int64_t>(std::round(shown)));
}

QVariantMap SwapState::quoteValuation() const {
  const auto q = quote();
  return q ? ValuationBreakdown::toVariant(q->valuation) : QVariantMap();
}

void SwapState::setCustomerName(const QString& v) {
  customerName_ = v;
  // Customer fields have their own signal because neither valuation nor quote depends on them;
  // typing a name does not make the views recompute those.
  emit customerChanged();
}
void SwapState::setCustomerPhone(const QString& v) {
  customerPhone_ = v;
  emit customerChanged();
}
void SwapState::setCustomerCni(const QString& v) {
  customerCni_ = v;
  emit customerChanged();
}
void SwapState::setNote(const QString& v) {
  note_ = v;
  emit customerChanged();
}

void SwapState::setCheckAnswer(const QString& answer) {
  // Any answer other than "yes" or "no" clears the choice, which then leaves the swap without a
  // manual check note.
  const QString kept = answer == QLatin1String("yes") || answer == QLatin1String("no") ? answer : QString();
  if (kept == checkAnswer_) return;
  checkAnswer_ = kept;
  emit changed();
}

std::optional<std::string> SwapState::manualCheckNote() const {
  // The note is stored with the swap, so it is written in English whatever language the screen
  // uses.
  if (checkAnswer_ == QLatin1String("yes")) return swapText("swapCheckNoteOk", Language::english).toStdString();
  if (checkAnswer_ == QLatin1String("no")) return swapText("swapCheckNoteProblem", Language::english).toStdString();
  return std::nullopt;
}

// ---- footer ----

bool SwapState::canGoOn() const {
  switch (step_) {
    case 0: return valuation().has_value();
    case 1: return selected() != nullptr;
    default: {
      const auto q = quote();
      // The quote may exist and still be blocked, and the IMEI rule is separate from it: a blank
      // IMEI passes, a partial one does not.
      return q && q->canCommit() && !imeiRefused(imei_.toStdString());
    }
  }
}

QString SwapState::hint() const {
  if (canGoOn()) return {};
  switch (step_) {
    case 0: return swapText("swapHintIncoming", language());
    case 1: return swapText("swapHintOutgoing", language());
    // Only a refused IMEI has a hint here; block reasons reach the view through blocks().
    default: return imeiRefused(imei_.toStdString()) ? imeiProblem() : QString();
  }
}

void SwapState::back() {
  // While a commit runs the step is frozen, so the user cannot leave the settlement being
  // recorded.
  if (step_ == 0 || commitRunning_) return;
  --step_;
  emit changed();
}

void SwapState::advance() {
  if (!canGoOn() || commitRunning_) return;
  haptics().perform(HapticKind::light);
  if (step_ == 2) {
    detach(commit());
    return;
  }
  ++step_;
  emit changed();
}

std::string SwapState::withoutIdentity(std::string line, const std::string& cni) {
  // An empty number would match at every position, so the search must not start with one.
  if (cni.empty()) return line;
  for (std::size_t at = line.find(cni); at != std::string::npos; at = line.find(cni, at)) {
    line.replace(at, cni.size(), "[id]");
    // Skips the four characters of the mask, so the search goes on after it and cannot match
    // inside it. With the number 123, "id 123, 123" becomes "id [id], [id]".
    at += 4;
  }
  return line;
}

Task<> SwapState::commit() {
  using namespace swap_state_detail;
  const auto alive = life_.watch();
  // The right may have been taken away since the screen opened.
  if (!mayAct()) {
    lock();
    co_return;
  }
  const std::optional<SwapQuote> q = quote();
  const ProductUnit* unit = selected();
  // The footer's conditions are tested again because commit() is public and can be called without
  // advance().
  if (!q || !unit || !q->canCommit() || imeiRefused(imei_.toStdString()) || !services_.commit || commitRunning_) {
    co_return;
  }
  // Copied because the wait below may outlast this state and its unit list, and the attestation
  // needs the unit afterwards.
  const ProductUnit outgoing = *unit;
  // Set before the first wait, so a second tap on the button finds the commit running and does
  // nothing.
  commitRunning_ = true;
  emit changed();

  SwapCommit swap;
  swap.storeId = storeId_;
  swap.storeName = storeName_;
  swap.quote = *q;
  swap.outgoingUnitId = outgoing.id;
  swap.outgoingProductId = outgoing.productId;
  swap.incomingImei = trimmedOrNone(imei_);
  swap.incomingModel = trimmedOrNone(model_);
  swap.customerName = trimmedOrNone(customerName_);
  swap.customerPhone = trimmedOrNone(customerPhone_);
  swap.customerCniNumber = trimmedOrNone(customerCni_);
  // The identity card is recorded under the customer's name, since the form has no separate field
  // for its holder.
  swap.customerCniHolder = swap.customerName;
  swap.note = trimmedOrNone(note_);
  swap.incomingAttributes = intake_ ? intake_->values() : Json::object();
  swap.resalePrice = resaleValue();
  swap.manualCheckNote = manualCheckNote();

  // Kept by the task: the state may be gone when a failure is logged.
  const auto log = services_.log;
  // Taken before the wait, since the failure line is masked even if the state and its fields are
  // gone by then.
  const std::string cni = text::trimmed(customerCni_.toStdString());
  Result<SwapResult> done;
  std::optional<std::string> thrown;
  try {
    done = co_await services_.commit(std::move(swap));
  } catch (const std::exception& error) {
    thrown = error.what();
  }
  // Those three kinds are answers about the swap itself and lead to the "cannot go ahead" path
  // below. Other errors are handled like an exception: logged, and told as a failed commit.
  if (!thrown && !done && done.error().kind != ErrorKind::Permanent && done.error().kind != ErrorKind::NotFound &&
      done.error().kind != ErrorKind::InvalidInput) {
    thrown = done.error().message;
  }
  if (thrown) {
    // Logged before the life test, so a failure still leaves a trace when the screen has closed.
    if (log) log(withoutIdentity("commit failed: " + *thrown, cni));
    if (!alive) co_return;
    commitRunning_ = false;
    emit changed();
    emit snack(l10n::SnackText::key("swapCommitFailed"), true);
    co_return;
  }
  if (!alive) co_return;
  commitRunning_ = false;
  if (!done) {
    emit changed();
    emit snack(l10n::SnackText::key("swapCannotGoAhead"), true);
    // A passport blocked since the check shows on the settle step.
    const std::string imei = trimmedImei();
    if (!imei.empty() && services_.passportFor) {
      const std::uint64_t edits = imeiEdits_;
      std::optional<DevicePassport> now;
      try {
        now = co_await services_.passportFor(imei);
      } catch (const std::exception&) {
        // The refusal has already been told, so a failed reread adds no second message and the
        // earlier verdict stays.
        co_return;
      }
      // Same rule as in check(): an answer for an IMEI edited meanwhile is dropped.
      if (!alive || edits != imeiEdits_) co_return;
      passport_ = std::move(now);
      verdictShown_ = true;
      emit changed();
    }
    co_return;
  }
  haptics().perform(HapticKind::heavy);
  // The attestation is built from the form's fields, so it must come before closing, which may end
  // this state.
  showAttestation(*done, outgoing);
  emit changed();
  emit snack(l10n::SnackText::key("swapRecorded"), false);
  if (services_.close) services_.close();
}

void SwapState::showAttestation(const SwapResult& result, const ProductUnit& outgoing) {
  using namespace swap_state_detail;
  if (!services_.printAttestation) return;
  SwapRecord record;
  record.id = result.swapId;
  // The incoming value is the cost price of the unit the commit returned, not a value computed
  // again from the form.
  record.incomingValue = result.incomingUnit.costPrice;
  record.outgoingPrice = outgoing.sellingPrice;
  record.cashDifference = result.cashDifference;
  record.createdAt = DateTime::fromTimePoint(clock().now());
  record.incomingImei = trimmedOrNone(imei_);
  record.outgoingImei = outgoing.imei && !outgoing.imei->empty() ? outgoing.imei : std::nullopt;
  record.customerName = trimmedOrNone(customerName_);
  record.customerPhone = trimmedOrNone(customerPhone_);
  record.customerCniNumber = trimmedOrNone(customerCni_);
  record.note = trimmedOrNone(note_);
  record.manualCheckNote = manualCheckNote();
  // Used when there is no store state to name a currency.
  std::string symbol = "FCFA";
  const StoreModel* store = nullptr;
  if (services_.stores) {
    symbol = std::string(currencyForCode(services_.stores->currencyCode().toStdString()).symbol);
    const auto& current = services_.stores->state().currentStore;
    if (current) store = &*current;
  }
  // The store pointer may be null when no store is current; the store name kept from loading is
  // passed beside it.
  const Attestation attestation =
      attestationForSwap(record, symbol, french(), store, storeName_, outgoing.variantLabel);
  services_.printAttestation(attestation, french() ? "fr" : "en", result.swapId);
}

}  // namespace qiro::inventory
