#pragma once
// The notifications screen: the list (all, or unread only), marking one or
// all read, and the application's unread counter kept in step.
//
// A load runs when the state is made, on every chip tap (also on the chip
// already selected) and on a pull; only the newest load's answer is applied,
// so two quick taps cannot leave the first filter's list under the second.
// A failed load keeps the items; with none, it hints at a retry in amber
// (offline: any failure of the client; otherwise the generic text). A tap on
// an unread item marks it read (the item stays until the next load; a
// failure is silent). "Mark all read" sets the counter to 0, loads again and
// says so in green; its failure says the client's message in red.
// Times are "d/M/yyyy HH:mm" in local time ("--" when missing or unreadable).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/notifications/data/notifications_api.h"

namespace qiro {
class NotificationCubit;
}

namespace qiro::notifications {

class NotificationsState;

struct NotificationsServices {
  NotificationsApi* api = nullptr;
  NotificationCubit* counter = nullptr;
  std::function<Language()> language;

  static NotificationsServices fromRegistry();
};

// The time shown for a `sentAt`: local "d/M/yyyy HH:mm"; "--" when missing
// or unreadable.
QString notificationTimeText(const std::optional<std::string>& sentAt);

// Roles: notificationId, title, body, timeText, isRead.
class NotificationRowModel : public WatchedListModel<NotificationItem> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by NotificationsState")

 public:
  explicit NotificationRowModel(const NotificationsState& state, QObject* parent = nullptr);
  void refreshAll();
};

class NotificationsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool unreadOnly READ unreadOnly NOTIFY changed)
  Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
  Q_PROPERTY(QString unreadChip READ unreadChip NOTIFY changed)
  Q_PROPERTY(QObject* items READ itemsObject CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY changed)

 public:
  explicit NotificationsState(QObject* parent = nullptr);
  NotificationsState(NotificationsServices services, QObject* parent = nullptr);
  ~NotificationsState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  Language language() const;
  bool loading() const { return loading_; }
  bool unreadOnly() const { return unreadOnly_; }
  int unreadCount() const { return static_cast<int>(unread_); }
  QString unreadChip() const;
  QObject* itemsObject() const;
  NotificationRowModel& itemModel() const { return *rows_; }
  int count() const;
  QString titleOf(const NotificationItem& item) const;

  // A chip: "all" or "unread"; loads again.
  Q_INVOKABLE void showFilter(const QString& filter);
  // A pull.
  Q_INVOKABLE void reload();
  // A tap on an item (read ones do nothing).
  Q_INVOKABLE void markRead(const QString& id);
  Q_INVOKABLE void markAllRead();

  Task<> loadTask();
  Task<> markReadTask(QString id);
  Task<> markAllReadTask();

 signals:
  void changed();
  // Tones: "warning", "error", "success".
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  void show(std::vector<NotificationItem> items);
  QString text(const char* key) const;

  NotificationsServices services_;
  std::unique_ptr<NotificationsApi> ownApi_;
  std::optional<Language> language_;
  bool loading_ = true;
  bool unreadOnly_ = false;
  std::int64_t unread_ = 0;
  std::uint64_t loads_ = 0;  // the newest load's number
  std::vector<NotificationItem> items_;
  std::shared_ptr<Watch<std::vector<NotificationItem>>::State> feed_;
  NotificationRowModel* rows_;
  LifeToken life_;
};

}  // namespace qiro::notifications
