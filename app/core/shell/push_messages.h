#pragma once
// Push-style messages received while the application is in the foreground.
// The desktop has no push channel: the handler exists and is reached through
// its entry point, `onForeground`.
//
//   type (trimmed, lower-cased)                   action
//   permissions_updated                           refresh the signed-in profile
//   access_revoked                                back up the pending queue, wipe that
//                                                 store's data (only with a store id),
//                                                 sign out
//   sale_alert, credit_alert, iou_alert,          force a pull of `storeId` (nothing
//   change_iou                                    without a non-empty store id)
//   anything else, or no type                     ignored
#include <functional>
#include <optional>
#include <string>

#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {

// What the handler does; an empty action is skipped. Each runs on the UI thread.
struct PushActions {
  std::function<void()> refreshProfile;
  // Pulls the store's changes now (force: past the minimum interval).
  std::function<Task<>(std::string storeId)> forcePull;
  // Sends the pending queue to the server's recovery endpoint.
  std::function<Task<>()> backupPending;
  // Removes one store's local data (and only that store's).
  std::function<Task<>(std::string storeId)> wipeStore;
  std::function<void()> signOut;
};

class PushMessageHandler {
 public:
  explicit PushMessageHandler(PushActions actions) : actions_(std::move(actions)) {}

  // Handles one message (its data map) and returns at once; the work it
  // starts runs on. A malformed message (a `type` or `storeId` that is not a
  // text) is logged as an uncaught error and does nothing.
  void onForeground(const Json& data);
  // The same as a task that ends when the message's work ends; a malformed
  // message raises std::invalid_argument.
  Task<> handle(Json data);

  // Backs up, wipes the store when `storeId` is a non-empty text, signs out;
  // each step's failure is ignored.
  Task<> handleAccessRevoked(std::optional<std::string> storeId);

 private:
  PushActions actions_;
};

}  // namespace qiro
