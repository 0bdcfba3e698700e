#pragma once
// What the change-IOU screens work with: the book, the secure store (the
// current store id and the acting member's employee id, read at the moment
// of each action), the store state (rights and currency), the language of
// the texts and the signed-in user's home route.
//
// Rights: `can_issue_iou` and `can_settle_iou` of the current store; with no
// current store (or no store state) both count as granted.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/language.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class SecureStorageService;
class StoreBloc;
}  // namespace qiro

namespace qiro::change_iou {

class ChangeIouRepository;

struct ChangeIouServices {
  ChangeIouRepository* book = nullptr;
  SecureStorageService* secure = nullptr;
  StoreBloc* stores = nullptr;
  std::function<Language()> language;
  std::function<std::string()> homeRoute;

  // The registry's book, secure store and store state; the device's
  // language; the current user's home.
  static ChangeIouServices fromRegistry();
};

// The current store grants `key` (or there is none).
bool iouRightGranted(const StoreBloc* stores, std::string_view key);

// `key` of the secure store; none when absent or empty.
Task<std::optional<std::string>> readSecure(SecureStorageService* secure, std::string_view key);

// The store currency's text of `amount`.
QString iouMoney(const StoreBloc* stores, std::int64_t amount);

// "dd MMM yyyy • HH:mm" in local time, month names in the language.
QString iouIssuedTime(std::int64_t epochMillis, Language language);

}  // namespace qiro::change_iou
