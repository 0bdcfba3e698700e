/*
 * Feeds the members list from an EmployeeCubit and turns user actions into cubit calls. Cubit
 * states arrive in show(), which rebuilds the cards, delivers them through feed_ to the list model
 * and then signals changed. Store and language changes enter by signals: the first reloads, the
 * second just rebuilds the cards. Actions run as detached coroutines that check the life token
 * after awaiting, before they touch the state or emit a message.
 */
#include "features/employees/presentation/list/employees_state.h"

#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/services/clipboard.h"
#include "core/utils/task.h"
#include "features/employees/data/employee_repository.h"
#include "features/employees/domain/employee_texts.h"
#include "features/employees/domain/member_rules.h"

namespace qiro::employees {

namespace employees_state_detail {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace employees_state_detail

namespace esd = employees_state_detail;

// Maps each QML role name to a card field; delegates depend on these names. The member's id serves
// as the row's key.
EmployeeCardModel::EmployeeCardModel(QObject* parent)
    : WatchedListModel(
          {
              {"memberId", [](const EmployeeCard& c) { return QVariant(esd::qs(c.id)); }},
              {"avatar", [](const EmployeeCard& c) { return QVariant(c.avatar); }},
              {"pending", [](const EmployeeCard& c) { return QVariant(c.pending); }},
              {"deactivated", [](const EmployeeCard& c) { return QVariant(c.deactivated); }},
              {"name", [](const EmployeeCard& c) { return QVariant(c.name); }},
              {"email", [](const EmployeeCard& c) { return QVariant(c.email); }},
              {"code", [](const EmployeeCard& c) { return QVariant(c.code); }},
              {"showResend", [](const EmployeeCard& c) { return QVariant(c.showResend); }},
              {"revenue", [](const EmployeeCard& c) { return QVariant(c.revenue); }},
              {"sales", [](const EmployeeCard& c) { return QVariant(c.sales); }},
          },
          [](const EmployeeCard& c) { return c.id; }, parent) {}

EmployeesState::EmployeesState(QObject* parent) : EmployeesState(EmployeesServices::fromRegistry(), parent) {}

EmployeesState::EmployeesState(EmployeesServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::make_unique<EmployeeCardModel>()) {
  if (!services_.repository) {
    ownRepository_ = std::make_unique<EmployeeRepository>();
    services_.repository = ownRepository_.get();
  }
  // The feed is attached to the model before the cubit gets its listener, because show() delivers
  // into feed_.
  feed_ = std::make_shared<Watch<std::vector<EmployeeCard>>::State>();
  model_->setWatch(Watch<std::vector<EmployeeCard>>(feed_));
  storeId_ = services_.currentStoreId();
  // The repository must be settled by now, since the cubit is given a reference to it. The lambda
  // copies services_ instead of capturing this, and it asks for the role at each call, so a role
  // that changes later is respected.
  cubit_ = std::make_unique<EmployeeCubit>(*services_.repository, storeId_,
                                           [services = services_] { return services.managesMembers(); });
  cubit_->setListener([this](const EmployeeState& state) { show(state); });
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &EmployeesState::onStoreChanged);
  // The cards' words follow a language switch made while the list is open.
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, [this] { show(cubit_->state()); });
  }
  // Comes last, so the listener is in place before the first load can produce a state.
  if (!storeId_.empty()) detach(cubit_->loadEmployees());
}

// The listener uses feed_, which is declared after cubit_ and so destroyed before it. Closing the
// cubit here happens while both still exist.
EmployeesState::~EmployeesState() { cubit_->close(); }

QString EmployeesState::text(std::string_view key) const {
  return l10n::featureText(kEmployeeTexts, key, services_.language());
}

QString EmployeesState::phase() const {
  const EmployeeState& state = cubit_->state();
  if (std::holds_alternative<EmployeeLoading>(state)) return QStringLiteral("loading");
  if (std::holds_alternative<EmployeeError>(state)) return QStringLiteral("error");
  // Any state other than loading or error is judged by the list itself, so an action's own state
  // does not hide the cards.
  return cubit_->currentList().empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

void EmployeesState::onStoreChanged() {
  const std::string next = services_.currentStoreId();
  // The store's signal can fire without a change of store; comparing ids avoids a reload then. An
  // empty id keeps the old store's list and id, so returning to that same store does not reload
  // either.
  if (next.empty() || next == storeId_) return;
  storeId_ = next;
  cubit_->setStoreId(next);
  detach(cubit_->loadEmployees());
}

EmployeeCard EmployeesState::cardOf(const EmployeeModel& m) const {
  EmployeeCard card;
  card.id = m.id;
  card.avatar = esd::qs(avatarText(m));
  card.pending = isPendingStatus(m.status);
  card.deactivated = isDeactivatedStatus(m.status);
  card.name = esd::qs(displayName(m));
  card.email = esd::qs(m.email.value_or(""));
  // The prefix is added only when there is a code, so a member without one gets an empty string
  // and not a bare label.
  if (m.salespersonCode) card.code = text("empCodePrefix") + esd::qs(*m.salespersonCode);
  card.showResend = showsResend(m) && canManage();
  // The one money format of the app, as the member's detail shows it.
  if (m.totalRevenue && *m.totalRevenue > 0) {
    card.revenue = services_.stores ? services_.stores->money(*m.totalRevenue) : QString::number(*m.totalRevenue);
  }
  // Zero and missing both leave the text empty; 12 sales give "12" followed by the suffix in the
  // chosen language.
  if (m.totalSales && *m.totalSales > 0) card.sales = QString::number(*m.totalSales) + text("empSalesSuffix");
  return card;
}

// Ignores its argument and reads the cubit's current list, so the language handler can call it
// with an unchanged state. The cards are delivered before changed is emitted, so QML reading phase
// on that signal finds the model already fed.
void EmployeesState::show(const EmployeeState&) {
  std::vector<EmployeeCard> cards;
  for (const EmployeeModel& member : cubit_->currentList()) cards.push_back(cardOf(member));
  feed_->deliver(std::move(cards));
  emit changed();
}

void EmployeesState::reload() { detach(load()); }

Task<> EmployeesState::load() { co_await cubit_->loadEmployees(); }

QVariantMap EmployeesState::checkInvite(const QString& name, const QString& email) const {
  const std::string_view nameKey = nameError(name.toStdString());
  const std::string_view emailKey = emailError(email.toStdString());
  return {{"name", nameKey.empty() ? QString() : text(nameKey)}, {"email", emailKey.empty() ? QString() : text(emailKey)}};
}

bool EmployeesState::invite(const QString& name, const QString& email) {
  // The same checks as checkInvite, repeated so that nothing is sent if the form did not ask
  // first. True means the request was started, not that it succeeded.
  if (!nameError(name.toStdString()).empty() || !emailError(email.toStdString()).empty()) return false;
  design::haptics().perform(design::HapticKind::medium);
  detach(runInvite(email.trimmed().toStdString(), name.trimmed().toStdString()));
  return true;
}

Task<> EmployeesState::runInvite(std::string email, std::string name) {
  const auto alive = life_.watch();
  // The email is moved but the name is copied, because the name is needed again after the await
  // for the PIN sheet.
  const auto answer = co_await cubit_->inviteEmployee(std::move(email), name);
  if (!alive) co_return;
  if (!answer) {
    emit message(l10n::SnackText::key("empInviteFailed"), QStringLiteral("error"));
    co_return;
  }
  if (answer->emailSent) {
    emit message(l10n::SnackText::key("empInvitationSent"), QStringLiteral("success"));
    co_return;
  }
  emit message(l10n::SnackText::key("empEmailNotSent"), QStringLiteral("warning"));
  // Reached only when the email was not sent: the PIN must then be passed on by hand. A resend
  // differs, requesting the sheet in both cases.
  requestPin(false, name, answer->tempPin);
}

void EmployeesState::resend(const QString& id) {
  design::haptics().perform(design::HapticKind::medium);
  detach(runResend(id.toStdString()));
}

Task<> EmployeesState::runResend(std::string id) {
  const auto alive = life_.watch();
  std::string name;
  // The name is taken before the await, since the list may change while the request runs. An id
  // that is not listed leaves it empty.
  for (const EmployeeModel& member : cubit_->currentList()) {
    if (member.id == id) name = displayName(member);
  }
  const auto answer = co_await cubit_->resendInvite(id);
  if (!alive) co_return;
  if (!answer) {
    // Nothing was resent: no PIN to share, and the list stays as it is.
    emit message(l10n::SnackText::key("empResendFailed"), QStringLiteral("error"));
    co_return;
  }
  if (answer->emailSent) {
    emit message(l10n::SnackText::key("empInvitationSent"), QStringLiteral("success"));
  } else {
    emit message(l10n::SnackText::key("empEmailNotSent"), QStringLiteral("error"));
  }
  // Detached instead of awaited, so the PIN sheet does not wait for the reload.
  detach(cubit_->loadEmployees());
  requestPin(answer->emailSent, name, answer->tempPin);
}

void EmployeesState::remove(const QString& id) {
  design::haptics().perform(design::HapticKind::medium);
  detach(runRemove(id.toStdString()));
}

Task<> EmployeesState::runRemove(std::string id) {
  const auto alive = life_.watch();
  std::string name;
  for (const EmployeeModel& member : cubit_->currentList()) {
    if (member.id == id && member.fullName) name = *member.fullName;
  }
  const bool removed = co_await cubit_->removeEmployee(id);
  // Success shows no message. On failure the member's full name follows the translated text, or
  // nothing follows when there is none.
  if (!alive || removed) co_return;
  emit message(l10n::SnackText::key("empRemoveFailed") + l10n::SnackText::plain(esd::qs(name)), QStringLiteral("error"));
}

void EmployeesState::openDetails(const QString& id) {
  design::haptics().perform(design::HapticKind::light);
  detach(runOpenDetails(id.toStdString()));
}

Task<> EmployeesState::runOpenDetails(std::string id) {
  const auto alive = life_.watch();
  EmployeeModel member;
  // A member missing from the list is still opened, carrying only its id; the detail screen then
  // treats the flags as unknown.
  member.id = id;
  for (const EmployeeModel& listed : cubit_->currentList()) {
    if (listed.id == id) member = listed;
  }
  const QVariant answer = co_await navigator().push("/employees/" + id, QVariant::fromValue(member));
  if (!alive) co_return;
  // The push is awaited until the page answers. The detail screen answers true after a save or
  // deactivation and false from its back button, so just the first reloads; the type check keeps
  // an answer such as the text "true" from counting.
  if (answer.metaType() == QMetaType::fromType<bool>() && answer.toBool()) co_await cubit_->loadEmployees();
}

void EmployeesState::requestPin(bool emailSent, const std::string& name, const std::string& pin) {
  if (pin.empty()) return;
  emit tempPinRequested(emailSent, esd::qs(name), esd::qs(pin));
}

QString EmployeesState::spaced(const QString& pin) const { return esd::qs(spacedPin(pin.toStdString())); }

void EmployeesState::copyPin(const QString& pin) {
  design::haptics().perform(design::HapticKind::light);
  // The unspaced PIN is copied; the spaces from spaced() are for display.
  clipboard().setText(pin);
  emit message(l10n::SnackText::key("empPinCopied"), QStringLiteral("success"));
}

}  // namespace qiro::employees
