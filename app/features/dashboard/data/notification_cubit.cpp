#include "features/dashboard/data/notification_cubit.h"

#include <algorithm>

#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/utils/task.h"

namespace qiro {

namespace notification_cubit_detail {

// `data.unreadCount` of the answer as a whole number; 0 when missing or of another kind.
std::int64_t unreadIn(const Json& body) {
  if (!body.is_object()) return 0;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return 0;
  const auto count = data->find("unreadCount");
  if (count == data->end() || !count->is_number_integer()) return 0;
  return std::max<std::int64_t>(0, count->get<std::int64_t>());
}

}  // namespace notification_cubit_detail

NotificationCubit::NotificationCubit(ApiClient& api, QObject* parent) : QObject(parent), api_(api) {}

NotificationCubit::~NotificationCubit() { *alive_ = false; }

void NotificationCubit::emitCount(std::int64_t count) {
  if (unread_ && *unread_ == count) return;
  unread_ = count;
  emit stateChanged();
}

Task<> NotificationCubit::loadUnreadCount() {
  const std::shared_ptr<bool> alive = alive_;
  std::int64_t count = 0;
  try {
    QueryParams query;
    query.emplace_back("filter", "unread");
    const HttpResult result = co_await api_.http().get("/notifications", std::move(query));
    if (!*alive) co_return;
    if (result) count = notification_cubit_detail::unreadIn(result->data);
  } catch (...) {
    if (!*alive) co_return;
    count = 0;
  }
  emitCount(count);
}

void NotificationCubit::decrementUnread() {
  if (!unread_) return;
  emitCount(std::max<std::int64_t>(0, *unread_ - 1));
}

void NotificationCubit::markAllRead() { emitCount(0); }

}  // namespace qiro
