/*
 * Turns a message's data map into calls on the actions the handler was given. onForeground starts
 * handle in a detached coroutine and logs what it throws; handle normalises `type` and picks one
 * branch, reading `storeId` only in the branches that use it. A revoked access goes on to
 * handleAccessRevoked, whose steps run one after another.
 */
#include "core/shell/push_messages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "core/utils/log.h"

namespace qiro {

namespace {

constexpr std::array<std::string_view, 4> kPullTypes{"sale_alert", "credit_alert", "iou_alert", "change_iou"};

// The field as a text; nullopt when absent or null; invalid_argument for any
// other kind.
std::optional<std::string> textField(const Json& data, const char* key) {
  if (!data.is_object()) throw std::invalid_argument("push message data is not a map");
  const auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("push message field ") + key + " is not a text");
  return it->get<std::string>();
}

std::string normalisedType(std::string type) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(type.begin(), type.end(), blank);
  // base() of the reverse search is one past the last non-blank character. For an all-blank text
  // `first` is the end and `last` the beginning, so the result is empty; " Sale_Alert " gives
  // "sale_alert".
  const auto last = std::find_if_not(type.rbegin(), type.rend(), blank).base();
  std::string result = first < last ? std::string(first, last) : std::string();
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

void PushMessageHandler::onForeground(const Json& data) {
  // The lambda captures nothing: its parameters are kept in the coroutine's frame, so the copied
  // message outlives this call. `self` is a plain pointer, so the handler must outlive the work.
  detach([](PushMessageHandler* self, Json message) -> Task<> {
    try {
      co_await self->handle(std::move(message));
    } catch (const std::exception& e) {
      logLine("bootstrap", std::string("uncaught: ") + e.what());
    }
  }(this, data));
}

Task<> PushMessageHandler::handle(Json data) {
  const std::optional<std::string> rawType = textField(data, "type");
  if (!rawType) co_return;
  const std::string type = normalisedType(*rawType);
  if (type == "permissions_updated") {
    if (actions_.refreshProfile) actions_.refreshProfile();
    co_return;
  }
  if (type == "access_revoked") {
    // Read before any step runs: a `storeId` of another kind throws here, with nothing backed up,
    // wiped or signed out.
    const std::optional<std::string> storeId = textField(data, "storeId");
    co_await handleAccessRevoked(storeId);
    co_return;
  }
  if (std::find(kPullTypes.begin(), kPullTypes.end(), type) == kPullTypes.end()) co_return;
  const std::optional<std::string> storeId = textField(data, "storeId");
  if (!storeId || storeId->empty() || !actions_.forcePull) co_return;
  co_await actions_.forcePull(*storeId);
}

Task<> PushMessageHandler::handleAccessRevoked(std::optional<std::string> storeId) {
  // The pending queue reaches the server before any local data goes.
  if (actions_.backupPending) {
    try {
      co_await actions_.backupPending();
    } catch (const std::exception&) {
    }
  }
  // Only the revoked store's data is removed; without a store id nothing is.
  if (storeId && !storeId->empty() && actions_.wipeStore) {
    try {
      co_await actions_.wipeStore(*storeId);
    } catch (const std::exception&) {
    }
  }
  // Reached without a store id too, and after a std::exception from either step above.
  if (actions_.signOut) {
    try {
      actions_.signOut();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace qiro
