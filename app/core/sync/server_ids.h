#pragma once
// Turning the local id of a related record into the id the server knows it by.
//
// Before a handler names a related record in a request it asks one of these
// resolvers. "No id" (nullopt) means the record has not reached the server
// yet: the handler raises its DEPENDENCY_NOT_READY text before any request,
// and the entry waits without counting an attempt. A database error while a
// resolver reads reaches the handler unchanged.
//
// Server ids are UUIDs; ids made on the device may be UUIDs too, so the
// pattern only singles out text that cannot be a server id ("exp_" plus a
// millisecond count, "opening_..." and other prefixed ids).
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {

class AppDatabase;

// True when the trimmed text is shaped like a UUID: 8-4-4-4-12 hexadecimal
// digits of either case, nothing else (no braces, no prefix, no missing
// group; no check of version or variant).
bool looksLikeServerId(std::string_view text);

// The server id of a product: the id itself when no local product has it
// (taken to be a server id already); nothing while the product waits for its
// first upload ("pending_create"); else its trimmed remote id when not blank;
// else its own id (rows that came from the server carry the server id).
Task<std::optional<std::string>> resolveRemoteProductId(AppDatabase& db, std::string productId);

// The id that updates, deletes, restocks and stock movements of a product
// are sent under: its trimmed remote id when not blank; else its own id once
// its first upload is no longer pending (rows that came from the server, and
// products whose create was given up, whose local UUID the server then
// judges); nothing for a product the device does not hold or that still
// waits for its create.
Task<std::optional<std::string>> productServerId(AppDatabase& db, std::string productId);

// The server id of a customer: the id itself when no local customer has it;
// else the trimmed remote id when not blank, even while the row is still
// pending (the create was answered); else nothing while "pending_create";
// else the row's own id.
Task<std::optional<std::string>> resolveRemoteCustomerId(AppDatabase& db, std::string customerId);

// The customer named by any JSON value: nothing for null, a blank text or
// another blank text form; else `resolveRemoteCustomerId` of the trimmed text.
Task<std::optional<std::string>> remoteCustomerFor(AppDatabase& db, const Json& value);

// The sale named by any JSON value: nothing for null or a blank text form;
// else the sale's trimmed remote id, nothing when the device does not hold
// the sale or the sale has none.
Task<std::optional<std::string>> remoteSaleFor(AppDatabase& db, const Json& value);

// The id under which a handset unit or passport names the sale that took it
// out: the sale's trimmed server id once it has one; nothing while the
// sale's upload is still to come; the id itself when the device holds no
// such sale (a swap's id, a sale another device made) or when the sale's
// upload was given up.
Task<std::optional<std::string>> resolveSaleReference(AppDatabase& db, std::string saleId);

// The server id of a credit: its remote id as stored; nothing while it has
// none (or a blank one) or when the device does not hold the credit (a
// payment cannot name a credit the device cannot place).
Task<std::optional<std::string>> resolveRemoteCreditId(AppDatabase& db, std::string creditId);

// The id under which a handset unit may be named: the id itself when no
// local unit has it (not waited for); nothing while the unit's own upload is
// pending (any status but "synced"); else its id (a unit moves to the
// server's id when the server answers another one).
Task<std::optional<std::string>> resolveRemoteUnitId(AppDatabase& db, std::string unitId);

}  // namespace qiro
