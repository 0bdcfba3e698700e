#pragma once
// Plain debug lines with a bracketed tag in front: "[bootstrap] DI init failed: ...".
#include <functional>
#include <string>
#include <string_view>

namespace qiro {

// Writes "[tag] message" as one debug line.
void logLine(std::string_view tag, std::string_view message);

// Replaces where lines go (tests capture them); an empty function restores
// the default (the Qt debug stream). Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

}  // namespace qiro
