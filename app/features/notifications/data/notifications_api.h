#pragma once
// The backend's notifications of the signed-in user, as the notifications
// screen reads and marks them. Calls only; nothing is kept on the device.
//
// list: GET /notifications?filter=all|unread; `data.notifications` (elements
// that are not objects are skipped; missing: none) and `data.unreadCount`
// (missing or not a whole number: 0). An answer without a `data` object is
// a NotificationsAnswerError; a failure of the client is thrown unchanged
// (HttpFailure).
// markRead: PATCH /notifications/<id>/read; markAllRead: PATCH
// /notifications. Both throw the client's failure.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
}

namespace qiro::notifications {

struct NotificationItem {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> body;
  bool isRead = false;  // only a JSON true counts as read
  std::optional<std::string> sentAt;
  bool operator==(const NotificationItem&) const = default;
};

struct NotificationList {
  std::vector<NotificationItem> items;
  std::int64_t unreadCount = 0;
};

class NotificationsAnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NotificationsApi {
 public:
  explicit NotificationsApi(ApiClient& api) : api_(api) {}

  Task<NotificationList> list(bool unreadOnly);
  Task<> markRead(std::string id);
  Task<> markAllRead();

 private:
  ApiClient& api_;
};

}  // namespace qiro::notifications
