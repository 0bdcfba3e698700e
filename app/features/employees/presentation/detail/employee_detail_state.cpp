/*
 * Holds the editable copy of one member and runs the actions of the detail screen. Setting the
 * member fills the code, rate and flag fields; the setters change those copies, and a save builds
 * one request body from them. Saving, PIN reset and deactivation share one path: a guarded entry
 * point starts a coroutine, which checks the store, raises its busy flag, awaits the repository,
 * lowers the flag and then reports. One changed signal serves all the notifying properties.
 */
#include "features/employees/presentation/detail/employee_detail_state.h"

#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/services/clipboard.h"
#include "core/utils/task.h"
#include "features/employees/data/employee_repository.h"
#include "features/employees/domain/employee_texts.h"

namespace qiro::employees {

namespace employee_detail_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// These positions must match the order of kPermissionFlags, since flags() and setFlag() find the
// discount switch and its dependent by index.
constexpr std::size_t kDiscountIndex = 0;
constexpr std::size_t kBelowMinIndex = 1;

}  // namespace employee_detail_detail

namespace edd = employee_detail_detail;

EmployeeDetailState::EmployeeDetailState(QObject* parent)
    : EmployeeDetailState(EmployeesServices::fromRegistry(), parent) {}

EmployeeDetailState::EmployeeDetailState(EmployeesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Without a registered repository the state makes its own and points services_ at it, so later
  // code can use services_.repository without a null check.
  if (!services_.repository) {
    ownRepository_ = std::make_unique<EmployeeRepository>();
    services_.repository = ownRepository_.get();
  }
  // Started before a member is set, which works because the lookup depends on the store alone.
  detach(loadSellsPhones());
}

// Defined here, where EmployeeRepository is a complete type, as the unique_ptr needs to delete it.
EmployeeDetailState::~EmployeeDetailState() = default;

QString EmployeeDetailState::text(std::string_view key) const {
  return l10n::featureText(kEmployeeTexts, key, services_.language());
}

// A QVariant of another type becomes a default EmployeeModel instead of leaving the previous
// member on screen.
void EmployeeDetailState::setEmployee(const QVariant& value) {
  setMember(value.metaType() == QMetaType::fromType<EmployeeModel>() ? value.value<EmployeeModel>() : EmployeeModel{});
}

// Overwrites the code, rate and flag fields, so edits not yet saved are lost when it is called
// again.
void EmployeeDetailState::setMember(EmployeeModel member) {
  employee_ = std::move(member);
  code_ = edd::qs(employee_.salespersonCode.value_or(""));
  rate_ = edd::qs(rateText(employee_.commissionRate, true));
  values_ = permissionsOf(employee_.settings);
  emit changed();
}

Task<> EmployeeDetailState::loadSellsPhones() {
  const auto alive = life_.watch();
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty() || !services_.sellsPhones) co_return;
  const bool sells = co_await services_.sellsPhones(storeId);
  // The state may be destroyed while the query runs, so no member may be touched until the token
  // has been checked. The other coroutines here follow the same rule after their awaits.
  if (!alive) co_return;
  sellsPhones_ = sells;
  emit changed();
}

QString EmployeeDetailState::avatar() const {
  QString source;
  if (employee_.fullName) {
    source = edd::qs(*employee_.fullName);
  } else if (employee_.email) {
    source = edd::qs(*employee_.email);
  }
  if (source.isEmpty()) return QStringLiteral("?");
  // QString counts UTF-16 units, so a first character outside the basic plane takes two. "anna"
  // gives "A"; a name starting with an emoji keeps both halves of the pair instead of a broken
  // one.
  return source.left(source.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

QString EmployeeDetailState::name() const {
  if (employee_.fullName) return edd::qs(*employee_.fullName);
  if (employee_.email) return edd::qs(*employee_.email);
  return text("empTitle");
}

QString EmployeeDetailState::status() const {
  const std::string_view key = statusLabelKey(employee_.status);
  return key.empty() ? edd::qs(employee_.status) : text(key);
}

QString EmployeeDetailState::email() const {
  return employee_.email ? edd::qs(*employee_.email) : text("empNoEmail");
}

void EmployeeDetailState::setCode(const QString& code) {
  // Leaving early on an equal value keeps a two-way QML binding from signalling back and forth.
  if (code == code_) return;
  code_ = code;
  emit changed();
}

void EmployeeDetailState::setRate(const QString& rate) {
  if (rate == rate_) return;
  rate_ = rate;
  emit changed();
}

QVariantList EmployeeDetailState::flags() const {
  QVariantList out;
  for (std::size_t i = 0; i < kPermissionFlags.size(); ++i) {
    const PermissionFlag& flag = kPermissionFlags[i];
    const bool belowMin = i == edd::kBelowMinIndex;
    // With values_ {discounts false, below-minimum true}, the second switch gets on = false and
    // enabled = false, while values_ still holds true. Turning discounts on makes it show on
    // again.
    const bool usable = !belowMin || values_[edd::kDiscountIndex];
    out.push_back(QVariantMap{
        {"index", static_cast<int>(i)},
        {"key", QString::fromUtf8(flag.key.data(), static_cast<qsizetype>(flag.key.size()))},
        {"label", text(flag.labelKey)},
        {"note", belowMin ? text("empFlagBelowMinNote") : QString()},
        // The below-minimum switch shows off while discounts are off; its own value stays.
        {"on", usable && values_[i]},
        {"shown", !flag.phonesOnly || sellsPhones_},
        {"enabled", usable && canManage() && flagsKnown()},
        {"indented", belowMin},
    });
  }
  return out;
}

// Repeats the conditions behind "enabled", so a call that bypasses the disabled switch changes
// nothing. The index is tested for being negative before the cast, which would turn -1 into a huge
// number.
void EmployeeDetailState::setFlag(int index, bool on) {
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size() || !canManage() || !flagsKnown()) return;
  if (static_cast<std::size_t>(index) == edd::kBelowMinIndex && !values_[edd::kDiscountIndex]) return;
  values_[static_cast<std::size_t>(index)] = on;
  emit changed();
}

QString EmployeeDetailState::totalSales() const { return QString::number(employee_.totalSales.value_or(0)); }

QString EmployeeDetailState::revenue() const {
  // A missing revenue counts as 0; without a store state the bare number is shown, with no
  // currency format.
  const qint64 amount = employee_.totalRevenue.value_or(0);
  return services_.stores ? services_.stores->money(amount) : QString::number(amount);
}

std::string EmployeeDetailState::storeOrComplain() {
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty()) emit message(l10n::SnackText::key("empNoActiveStore"), QStringLiteral("error"));
  return storeId;
}

void EmployeeDetailState::save() {
  // The busy flag is checked here, not in runSave, so a direct call to the coroutine skips both
  // this check and the role check.
  if (!canManage() || saving_) return;
  detach(runSave());
}

Task<> EmployeeDetailState::runSave() {
  const auto alive = life_.watch();
  const std::string storeId = storeOrComplain();
  if (storeId.empty()) co_return;
  // The store and the rate are checked before saving_ is raised, so these early exits have no busy
  // flag to undo.
  const auto rate = parsedRate(rate_.toStdString());
  if (!rate) {
    emit message(l10n::SnackText::key("empRateInvalid"), QStringLiteral("error"));
    co_return;
  }
  saving_ = true;
  emit changed();
  Json body = Json::object();
  const QString code = code_.trimmed();
  // A blank code is sent as null, not as an empty string: "  " trims to nothing and gives null, "
  // A1 " gives "A1".
  body["salespersonCode"] = code.isEmpty() ? Json(nullptr) : Json(code.toStdString());
  // The original settings are passed along with the edited flags so that unknown keys survive.
  // When settings are unknown the key is left out of the body altogether.
  if (flagsKnown()) body["settings"] = settingsWith(employee_.settings, values_);
  body["commissionRate"] = *rate;
  auto result = co_await services_.repository->updateEmployee(storeId, employee_.id, std::move(body));
  if (!alive) co_return;
  // Lowered before the result is examined, so a failed save leaves the button usable and the edits
  // in place for another try.
  saving_ = false;
  emit changed();
  if (!result) {
    emit message(l10n::SnackText::failure(result.error()), QStringLiteral("error"));
    co_return;
  }
  emit message(l10n::SnackText::key("empSaved"), QStringLiteral("success"));
  navigator().pop(QVariant(true));
}

void EmployeeDetailState::resetPin() {
  if (!canManage() || resetting_) return;
  detach(runResetPin());
}

Task<> EmployeeDetailState::runResetPin() {
  const auto alive = life_.watch();
  const std::string storeId = storeOrComplain();
  if (storeId.empty()) co_return;
  resetting_ = true;
  emit changed();
  auto result = co_await services_.repository->resetEmployeePin(storeId, employee_.id);
  if (!alive) co_return;
  resetting_ = false;
  emit changed();
  if (!result) {
    emit message(l10n::SnackText::failure(result.error()), QStringLiteral("error"));
    co_return;
  }
  if (result->emailSent) {
    emit message(l10n::SnackText::key("empPinResetSent"), QStringLiteral("success"));
  } else {
    emit message(l10n::SnackText::key("empPinResetManual"), QStringLiteral("warning"));
  }
  // Independent of the email's outcome: a PIN in the answer opens the sheet even when the email
  // was sent, and an empty one does not.
  if (!result->tempPin.empty()) {
    emit tempPinRequested(result->emailSent, edd::qs(displayName(employee_)), edd::qs(result->tempPin));
  }
}

void EmployeeDetailState::deactivate() {
  if (!canManage() || deactivating_) return;
  detach(runDeactivate());
}

Task<> EmployeeDetailState::runDeactivate() {
  const auto alive = life_.watch();
  const std::string storeId = storeOrComplain();
  if (storeId.empty()) co_return;
  deactivating_ = true;
  emit changed();
  auto result = co_await services_.repository->deactivateEmployee(storeId, employee_.id);
  if (!alive) co_return;
  deactivating_ = false;
  emit changed();
  if (!result) {
    emit message(l10n::SnackText::failure(result.error()), QStringLiteral("error"));
    co_return;
  }
  emit message(l10n::SnackText::key("empDeactivated"), QStringLiteral("success"));
  navigator().pop(QVariant(true));
}

void EmployeeDetailState::openActivity() {
  // The location is a parameter, not a capture: the coroutine keeps its parameters, while captures
  // would die with the temporary lambda at the end of this statement.
  detach([](std::string location) -> Task<> { co_await navigator().push(std::move(location)); }(
      "/employees/" + employee_.id + "/activity"));
}

void EmployeeDetailState::back() { navigator().pop(QVariant(false)); }

QString EmployeeDetailState::spaced(const QString& pin) const { return edd::qs(spacedPin(pin.toStdString())); }

void EmployeeDetailState::copyPin(const QString& pin) {
  design::haptics().perform(design::HapticKind::light);
  clipboard().setText(pin);
  emit message(l10n::SnackText::key("empPinCopied"), QStringLiteral("success"));
}

}  // namespace qiro::employees
