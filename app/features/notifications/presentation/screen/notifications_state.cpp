/*
 * Keeps the notification list and the unread count in step with the API and feeds them to the
 * views. Loading and marking run as detached coroutines; a loaded or altered list passes through
 * show(), which stores it and delivers it to the feed the row model watches, and changed() then
 * makes bound properties read again. The coroutines share items_, unread_ and loads_, and after an
 * await they test the life token before touching members. The row model reads its titles back from
 * the state.
 */
#include "features/notifications/presentation/screen/notifications_state.h"

#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/di/service_locator.h"
#include "core/error/http_failure.h"
#include "core/l10n/feature_texts.h"
#include "core/network/api_client.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/date_time.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/dashboard/data/notification_cubit.h"
#include "features/notifications/presentation/screen/notifications_texts.h"

namespace qiro::notifications {

namespace {

QString notifQs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

NotificationsServices NotificationsServices::fromRegistry() {
  // The api pointer stays null here, which makes the constructor build one on the registered
  // client.
  NotificationsServices s;
  s.counter = serviceInForce<NotificationCubit>();
  s.language = [] { return deviceLanguage(); };
  return s;
}

// 5 March 2024 at 09:07 local time reads "5/3/2024 09:07": day and month are not padded, hour and
// minute are.
QString notificationTimeText(const std::optional<std::string>& sentAt) {
  if (!sentAt) return QStringLiteral("--");
  const auto parsed = DateTime::tryParse(*sentAt);
  if (!parsed) return QStringLiteral("--");
  // A time with a zone is shown in local time; one without as written.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(parsed->millisSinceEpoch()).toLocalTime();
  return local.toString(QStringLiteral("d/M/yyyy HH:mm"));
}

// The title role holds a reference to the state because the fallback title depends on the language
// in use, so the model must not be asked for rows once the state is gone.
NotificationRowModel::NotificationRowModel(const NotificationsState& state, QObject* parent)
    : WatchedListModel(
          {{"notificationId", [](const NotificationItem& n) { return QVariant(notifQs(n.id)); }},
           {"title", [&state](const NotificationItem& n) { return QVariant(state.titleOf(n)); }},
           {"body", [](const NotificationItem& n) { return QVariant(notifQs(n.body.value_or(""))); }},
           {"timeText", [](const NotificationItem& n) { return QVariant(notificationTimeText(n.sentAt)); }},
           {"isRead", [](const NotificationItem& n) { return QVariant(n.isRead); }}},
          [](const NotificationItem& n) { return n.id; }, parent) {}

void NotificationRowModel::refreshAll() {
  // No roles are named, so views reread all of them. An empty model has no last row to index.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

NotificationsState::NotificationsState(QObject* parent)
    : NotificationsState(NotificationsServices::fromRegistry(), parent) {}

// An api that is passed in stays the caller's; otherwise ownApi_ owns the new one and
// services_.api only points at it.
NotificationsState::NotificationsState(NotificationsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), rows_(new NotificationRowModel(*this, this)) {
  // language() calls this function even after a language was picked, and calling an empty
  // std::function throws.
  if (!services_.language) services_.language = [] { return Language::english; };
  if (!services_.api) {
    if (ApiClient* client = serviceInForce<ApiClient>()) {
      ownApi_ = std::make_unique<NotificationsApi>(*client);
      services_.api = ownApi_.get();
    }
  }
  // The feed must exist before the model's watch and before the first load, whose show() delivers
  // into it.
  feed_ = std::make_shared<Watch<std::vector<NotificationItem>>::State>();
  rows_->setWatch(Watch<std::vector<NotificationItem>>(feed_));
  // Without a client (a view shown alone) there is nothing to load.
  if (services_.api) {
    detach(loadTask());
  } else {
    loading_ = false;
  }
}

NotificationsState::~NotificationsState() = default;

Language NotificationsState::language() const { return language_.value_or(services_.language()); }

QString NotificationsState::text(const char* key) const {
  return l10n::featureText(kNotificationTexts, key, language());
}

void NotificationsState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // Until the first choice language_ is empty and equals neither language, so the first call goes
  // through even when it names the device's language.
  if (language_ == next) return;
  language_ = next;
  // Titles can change with the language while the items do not, so the rows are announced here
  // rather than through the feed.
  rows_->refreshAll();
  emit changed();
}

QString NotificationsState::unreadChip() const {
  return text("notifUnreadBefore") + QString::number(unread_) + QStringLiteral(")");
}

QObject* NotificationsState::itemsObject() const { return rows_; }

int NotificationsState::count() const { return rows_->rowCount(); }

QString NotificationsState::titleOf(const NotificationItem& item) const {
  return item.title ? notifQs(*item.title) : text("notifFallbackTitle");
}

void NotificationsState::show(std::vector<NotificationItem> items) {
  items_ = std::move(items);
  feed_->deliver(items_);
}

void NotificationsState::showFilter(const QString& filter) {
  // Any text other than "unread" selects the whole list. The chip changes at once, before the
  // answer arrives.
  unreadOnly_ = filter == QStringLiteral("unread");
  emit changed();
  detach(loadTask());
}

void NotificationsState::reload() { detach(loadTask()); }

Task<> NotificationsState::loadTask() {
  const auto alive = life_.watch();
  // If load 1 is still waiting when load 2 starts, loads_ is 2: load 1 then ends without effect,
  // and loading_ stays true until load 2 is done.
  const std::uint64_t mine = ++loads_;
  loading_ = true;
  emit changed();
  std::optional<NotificationList> answer;
  std::optional<const char*> failure;
  try {
    if (!services_.api) throw NotificationsAnswerError("no API client");
    answer = co_await services_.api->list(unreadOnly_);
  } catch (const HttpFailure& e) {
    logLine("Notifications", std::string("the list did not load: ") + e.what());
    failure = "notifOffline";
  } catch (const std::exception& e) {
    logLine("Notifications", std::string("the list did not load: ") + e.what());
    failure = "notifLoadFailed";
  }
  // Only the newest load is applied: an older answer that arrives late
  // changes nothing.
  if (!alive || mine != loads_) co_return;
  loading_ = false;
  if (answer) {
    unread_ = std::max<std::int64_t>(0, answer->unreadCount);
    show(std::move(answer->items));
  }
  emit changed();
  // While older items are still on view, the failure is only logged.
  if (failure && items_.empty()) emit message(l10n::SnackText::key(*failure), QStringLiteral("warning"));
}

void NotificationsState::markRead(const QString& id) { detach(markReadTask(id)); }

// The id is taken by value so that it lives in the coroutine frame across the await.
Task<> NotificationsState::markReadTask(QString id) {
  const std::string key = id.toStdString();
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const NotificationItem& n) { return n.id == key; });
  // Unknown and already read ids end here, before a request is sent or a count lowered.
  if (it == items_.end() || it->isRead || !services_.api) co_return;
  const auto alive = life_.watch();
  try {
    co_await services_.api->markRead(key);
  } catch (const std::exception& e) {
    logLine("Notifications", std::string("a notification was not marked read: ") + e.what());
    co_return;
  }
  if (!alive) co_return;
  // Copied after the await, so a list that a load put in place meanwhile is the one altered.
  std::vector<NotificationItem> copy = items_;
  for (NotificationItem& item : copy) {
    if (item.id == key) item.isRead = true;
  }
  if (services_.counter) services_.counter->decrementUnread();
  // Lowered without a new load: 3 becomes 2, and 0 stays 0.
  unread_ = std::max<std::int64_t>(0, unread_ - 1);
  show(std::move(copy));
  emit changed();
}

void NotificationsState::markAllRead() { detach(markAllReadTask()); }

Task<> NotificationsState::markAllReadTask() {
  if (!services_.api) co_return;
  const auto alive = life_.watch();
  std::optional<l10n::SnackText> failure;
  try {
    co_await services_.api->markAllRead();
  } catch (const HttpFailure& e) {
    logLine("Notifications", std::string("marking all read failed: ") + e.what());
    failure = e.message() ? l10n::SnackText::plain(notifQs(*e.message())) : l10n::SnackText::key("notifMarkFailed");
  }
  if (!alive) co_return;
  if (failure) {
    emit message(*failure, QStringLiteral("error"));
    co_return;
  }
  if (services_.counter) services_.counter->markAllRead();
  // Awaited rather than detached, so the success message follows the reload. The state may have
  // gone during it, hence the second check of the token.
  co_await loadTask();
  if (!alive) co_return;
  emit message(l10n::SnackText::key("notifAllMarked"), QStringLiteral("success"));
}

}  // namespace qiro::notifications
