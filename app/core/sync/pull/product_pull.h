#pragma once
// The choice among local product rows that stand for one server product.
#include <string>
#include <vector>

#include "core/storage/database/tables.h"

namespace qiro {

// Whether `a` is to stand for the server product rather than `b`, first
// rule that tells them apart wins: a row made here that carries the server
// id as remote id ("mapped": trimmed remote id = server id, own id another);
// a row with unsent changes (status "pending..."); the later `updatedAt`.
bool preferCanonicalProduct(const LocalProduct& a, const LocalProduct& b, const std::string& serverId);

// The first candidate, replaced by each later one that is preferred over the
// current choice (ties keep the earlier); nullptr for none.
const LocalProduct* pickCanonicalProduct(const std::vector<const LocalProduct*>& candidates,
                                         const std::string& serverId);

}  // namespace qiro
