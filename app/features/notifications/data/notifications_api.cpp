/*
 * Sends the notification requests and turns the JSON answer into plain structs. Each call awaits
 * the HTTP client and throws the client's error when the result holds no answer. Reading is
 * lenient about single fields but insists on the enclosing data object.
 */
#include "features/notifications/data/notifications_api.h"

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/task.h"

namespace qiro::notifications {

namespace {

std::optional<std::string> textMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  // Null, numbers and other non-string values read as absent, so the conversion below does not
  // meet a wrong type and throw.
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

NotificationItem itemOf(const Json& object) {
  NotificationItem item;
  if (const auto it = object.find("id"); it != object.end()) {
    // A number is kept as its JSON text, 42 becoming "42". Strings skip dump(), which would add
    // quotation marks.
    item.id = it->is_string() ? it->get<std::string>() : it->dump();
  }
  item.title = textMember(object, "title");
  item.body = textMember(object, "body");
  const auto read = object.find("isRead");
  item.isRead = read != object.end() && read->is_boolean() && read->get<bool>();
  item.sentAt = textMember(object, "sentAt");
  return item;
}

}  // namespace

Task<NotificationList> NotificationsApi::list(bool unreadOnly) {
  QueryParams query;
  query.emplace_back("filter", unreadOnly ? "unread" : "all");
  std::string path = "/notifications";
  const HttpResult answer = co_await api_.http().get(std::move(path), std::move(query));
  if (!answer) throw answer.error();
  const Json& body = answer->data;
  const Json* data = nullptr;
  if (body.is_object()) {
    const auto it = body.find("data");
    // Points into answer, which stays in the coroutine's frame until the list is built, so the
    // JSON need not be copied.
    if (it != body.end() && it->is_object()) data = &*it;
  }
  if (!data) throw NotificationsAnswerError("the notifications answer has no data object");
  NotificationList list;
  if (const auto items = data->find("notifications"); items != data->end() && items->is_array()) {
    for (const Json& element : *items) {
      if (element.is_object()) list.items.push_back(itemOf(element));
    }
  }
  // A value written as 3.0 is a floating-point number to the JSON library, so it leaves the count
  // at 0.
  if (const auto count = data->find("unreadCount"); count != data->end() && count->is_number_integer()) {
    list.unreadCount = count->get<std::int64_t>();
  }
  co_return list;
}

Task<> NotificationsApi::markRead(std::string id) {
  std::string path = apiPath({"notifications", id, "read"});
  const HttpResult answer = co_await api_.http().patch(std::move(path));
  if (!answer) throw answer.error();
}

Task<> NotificationsApi::markAllRead() {
  // The path is the one list() reads; PATCH without an id is what addresses the whole set.
  std::string path = "/notifications";
  const HttpResult answer = co_await api_.http().patch(std::move(path));
  if (!answer) throw answer.error();
}

}  // namespace qiro::notifications
