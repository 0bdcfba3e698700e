#pragma once
// Plain debug lines with a bracketed tag in front: "[bootstrap] DI init failed: ...".
#include <functional>
#include <string>
#include <string_view>

#include "core/di/service_registry.h"

namespace qiro {

// Writes "[tag] message" as one debug line: to the current registry's log
// sink when one is in force, else to the Qt debug stream.
void logLine(std::string_view tag, std::string_view message);

// Where lines go instead of the Qt debug stream (tests capture them). Called
// with one complete line at a time, never two at once.
using LogSink = std::function<void(const std::string& line)>;

// Sends the lines to `sink` while it lives.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(LogSink sink, ServiceRegistry& registry = ServiceRegistry::current())
      : sink_(std::move(sink)), scope_(sink_, registry) {}

 private:
  LogSink sink_;
  ScopedService<LogSink> scope_;
};

}  // namespace qiro
