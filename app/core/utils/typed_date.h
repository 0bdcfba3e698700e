#pragma once
// Dates typed as day/month/year.
#include <optional>
#include <string_view>

#include "core/utils/date_time.h"

namespace qiro {

// "29/02/2024" and "5/3/2024" give local midnight of that day; a day that
// does not exist (31/02/2024), a two-digit year, a zero day or month, or
// other separators give nullopt.
std::optional<DateTime> parseDdMmYyyy(std::string_view text);

}  // namespace qiro
