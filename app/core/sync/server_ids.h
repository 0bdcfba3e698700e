#pragma once
// Turning the local id of a related record into the id the server knows it by.
//
// Server ids are UUIDs; ids made on the device may be UUIDs too, so the
// pattern only singles out text that cannot be a server id ("exp_" plus a
// millisecond count, "opening_..." and other prefixed ids).
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/task.h"

namespace qiro {

class AppDatabase;

// True when the trimmed text is shaped like a UUID: 8-4-4-4-12 hexadecimal
// digits of either case, nothing else (no braces, no version check).
bool looksLikeServerId(std::string_view text);

// The server id of a product: the id itself when no local product has it
// (taken to be a server id already); nothing while the product waits for its
// first upload ("pending_create"); else its trimmed remote id when not blank;
// else its own id (rows that came from the server carry the server id).
Task<std::optional<std::string>> resolveRemoteProductId(AppDatabase& db, std::string productId);

}  // namespace qiro
