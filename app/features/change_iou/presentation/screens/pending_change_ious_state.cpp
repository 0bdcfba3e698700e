/*
 * Keeps one list of pending IOUs in step with the current store and settles, opens or adds IOUs
 * from it. Store changes go through `followStore`, which points the model at the repository's
 * watch; the model's row signals then run `recount`, so total and count are derived from the rows
 * and not kept by hand. Settling is a coroutine that changes no row itself. It reports through
 * `message` and `settleFailed`, and it checks the life token after each wait before touching
 * members.
 */
#include "features/change_iou/presentation/screens/pending_change_ious_state.h"

#include <QDateTime>

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/change_iou/data/change_iou_repository.h"
#include "features/change_iou/presentation/screens/change_iou_texts.h"

namespace qiro::change_iou {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The lambdas hold `state` by reference, so it has to outlive any reading of the roles. Amount and
// issue time are made into text when a role is read, in the language and currency of that moment.
PendingIouListModel::PendingIouListModel(const PendingChangeIousState& state, QObject* parent)
    : WatchedListModel(
          {{"iouId", [](const ChangeIouModel& iou) { return QVariant(qs(iou.id)); }},
           {"code", [](const ChangeIouModel& iou) { return QVariant(qs(iou.code)); }},
           {"customerName", [](const ChangeIouModel& iou) { return QVariant(qs(iou.customerName)); }},
           {"amountText", [&state](const ChangeIouModel& iou) { return QVariant(state.money(iou.amount)); }},
           {"issuedText",
            [&state](const ChangeIouModel& iou) {
              return QVariant(l10n::featureText(kChangeIouTexts, "iouIssuedPrefix", state.language()) +
                              iouIssuedTime(iou.issuedAt.toQDateTime().toMSecsSinceEpoch(), state.language()));
            }}},
          [](const ChangeIouModel& iou) { return iou.id; }, parent) {}

// Naming no roles marks them all as changed, so the texts that depend on the language are read
// again. An empty list has no last row to index, hence the check.
void PendingIouListModel::refreshAll() {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

PendingChangeIousState::PendingChangeIousState(QObject* parent)
    : PendingChangeIousState(ChangeIouServices::fromRegistry(), parent) {}

// The model receives `*this` before construction is over. `services_` and `language_` are declared
// ahead of `ious_`, so what the role lambdas read is already initialised; keep that order.
PendingChangeIousState::PendingChangeIousState(ChangeIouServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), ious_(new PendingIouListModel(*this, this)) {
  if (!services_.language) services_.language = [] { return Language::english; };
  // Insertions, removals, changed rows and resets can each alter the sum, so all four lead to
  // `recount`.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(ious_, signal, this, &PendingChangeIousState::recount);
  }
  connect(ious_, &QAbstractItemModel::dataChanged, this, &PendingChangeIousState::recount);
  connect(ious_, &QAbstractItemModel::modelReset, this, &PendingChangeIousState::recount);
  if (services_.stores) {
    connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      // `followStore` returns early when the store is the same, yet the rights or the currency may
      // differ in the new state, so `changed` is emitted either way.
      followStore();
      emit changed();
    });
  }
  followStore();
}

PendingChangeIousState::~PendingChangeIousState() = default;

// `value_or` evaluates its argument even when `language_` is set, so the callback is called each
// time; the constructor's English fallback keeps it from being empty.
Language PendingChangeIousState::language() const { return language_.value_or(services_.language()); }

QString PendingChangeIousState::text(const char* key) const {
  return l10n::featureText(kChangeIouTexts, key, language());
}

void PendingChangeIousState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  if (language_ == next) return;
  language_ = next;
  // The rows carry translated text of their own, which `changed` on this object does not refresh.
  ious_->refreshAll();
  emit changed();
}

QObject* PendingChangeIousState::iousObject() const { return ious_; }

int PendingChangeIousState::count() const { return ious_->rowCount(); }

QString PendingChangeIousState::money(std::int64_t amount) const { return iouMoney(services_.stores, amount); }

QString PendingChangeIousState::totalText() const { return money(total_); }

bool PendingChangeIousState::canSettle() const { return iouRightGranted(services_.stores, "can_settle_iou"); }

bool PendingChangeIousState::canIssue() const { return iouRightGranted(services_.stores, "can_issue_iou"); }

void PendingChangeIousState::followStore() {
  std::string next;
  if (services_.stores) {
    const auto& current = services_.stores->state().currentStore;
    if (current) next = current->id();
  }
  // The same store with a watch in place keeps that watch, and no store before or after leaves
  // nothing to do. A known store whose watch could not be set (`loaded_` still false) is tried
  // again at the next store change.
  if (next == storeId_ && (loaded_ || next.empty())) return;
  storeId_ = next;
  loaded_ = false;
  if (storeId_.empty() || !services_.book) {
    ious_->setWatch({});
    recount();
    return;
  }
  ious_->setWatch(services_.book->watchPendingChangeIous(storeId_));
  loaded_ = true;
  recount();
}

// Amounts of 4200 and 800 give a total of 5000. `changed` goes out even for an equal sum, because
// `count` is announced by the same signal.
void PendingChangeIousState::recount() {
  qint64 sum = 0;
  for (const auto& iou : ious_->rows()) sum += iou.amount;
  total_ = sum;
  emit changed();
}

QString PendingChangeIousState::settleQuestion(const QString& iouId) const {
  const std::string id = iouId.toStdString();
  for (const auto& iou : ious_->rows()) {
    if (iou.id != id) continue;
    return text("iouConfirmBefore") + money(iou.amount) + text("iouConfirmMiddle") + qs(iou.customerName) +
           text("iouConfirmAfter");
  }
  return {};
}

void PendingChangeIousState::settle(const QString& iouId) { detach(settleTask(iouId)); }

// The id is taken by value: the coroutine goes on after `settle` has returned, when a reference to
// the caller's string could dangle.
Task<> PendingChangeIousState::settleTask(QString iouId) {
  const std::string id = iouId.toStdString();
  if (!canSettle()) {
    // No message here, only the signal that returns the card; `settling_` has not been raised yet,
    // so there is nothing to undo.
    emit settleFailed(iouId);
    co_return;
  }
  // The name is copied before the first wait, since a settled IOU may have left the watched list
  // by the time the success message needs it.
  std::string name;
  for (const auto& iou : ious_->rows()) {
    if (iou.id == id) name = iou.customerName;
  }
  const auto alive = life_.watch();
  design::haptics().perform(design::HapticKind::medium);
  // A counter and not a flag: with two settlements running it reads 2, and the first to end leaves
  // 1, so `busy` holds until both are done.
  ++settling_;
  emit changed();
  bool settled = false;
  std::optional<l10n::SnackText> failure;
  ChangeIouRepository* book = services_.book;
  try {
    if (!book) throw std::logic_error("no change-IOU book");
    const auto employeeId = co_await readSecure(services_.secure, SecureStorageService::kEmployeeId);
    if (!alive) co_return;
    settled = co_await book->settleChangeIou(id, employeeId);
    // Turns a plain "false" into an exception so that it shares the log line, red message and
    // returned card of a real failure.
    if (!settled) throw std::runtime_error("the IOU is no longer pending");
  } catch (const std::exception& e) {
    logLine("ChangeIou", std::string("the IOU was not settled: ") + e.what());
    // The captured exception pointer outlives the catch block, so the text can still be made later
    // for whichever language is asked for.
    failure = l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); });
  }
  if (!alive) co_return;
  --settling_;
  emit changed();
  if (failure) {
    emit message(*failure, QStringLiteral("error"));
    emit settleFailed(iouId);
    co_return;
  }
  // Only the parts around the name are translation keys; the name goes in as plain text.
  emit message(l10n::SnackText::key("iouSettledBefore") + l10n::SnackText::plain(qs(name)) +
                   l10n::SnackText::key("iouSettledAfter"), QStringLiteral("success"));
}

void PendingChangeIousState::openRedeem(const QString& iouId, const QString& code) {
  try {
    detach(navigator().push(router::redeemIouLocation(iouId.toStdString()), QVariant(code)));
  } catch (const std::exception& e) {
    logLine("ChangeIou", e.what());
  }
}

void PendingChangeIousState::addIou() {
  design::haptics().perform(design::HapticKind::medium);
  try {
    // An amount of 0 is below 1, which is what the issue form takes as manual entry.
    QVariantMap extra{{"changeAmount", 0}};
    detach(navigator().push("/change-iou/issue", QVariant(extra)));
  } catch (const std::exception& e) {
    logLine("ChangeIou", e.what());
  }
}

}  // namespace qiro::change_iou
