#pragma once
// The application-wide count of unread notifications, read by the owner
// dashboard's bell. `initial` until the first count arrives, then always a
// count (never below 0); an equal count is not announced again. Nothing is
// stored on the device.
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/utils/task_fwd.h"

namespace qiro {

class ApiClient;

class NotificationCubit : public QObject {
  Q_OBJECT

 public:
  explicit NotificationCubit(ApiClient& api, QObject* parent = nullptr);
  ~NotificationCubit() override;

  // Nothing until the first count.
  std::optional<std::int64_t> unreadCount() const { return unread_; }
  // The count the bell shows: 0 before the first one.
  std::int64_t shownUnread() const { return unread_.value_or(0); }

  // GET /notifications?filter=unread: `data.unreadCount` (missing: 0); any
  // failure counts 0. Never fails.
  Task<> loadUnreadCount();
  // One fewer, not below 0; nothing before the first count.
  void decrementUnread();
  // 0; sends nothing.
  void markAllRead();

 signals:
  void stateChanged();

 private:
  void emitCount(std::int64_t count);

  ApiClient& api_;
  std::optional<std::int64_t> unread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro
