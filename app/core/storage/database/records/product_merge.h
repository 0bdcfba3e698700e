#pragma once
// How a product read from the server meets the local rows that stand for it.
// Every refresh of product rows from the server (the store pull, the point
// of sale, the inventory list, the import) goes through these, so a row with
// changes not yet uploaded survives all of them alike.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/storage/database/tables.h"

namespace qiro {

// True when the row holds changes not yet uploaded (status "pending...").
bool hasUnsentProductChanges(const LocalProduct& row);

// Whether `a` is to stand for the server product rather than `b`, first
// rule that tells them apart wins: a row made here that carries the server
// id as remote id ("mapped": trimmed remote id = server id, own id another);
// a row with unsent changes (status "pending..."); the later `updatedAt`.
bool preferCanonicalProduct(const LocalProduct& a, const LocalProduct& b, const std::string& serverId);

// The first candidate, replaced by each later one that is preferred over the
// current choice (ties keep the earlier); nullptr for none.
const LocalProduct* pickCanonicalProduct(const std::vector<const LocalProduct*>& candidates,
                                         const std::string& serverId);

// The row to write for `pulled` (a server product as a row, under any id)
// over `local`, the local row standing for it, or none:
//   - no local row: `pulled` itself;
//   - a local row: written under the local row's id; the global product id
//     and the expiry date come from the server when it sent them, else stay
//     the local row's;
//   - a local row with unsent changes: the local row itself, taking only the
//     active flag, the remote id and the update time of `pulled`.
LocalProduct mergePulledProduct(LocalProduct pulled, const LocalProduct* local);
// The local row itself, taking only the active flag, the remote id and the
// update time of `pulled`: what a row with unsent changes becomes, and a row
// whose upload may have reached the server after `pulled` was read.
LocalProduct keepLocalProduct(LocalProduct pulled, const LocalProduct& local);

// A count the server sent has not seen the movements still queued here: a
// row taking the server's values (no unsent changes of its own) gets the
// sum of its unsent movements (`unsentDeltas`, by product id) added, at
// least 0. A row keeping its own values already holds them.
void addUnsentStock(LocalProduct& row, const std::map<std::string, std::int64_t>& unsentDeltas);

}  // namespace qiro
