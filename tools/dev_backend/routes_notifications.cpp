// The signed-in user's notifications: the list (all or unread only, newest
// first, with the unread count), marking one read and marking all read. Each
// user has their own, kept with the lasting state; another user's
// notification answers 404.
#include <algorithm>

#include "routes.h"

namespace qiro::devbackend {

namespace {

// Notifications are kept under the user's id in place of a store.
std::string notificationOwner(const User& user) { return "user:" + user.id; }

std::vector<Record> notificationsOf(State& state, const User& user) {
  auto list = state.records(kNotifications, notificationOwner(user), std::nullopt, false);
  std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) {
    return a.body.value("sentAt", std::string()) > b.body.value("sentAt", std::string());
  });
  return list;
}

bool notificationRead(const Record& r) { return r.body.value("isRead", false) == true; }

Reply listNotifications(Ctx& c) {
  const std::string filter = c.req.has_param("filter") ? c.req.get_param_value("filter") : "all";
  if (filter != "all" && filter != "unread") {
    throw ApiError(400, "INVALID_QUERY", "filter must be all or unread", {{"field", "filter"}});
  }
  Json items = Json::array();
  std::int64_t unread = 0;
  for (const Record& r : notificationsOf(c.state, c.caller())) {
    const bool read = notificationRead(r);
    if (!read) ++unread;
    if (filter == "unread" && read) continue;
    Json item = r.body;
    item["id"] = r.id;
    items.push_back(std::move(item));
  }
  return ok({{"notifications", std::move(items)}, {"unreadCount", unread}});
}

Reply markNotificationRead(Ctx& c) {
  auto r = c.state.record(kNotifications, c.param(0));
  if (!r || r->deleted || r->storeId != notificationOwner(c.caller())) {
    throw ApiError(404, "NOT_FOUND", "notification " + c.param(0) + " not found");
  }
  if (!notificationRead(*r)) {
    r->body["isRead"] = true;
    c.state.saveRecord(*r);
  }
  return ok({{"id", r->id}, {"isRead", true}});
}

Reply markAllNotificationsRead(Ctx& c) {
  std::int64_t marked = 0;
  for (Record& r : notificationsOf(c.state, c.caller())) {
    if (notificationRead(r)) continue;
    r.body["isRead"] = true;
    c.state.saveRecord(r);
    ++marked;
  }
  return ok({{"marked", marked}});
}

const Route kNotificationRoutes[] = {
    {"GET", "/notifications", Access::Account, listNotifications},
    {"PATCH", "/notifications/{}/read", Access::Account, markNotificationRead},
    {"PATCH", "/notifications", Access::Account, markAllNotificationsRead},
};

}  // namespace

std::span<const Route> notificationRoutes() { return kNotificationRoutes; }

void addNotification(State& state, const User& user, Json body) {
  Record r{kNotifications, newUuid(), notificationOwner(user), std::move(body)};
  state.saveRecord(r);
}

}  // namespace qiro::devbackend
